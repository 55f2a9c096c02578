#pragma once
// The proof that an online match's dice were fair: the commitment the server sent at the start
// and the seed and rolls it revealed at the end, checked on the phone. The results window's
// "Fair dice ✓" line opens a small window with the proof, which the player can save as JSON
// (`ludo-sim verify` checks such a file).

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/RealtimeClient.h"
#include "rules/FairDice.h"

namespace ludo {

class FairDiceController : public platform::Component, public platform::RealtimeListener {
public:
    FairDiceController(platform::App& app, platform::UiObject& object);
    ~FairDiceController() override;

    void Start() override;
    void OnDiceCommitment(const std::string& commitmentHex) override;
    void OnDiceReveal(const rules::DiceProof& proof) override;

    void showProof();
    void hideProof();
    void saveProof();
    // Empty while the proof holds; otherwise why it does not.
    const std::string& fault() const { return fault_; }

    platform::UiObject& resultsLine;  // in the results window
    platform::UiObject& commitmentText;
    platform::UiObject& seedText;
    platform::UiObject& rollsText;
    platform::UiObject& verdictText;
    platform::UiObject& savedText;
    platform::UiObject& saveButton;
    platform::UiObject& closeButton;

private:
    std::string commitment_;  // as told at the start
    std::optional<rules::DiceProof> proof_;
    std::string fault_;
    platform::RealtimeClient* listening_ = nullptr;
};

}  // namespace ludo
