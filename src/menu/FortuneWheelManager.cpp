/*
 * Runs the menu's prize wheel: a frame callback set up in Awake refreshes the buttons, the
 * free-spin countdown, the turning wheel and the coin counter. A press asks Wallet for a spin, the
 * server's answer names the sector, Spin starts the turn, and StopSpin calls that sector's
 * callback, which for the standard layout is RewardCoins. The server books cost and prize, so the
 * coin amounts kept here only drive the display. _isStarted, awaitingSpin_ and counterRunning_
 * mark the stage under way and hold off presses or balance updates that would cut in.
 */
#include "menu/FortuneWheelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "menu/UpdateCoinsFrameValue.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Texts.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/TickCount.h"
#include "state/Wallet.h"

namespace ludo {

namespace {

// Clamps x, so a caller may run past the end and still get b; the coin counter relies on this once
// its doubled time exceeds 1.
float Lerp(float a, float b, float x) {
    return a + (b - a) * std::clamp(x, 0.0F, 1.0F);
}

constexpr platform::Color kReminderColour{1.0F, 68.0F / 255.0F, 68.0F / 255.0F, 1.0F};

// Packs alpha, red, green and blue from the high byte down. Rounding matters because 68/255 times
// 255 can come out just under 68, which truncation would turn into 67; kReminderColour becomes
// 0xFFFF4444.
std::uint32_t Argb(const platform::Color& c) {
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
    };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

}  // namespace

FortuneWheelManager::FortuneWheelManager(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      FreeTurnIndicator(wire("FreeTurnIndicator")),
      TimeToFreeTurnIndicator(wire("TimeToFreeTurnIndicator")),
      PaidTurnButton(wire("PaidTurnButton")),
      FreeTurnButton(wire("FreeTurnButton")),
      Circle(wire("Circle")),
      DeltaCoinsText(wire("DeltaCoinsText")),
      CurrentCoinsText(wire("CurrentCoinsText")),
      NextTurnTimerWrapper(wire("NextTurnTimerWrapper")),
      NextFreeTurnTimerText(wire("NextFreeTurnTimerText")),
      messageText(wire("messageText")) {}

FortuneWheelManager::~FortuneWheelManager() {
    // The frame callback holds a bare this, so it has to be taken off before the object goes.
    scheduler().removeFrameUpdates(this);
    // The scene went while the wheel turned: the server booked the spin with its draw, and the
    // local copy already holds the balance it answered; nothing is lost.
    if (_isStarted && _finalSector >= 0 && _finalSector < static_cast<int>(Sectors.size())) {
        const int coins = Sectors[static_cast<std::size_t>(_finalSector)].rewardCoins;
        log("Spin interrupted: its reward of " + std::to_string(coins) +
            " coins was booked by the server");
    }
}

// --- pure parts

float FortuneWheelManager::SectorAngle(int index, int sectorCount) {
    if (sectorCount <= 0) {
        return 0;
    }
    // The step is in whole degrees: 8 sectors give 45, so index 0 maps to 45 and index 7 to 360.
    return static_cast<float>((360 / sectorCount) * (index + 1));
}

// Walks the running sum of the weights and returns the first index whose sum reaches r, or -1 when
// r is above the total. With weights 250, 250, 200 a draw of 250 gives index 0, 251 gives index 1
// and 501 gives index 2.
int FortuneWheelManager::SectorForDraw(const std::vector<int>& probabilities, int r) {
    long long sum = 0;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        sum += probabilities[i];
        if (sum >= r) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The polynomial 6x^5 - 15x^4 + 10x^3: it maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at
// both ends, so the wheel starts and stops without a jerk.
float FortuneWheelManager::Ease(float x) {
    return x * x * x * (x * (6 * x - 15) + 10);
}

// Returns the first problem found, or an empty string for a usable layout; callers test
// layoutProblem_.empty() for that. The total is summed in 64 bits so that it cannot wrap before it
// is compared with the int limit.
std::string FortuneWheelManager::LayoutProblem(const std::vector<FortuneWheelSector>& sectors) {
    if (sectors.empty()) {
        return "the wheel has no sectors";
    }
    long long total = 0;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        if (sectors[i].Probability < 0) {
            return "sector " + std::to_string(i) + " has a negative weight";
        }
        if (sectors[i].rewardCoins < 0) {
            return "sector " + std::to_string(i) + " has a negative reward";
        }
        total += sectors[i].Probability;
    }
    // The draw runs from 1 to total - 1, so a total of 0 or 1 leaves nothing to draw.
    if (total < 2) {
        return "the sector weights add up to " + std::to_string(total) + ", at least 2 needed";
    }
    if (total > std::numeric_limits<int>::max()) {
        return "the sector weights add up to more than the draw can hold";
    }
    return {};
}

// Negative time shows as 00:00:00. Hours are not wrapped at 24: 14399 seconds give 03:59:59 and
// 90000 give 25:00:00.
std::string FortuneWheelManager::FormatTimeLeft(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// --- life

void FortuneWheelManager::Awake() {
    log("Fortune wheel awake");
    auto& gm = app().state<GameManager>();
    if (gm.myPlayerData) {
        // The player record's time replaces the local one here, before SetNextFreeTime below reads
        // the preference; the other way round, the countdown would start from the old local value.
        app().preferences().setString(kLastFreeTurnPreference,
                                      gm.myPlayerData->GetLastFortuneTime());
        app().preferences().save();
    }
    _currentCoinsAmount = gm.myPlayerData ? PlayerCoins() : startCoinsAmount;
    _previousCoinsAmount = _currentCoinsAmount;
    CurrentCoinsText.setText(UpdateCoinsFrameValue::FormatCoins(_currentCoinsAmount));
    ApplyLayout();
    if (IsFreeTurnEnabled) {
        SetNextFreeTime();
    } else {
        NextTurnTimerWrapper.setActive(false);
    }
    scheduler().addFrameUpdate(this, [this](double delta) { Update(delta); });
}

// Judges and labels whatever Sectors holds at the moment of the call, so it has to run again after
// the sectors change; otherwise layoutProblem_ and the labels describe the old ones.
void FortuneWheelManager::ApplyLayout() {
    layoutProblem_ = LayoutProblem(Sectors);
    if (!layoutProblem_.empty()) {
        RefuseLayout();
    } else {
        messageText.setActive(false);
    }
    for (FortuneWheelSector& sector : Sectors) {
        if (sector.ValueTextObject != nullptr) {
            sector.ValueTextObject->setText(sector.RewardValue);
        }
    }
}

void FortuneWheelManager::Start() {
    // Without a child of that name the indicator itself carries the text, so UpdateCountdown still
    // has somewhere to write.
    timeToFreeText = TimeToFreeTurnIndicator.child("timeToFreeText");
    if (timeToFreeText == nullptr) {
        timeToFreeText = &TimeToFreeTurnIndicator;
    }
    DeltaCoinsText.setActive(false);
}

void FortuneWheelManager::OnShown() {
    DeltaCoinsText.setActive(false);
    if (platform::UiObject* reset = engine().find(object().path() + "/ResetTimer")) {
        reset->setActive(LocalPreferences::DeveloperControlsShown(app().preferences()));
    }
    FollowBalance();
}

void FortuneWheelManager::FollowBalance() {
    // The record is the one balance; between spins the wheel shows whatever it holds now (a
    // bonus, a purchase or a match may have changed it since the menu opened).
    if (_isStarted || counterRunning_ || !app().state<GameManager>().myPlayerData) {
        return;
    }
    // Both ends of the counter move together, so the next count starts from the number on show.
    // During a spin the guard above matters: the record already includes the prize, and showing it
    // would reveal the result before the wheel stops.
    _currentCoinsAmount = PlayerCoins();
    _previousCoinsAmount = _currentCoinsAmount;
    const std::string shown = UpdateCoinsFrameValue::FormatCoins(_currentCoinsAmount);
    // This runs every frame, so the text is set only when it differs.
    if (CurrentCoinsText.text() != shown) {
        CurrentCoinsText.setText(shown);
    }
}

void FortuneWheelManager::RefuseLayout() {
    log("Fortune wheel layout refused: " + layoutProblem_);
    // The problem itself is a developer's detail, left in English.
    messageText.setText(platform::fillPlaceholders(
        translate("Core", "Fortune wheel layout refused: %1"), {layoutProblem_}));
    messageText.setActive(true);
}

// Widened to 64 bits before multiplying; 4 hours, 0 minutes and 0 seconds give 14400.
std::int64_t FortuneWheelManager::IntervalSeconds() const {
    return std::int64_t{TimerMaxHours} * 3600 + std::int64_t{TimerMaxMinutes} * 60 +
           TimerMaxSeconds;
}

// The stored last free spin; an unreadable one or one in the future counts as now, so a bad
// value never hands out a free spin and never locks the wheel for longer than one interval.
std::int64_t FortuneWheelManager::LastFreeTurnTicks() {
    const std::int64_t now = engine().localTicks();
    auto& prefs = app().preferences();
    // A missing key also counts as now, but nothing is written for it.
    if (!prefs.has(kLastFreeTurnPreference)) {
        return now;
    }
    const std::string stored = prefs.getString(kLastFreeTurnPreference);
    const auto ticks = ticksFromText(stored);
    if (!ticks) {
        log("Last free spin time unreadable (\"" + stored + "\"): the interval starts now");
    } else if (*ticks > now) {
        log("Last free spin time " + stored + " lies in the future: the interval starts now");
    } else {
        return *ticks;
    }
    // The bad value is overwritten so that the next read finds this same start instead of
    // beginning the interval again.
    prefs.setString(kLastFreeTurnPreference, ticksToText(now));
    prefs.save();
    return now;
}

void FortuneWheelManager::SetNextFreeTime() {
    log("Next free turn");
    _timerRemainingHours = TimerMaxHours;
    _timerRemainingMinutes = TimerMaxMinutes;
    _timerRemainingSeconds = TimerMaxSeconds;
    // Ticks plus seconds turned into ticks. If that moment has already passed, the flag below
    // stays false only until UpdateCountdown next runs and finds no time left.
    _nextFreeTurnTime = LastFreeTurnTicks() + IntervalSeconds() * kTicksPerSecond;
    _isFreeTurnAvailable = false;
    // Has to follow the line that sets _nextFreeTurnTime, from which the reminder's delay is
    // computed.
    ArmReminder();
}

void FortuneWheelManager::ArmReminder() {
    auto* notifications = app().services().notifications.get();
    // Cancelled before any of the early returns, so a reminder set earlier also goes when
    // notifications are off or the spin is already due.
    if (notifications != nullptr) {
        notifications->cancel(kReminderId);
    }
    // The stored value works in reverse: nonzero means off, and a missing key reads as 0, which
    // leaves reminders on.
    if (app().preferences().getInt(LocalPreferences::Notifications, 0) != 0) {
        log("Notification disabled");
        return;
    }
    // Armed for when the free spin falls due, not a full interval from every menu start.
    const std::int64_t dueMs =
        (_nextFreeTurnTime - engine().localTicks()) / (kTicksPerSecond / 1000);
    if (dueMs <= 0) {
        log("Free spin ready: no reminder");
        return;
    }
    log("Start notification");
    if (notifications == nullptr) {
        log("No notification service: the reminder is not scheduled");
        return;
    }
    platform::NotificationRequest request;
    request.id = kReminderId;
    request.delayMs = dueMs;
    request.title = std::string(StaticStrings::notificationTitle);
    request.message = translate("Core", StaticStrings::notificationMessage);
    request.colorArgb = Argb(kReminderColour);
    request.sound = true;
    request.vibrate = true;
    request.lights = true;
    request.largeIcon = "app_icon";
    notifications->schedule(request);
}

void FortuneWheelManager::ResetTimer() {
    if (!LocalPreferences::DeveloperControlsShown(app().preferences())) {
        log("Reset timer refused: a developer control");
        return;
    }
    // Only the stored time goes; _nextFreeTurnTime and the running countdown stay as they are
    // until SetNextFreeTime runs again.
    app().preferences().deleteKey(kLastFreeTurnPreference);
    app().preferences().save();
}

// --- every frame

void FortuneWheelManager::Update(double delta) {
    // Buttons come before the countdown, so a free spin that falls due in this frame reaches them
    // in the next one.
    UpdateButtons();
    if (IsFreeTurnEnabled && !_isFreeTurnAvailable) {
        UpdateCountdown();
    }
    if (_isStarted) {
        AdvanceSpin(delta);
    }
    // Comes after AdvanceSpin: when the wheel stops in this frame, RewardCoins has already set
    // counterRunning_, so the balance does not jump to its final value and skip the count.
    FollowBalance();
    if (counterRunning_) {
        counterElapsed_ += delta;
        if (counterElapsed_ >= kCounterSeconds) {
            counterRunning_ = false;
            _previousCoinsAmount = _currentCoinsAmount;
            CurrentCoinsText.setText(UpdateCoinsFrameValue::FormatCoins(_currentCoinsAmount));
        } else {
            // The factor 2 brings the number to its target after half a second; the clamp in Lerp
            // holds it there if the counter runs longer. From 1000 to 700, 0.25 seconds in, it
            // shows 850.
            const float shown = Lerp(static_cast<float>(_previousCoinsAmount),
                                     static_cast<float>(_currentCoinsAmount),
                                     static_cast<float>(2 * counterElapsed_));
            CurrentCoinsText.setText(
                UpdateCoinsFrameValue::FormatCoins(static_cast<long long>(std::floor(shown))));
        }
    }
}

void FortuneWheelManager::Enable(platform::UiObject& button, bool enabled) {
    button.setInteractable(enabled);
    platform::Color colour = button.color();
    colour.a = enabled ? 1.0F : 0.5F;
    button.setColor(colour);
}

// A free spin that is ready takes precedence over the paid one. Each usable button also needs a
// valid layout and no spin turning or awaited, the same conditions TurnWheelButtonClick checks
// again on a press.
void FortuneWheelManager::UpdateButtons() {
    const bool layoutOk = layoutProblem_.empty();
    if (_isFreeTurnAvailable) {
        FreeTurnButton.setActive(true);
        PaidTurnButton.setActive(false);
        Enable(FreeTurnButton, layoutOk && !_isStarted && !awaitingSpin_);
    } else if (IsPaidTurnEnabled) {
        PaidTurnButton.setActive(true);
        FreeTurnButton.setActive(false);
        Enable(PaidTurnButton,
               layoutOk && !_isStarted && !awaitingSpin_ && Wallet(app()).canAfford(TurnCost));
    } else {
        FreeTurnButton.setActive(true);
        Enable(FreeTurnButton, false);
    }
}

void FortuneWheelManager::UpdateCountdown() {
    // Whole seconds, rounded towards zero, so less than one second left already counts as ready.
    // Once the flag is set, Update stops calling this until SetNextFreeTime clears it.
    const std::int64_t left = (_nextFreeTurnTime - engine().localTicks()) / kTicksPerSecond;
    if (left <= 0) {
        FreeTurnIndicator.setActive(true);
        TimeToFreeTurnIndicator.setActive(false);
        NextFreeTurnTimerText.setText(translate("Core", "Ready!"));
        _isFreeTurnAvailable = true;
        return;
    }
    _timerRemainingHours = static_cast<int>(left / 3600);
    _timerRemainingMinutes = static_cast<int>(left / 60 % 60);
    _timerRemainingSeconds = static_cast<int>(left % 60);
    FreeTurnIndicator.setActive(false);
    TimeToFreeTurnIndicator.setActive(true);
    const std::string text = FormatTimeLeft(left);
    NextFreeTurnTimerText.setText(text);
    if (timeToFreeText != nullptr) {
        timeToFreeText->setText(text);
    }
}

// --- spins

int FortuneWheelManager::PlayerCoins() const {
    return static_cast<int>(Wallet(app()).balance());
}

void FortuneWheelManager::TurnWheelButtonClick() {
    // One spin at a time: a second press while the wheel turns would lose the first reward.
    if (_isStarted || awaitingSpin_) {
        log("The wheel is already turning");
        return;
    }
    if (!layoutProblem_.empty()) {
        RefuseLayout();
        return;
    }
    // A ready free spin is used before any coins are spent. With neither a free spin nor an
    // affordable paid one, the press ends without a request.
    bool paid = false;
    if (_isFreeTurnAvailable) {
        paid = false;
    } else if (IsPaidTurnEnabled && Wallet(app()).canAfford(TurnCost)) {
        paid = true;
    } else {
        return;
    }
    // The server draws the sector and books the spin; the wheel then turns to what it drew.
    awaitingSpin_ = true;
    // The answer may come after this object is gone, so the callback tests this token before it
    // touches any member through this.
    std::weak_ptr<int> alive = alive_;
    Wallet(app()).spinWheel(paid, [this, alive, paid](const Wallet::Outcome& outcome) {
        if (alive.expired()) {
            return;
        }
        awaitingSpin_ = false;
        SpinAnswered(paid, outcome);
    });
}

namespace {

// Turns the server's error code into a message key that the caller translates; any code other than
// the two named ones gets the general failure text.
std::string_view spinRefusalText(const std::string& error) {
    static constexpr std::string_view kNotReady =
        platform::translatable("Core", "The free spin is not ready yet.");
    static constexpr std::string_view kNoCoins =
        platform::translatable("Core", "You do not have enough coins for a spin.");
    static constexpr std::string_view kFailed =
        platform::translatable("Core", "The wheel could not turn. Please try again later.");
    return error == "SpinNotReady" ? kNotReady : error == "NotEnoughCoins" ? kNoCoins : kFailed;
}

}  // namespace

void FortuneWheelManager::SpinAnswered(bool paid, const Wallet::Outcome& outcome) {
    const auto sector = outcome.numbers.find("sector");
    // The sector is tested for presence before its value is read, and for range because Spin and
    // StopSpin use it as an index. An answer that is ok but names no sector of this wheel is
    // refused too.
    if (!outcome.ok || sector == outcome.numbers.end() || sector->second < 0 ||
        sector->second >= static_cast<std::int64_t>(Sectors.size())) {
        log("Spin refused: " +
            (outcome.ok ? std::string("no sector of this wheel") : outcome.error));
        messageText.setText(translate("Core", spinRefusalText(outcome.error)));
        messageText.setActive(true);
        return;
    }
    messageText.setActive(false);
    // The counter runs from the balance before the spin to the one the server answered.
    _currentCoinsAmount = static_cast<int>(outcome.coins - outcome.change);
    // Example for a paid spin at 300 that wins 500 from a balance of 1000: the answer holds 1200
    // coins and a change of 200, so the counter starts at 1000, drops to 700 here and reaches 1200
    // in RewardCoins.
    Spin(!paid, static_cast<int>(sector->second));
}

void FortuneWheelManager::Spin(bool free, int sector) {
    log("turn wheel");
    _currentLerpRotationTime = 0;
    _finalSector = sector;
    // The extra degrees make the wheel travel further before it reaches the drawn sector.
    _finalAngle = SectorAngle(_finalSector, static_cast<int>(Sectors.size())) + kExtraTurnsDegrees;
    _isStarted = true;
    _previousCoinsAmount = _currentCoinsAmount;
    if (free) {
        // The time is stored before SetNextFreeTime below reads it back, so the new interval
        // starts at this spin; the same text goes to the player record, which Awake copies into
        // the preference.
        const std::string now = ticksToText(engine().localTicks());
        app().preferences().setString(kLastFreeTurnPreference, now);
        app().preferences().save();
        if (auto& data = app().state<GameManager>().myPlayerData) {
            data->UpdateUserData({{std::string(MyPlayerData::FortuneWheelLastFreeKey), now}});
        }
        SetNextFreeTime();
    } else {
        // Changes the displayed amount only; _previousCoinsAmount keeps the balance before the
        // cost, and the counter runs down from it.
        _currentCoinsAmount -= TurnCost;
        ShowDelta(coins::change(-TurnCost));
        StartCoinCounter();
    }
}

void FortuneWheelManager::AdvanceSpin(double delta) {
    _currentLerpRotationTime += delta;
    if (_currentLerpRotationTime <= kSpinSeconds) {
        const float x = static_cast<float>(_currentLerpRotationTime / kSpinSeconds);
        Circle.setRotation(Lerp(_startAngle, _finalAngle, Ease(x)));
        return;
    }
    StopSpin();
}

void FortuneWheelManager::StopSpin() {
    _isStarted = false;
    _currentLerpRotationTime = kSpinSeconds;
    // The last animated frame can fall short of the end, so the exact angle is set here.
    Circle.setRotation(_finalAngle);
    // Reduced to less than a full turn, so the next spin starts where the wheel visibly stands and
    // the angle does not grow from spin to spin.
    _startAngle = std::fmod(_finalAngle, 360.0F);
    if (_finalSector >= 0 && _finalSector < static_cast<int>(Sectors.size()) &&
        Sectors[static_cast<std::size_t>(_finalSector)].RewardCallback) {
        Sectors[static_cast<std::size_t>(_finalSector)].RewardCallback();
    }
    // Replaces the hide timer that the reward may just have started through ShowDelta, so one is
    // pending, and the text is hidden even when the sector has no callback.
    CancelInvoke("HideDelta");
    Invoke("HideDelta", kDeltaTextSeconds, [this] { DeltaCoinsText.setActive(false); });
}

// Reached from StopSpin through the callback that layOutFortuneWheel gives each sector. It leaves
// _previousCoinsAmount alone, so the counter climbs from the amount before the prize.
void FortuneWheelManager::RewardCoins(int awardCoins) {
    if (awardCoins < 0) {
        log("Negative fortune wheel reward refused: " + std::to_string(awardCoins));
        return;
    }
    // The server booked the prize with the spin: only the counter moves here.
    _currentCoinsAmount += awardCoins;
    ShowDelta(coins::gain(awardCoins));
    StartCoinCounter();
}

void FortuneWheelManager::ShowDelta(const std::string& text) {
    DeltaCoinsText.setText(text);
    DeltaCoinsText.setActive(true);
    // A newer text cancels the older timer, which would otherwise hide it too early.
    CancelInvoke("HideDelta");
    Invoke("HideDelta", kDeltaTextSeconds, [this] { DeltaCoinsText.setActive(false); });
}

// Restarts the clock only. The count begins at _previousCoinsAmount, so _currentCoinsAmount has to
// hold the new target before the next frame.
void FortuneWheelManager::StartCoinCounter() {
    counterElapsed_ = 0;
    counterRunning_ = true;
}

}  // namespace ludo
