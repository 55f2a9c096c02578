#pragma once
// The dice of one refereed match: a secret seed drawn from the system's CSPRNG when the match is
// set up, the rolls drawn from it in order, and the proof the players receive (the commitment at
// the start, the seed and the rolls at the end). The recipe is rules/FairDice.h's.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/FairDice.h"

namespace ludo::referee {

class MatchDice {
public:
    // A fresh seed from the CSPRNG.
    MatchDice();
    // A given seed of rules::kDiceSeedBytes bytes (tests, tools); a seed of another length is
    // replaced by a fresh one.
    explicit MatchDice(std::string seed);

    std::string seedHex() const { return rules::toHex(seed_); }
    std::string commitmentHex() const { return commitment_; }

    // The value the next roll gets, without drawing it.
    int nextValue() const;
    // Draws the next roll for `seat` and keeps it for the proof.
    int draw(int seat);
    const std::vector<rules::ProvedRoll>& rolls() const { return rolls_; }

    // The bots' schedule ("bt") this seed gives; kept for the proof once asked for.
    std::string botSchedule(float turnSeconds);

    rules::DiceProof proof() const;

private:
    std::string seed_;
    std::string commitment_;
    std::vector<rules::ProvedRoll> rolls_;
    std::string botSchedule_;
    float turnSeconds_ = 20;
};

// The proof as JSON, the same in the server's reveal, the phone's saved file and `ludo-sim
// verify`: {"commitment", "seed", "rolls": [{"seat", "value"}...], "bt", "turnSeconds"}.
nlohmann::json toJson(const rules::DiceProof& proof);
// Nothing, and the reason in `error`, for JSON that is not such a proof.
std::optional<rules::DiceProof> proofFromJson(const nlohmann::json& json, std::string* error);

}  // namespace ludo::referee
