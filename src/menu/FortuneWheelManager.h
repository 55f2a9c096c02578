#pragma once
// The fortune wheel: a free spin whenever the interval has passed since the last one, otherwise a
// spin for TurnCost coins. The wheel eases to the drawn sector over four seconds and pays its
// reward. The last free spin is kept in the preferences and the player record; a reminder is
// armed for the next one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/FortuneWheelSector.h"
#include "platform/Component.h"
#include "state/Wallet.h"

namespace ludo {

class FortuneWheelManager : public platform::Component {
public:
    static constexpr double kSpinSeconds = 4.0;
    static constexpr float kExtraTurnsDegrees = 1800.0F;
    static constexpr double kDeltaTextSeconds = 1.0;
    static constexpr double kCounterSeconds = 0.5;
    static constexpr int kReminderId = 1;
    static constexpr const char* kLastFreeTurnPreference = "LastFreeTurnTimeTicks";

    FortuneWheelManager(platform::App& app, platform::UiObject& object);
    ~FortuneWheelManager() override;

    // The layout sets the sectors and fields, then Awake copies the stored time and arms the
    // reminder; the engine calls Start when the scene has started.
    void Awake();
    // Checks the sectors and fills their labels; a layout that cannot be spun is refused with a
    // message and the spin buttons stay disabled.
    void ApplyLayout();
    void Start() override;

    void TurnWheelButtonClick();
    void RewardCoins(int awardCoins);
    void SetNextFreeTime();
    void ResetTimer();
    // The wheel's screen was opened.
    void OnShown();

    // The draw's pure parts.
    static float SectorAngle(int index, int sectorCount);
    // Index of the first sector whose running sum of weights reaches r; -1 when none does.
    static int SectorForDraw(const std::vector<int>& probabilities, int r);
    static float Ease(float x);
    // Why a sector layout cannot be spun; empty when it can.
    static std::string LayoutProblem(const std::vector<FortuneWheelSector>& sectors);
    // Hours (not limited to a day), minutes and seconds as "hh:mm:ss".
    static std::string FormatTimeLeft(std::int64_t seconds);

    platform::UiObject& FreeTurnIndicator;
    platform::UiObject& TimeToFreeTurnIndicator;
    platform::UiObject* timeToFreeText = nullptr;
    platform::UiObject& PaidTurnButton;
    platform::UiObject& FreeTurnButton;
    platform::UiObject& Circle;
    platform::UiObject& DeltaCoinsText;
    platform::UiObject& CurrentCoinsText;
    platform::UiObject& NextTurnTimerWrapper;
    platform::UiObject& NextFreeTurnTimerText;
    // Ours: why the wheel cannot spin (a layout or stored time it refused).
    platform::UiObject& messageText;

    int TurnCost = 300;
    std::vector<FortuneWheelSector> Sectors;
    int TimerMaxHours = 0;
    int TimerMaxMinutes = 0;
    int TimerMaxSeconds = 10;
    bool IsPaidTurnEnabled = true;
    bool IsFreeTurnEnabled = true;
    // The counter starts from the player's coins; without a record, from this value.
    int startCoinsAmount = 1000;

    // State, readable by tests.
    bool _isStarted = false;
    float _finalAngle = 0;
    float _startAngle = 0;
    double _currentLerpRotationTime = 0;
    int _currentCoinsAmount = 1000;
    int _previousCoinsAmount = 0;
    int _timerRemainingHours = 0;
    int _timerRemainingMinutes = 0;
    int _timerRemainingSeconds = 0;
    std::int64_t _nextFreeTurnTime = 0;  // ticks
    bool _isFreeTurnAvailable = false;
    int _finalSector = -1;

private:
    void Update(double delta);
    void FollowBalance();
    void UpdateButtons();
    void UpdateCountdown();
    void AdvanceSpin(double delta);
    void SpinAnswered(bool paid, const Wallet::Outcome& outcome);
    void Spin(bool free, int sector);
    void StopSpin();
    void StartCoinCounter();
    void ShowDelta(const std::string& text);
    void ArmReminder();
    void Enable(platform::UiObject& button, bool enabled);
    std::int64_t LastFreeTurnTicks();
    std::int64_t IntervalSeconds() const;
    void RefuseLayout();
    int PlayerCoins() const;

    std::string layoutProblem_;
    double counterElapsed_ = 0;
    bool counterRunning_ = false;
    bool awaitingSpin_ = false;  // asked the server, its answer not in yet
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
