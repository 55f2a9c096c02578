/*
 * Judges an online match's dice proof and shows the verdict. OnDiceCommitment stores the promise
 * and forgets any earlier proof; OnDiceReveal checks the revealed proof against that promise and
 * puts the result on the results line. showProof and saveProof work from the stored proof and do
 * nothing until a reveal has come. The commitment has to arrive before the reveal, since a proof
 * with no matching promise is refused.
 */
#include "match/FairDiceController.h"

#include <cctype>

#include "platform/App.h"
#include "platform/Texts.h"

namespace ludo {

namespace {

constexpr const char* kResultsLine = "GameGUIController/GameFinishWindow/FairDice";
constexpr std::size_t kNameDigits = 12;

// What the window has room for at a readable size; the saved file holds them all.
constexpr std::size_t kRollsShown = 120;

// `more` is a translated text with a %1 for the number of rolls left out: of 150 rolls, 120 are
// listed and %1 becomes 30.
std::string rollsLine(const rules::DiceProof& proof, const std::string& more) {
    std::string text;
    for (std::size_t n = 0; n < proof.rolls.size() && n < kRollsShown; ++n) {
        text += (n == 0 ? "" : " ") + std::to_string(proof.rolls[n].value);
    }
    if (proof.rolls.size() > kRollsShown) {
        text += " " + platform::fillPlaceholders(
                          more, {std::to_string(proof.rolls.size() - kRollsShown)});
    }
    return text;
}

// A file name of hex digits only, whatever the server sent.
std::string proofFileName(const std::string& commitment) {
    std::string digits;
    for (char c : commitment) {
        // Characters such as slashes and dots are dropped, so "ab/12..cd" gives
        // dice-proof-ab12cd.json, and a text with no hex digit gives dice-proof-match.json. The
        // cast is needed because isxdigit is undefined for negative char values.
        if (std::isxdigit(static_cast<unsigned char>(c)) != 0 && digits.size() < kNameDigits) {
            digits += c;
        }
    }
    return "dice-proof-" + (digits.empty() ? std::string("match") : digits) + ".json";
}

}  // namespace

FairDiceController::FairDiceController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      resultsLine(wireAbsolute(kResultsLine)),
      commitmentText(wire("Commitment")),
      seedText(wire("Seed")),
      rollsText(wire("Rolls")),
      verdictText(wire("Verdict")),
      savedText(wire("Saved")),
      saveButton(wire("SaveButton")),
      closeButton(wire("CloseButton")) {
    // The window and the line that opens it stay hidden at first; the line appears with a reveal,
    // the window when the line is pressed.
    object.setActive(false);
    resultsLine.setActive(false);
    resultsLine.addClickListener([this]() { showProof(); });
    saveButton.addClickListener([this]() { saveProof(); });
    closeButton.addClickListener([this]() { hideProof(); });
}

// The click listeners capture `this` and the realtime client holds a pointer to it, so both are
// detached before the object goes.
FairDiceController::~FairDiceController() {
    resultsLine.clearClickListeners();
    saveButton.clearClickListeners();
    closeButton.clearClickListeners();
    if (listening_ != nullptr) {
        listening_->removeListener(this);
    }
}

void FairDiceController::Start() {
    // The client is remembered so that the destructor leaves the same one that was joined here; it
    // stays null if there was none.
    listening_ = app().services().realtime.get();
    if (listening_ != nullptr) {
        listening_->addListener(this);
    }
}

void FairDiceController::OnDiceCommitment(const std::string& commitmentHex) {
    commitment_ = commitmentHex;
    // A new match drops the previous proof and hides its line, so an old verdict cannot be opened
    // during play.
    proof_.reset();
    resultsLine.setActive(false);
}

void FairDiceController::OnDiceReveal(const rules::DiceProof& proof) {
    proof_ = proof;
    // faultOf sees only the proof itself, without the promise kept in commitment_. The comparison
    // below runs only if it found nothing, so its reason is not overwritten.
    fault_ = rules::faultOf(proof);
    // A reveal proves nothing unless it keeps the promise made before the first roll.
    if (fault_.empty() && proof.commitmentHex != commitment_) {
        fault_ = commitment_.empty() ? "no commitment came at the start of the match"
                                     : "the seed is not the one committed to at the start";
    }
    if (!fault_.empty()) {
        log("Dice proof refused: " + fault_);
    }
    resultsLine.setText(fault_.empty() ? translate("Core", "Fair dice ✓")
                                       : translate("Core", "Dice not proved ✗"));
    resultsLine.setOn(fault_.empty());
    object().setOn(fault_.empty());
    resultsLine.setActive(true);
}

void FairDiceController::showProof() {
    if (!proof_) {
        return;
    }
    commitmentText.setText(proof_->commitmentHex);
    seedText.setText(proof_->seedHex);
    rollsText.setText(rollsLine(*proof_, translate("Core", "… and %1 more")));
    verdictText.setText(
        fault_.empty()
            ? platform::fillPlaceholders(
                  translate("Core", "The seed matches the commitment and gives all %1 rolls."),
                  {std::to_string(proof_->rolls.size())})
            : platform::fillPlaceholders(translate("Core", "Not proved: %1"), {fault_}));
    // The message of an earlier save would otherwise still be there when the window is opened
    // again.
    savedText.setText("");
    object().setActive(true);
}

void FairDiceController::hideProof() {
    object().setActive(false);
}

void FairDiceController::saveProof() {
    if (!proof_) {
        return;
    }
    // The file gets the whole proof, beyond the rolls the window lists, and a refused proof can be
    // saved too. An empty result means that nothing was saved.
    const auto path =
        engine().saveDocument(proofFileName(proof_->commitmentHex), rules::proofJson(*proof_));
    savedText.setText(path ? platform::fillPlaceholders(translate("Core", "Saved to %1"), {*path})
                           : translate("Core", "The proof could not be saved"));
}

}  // namespace ludo
