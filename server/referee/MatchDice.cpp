/*
 * Derives a match's dice and bot schedule from one secret seed and packs them, with the seed's
 * commitment, into a proof that is written to and read from JSON. The commitment is worked out at
 * construction, so it is there before the first roll. Each value depends on the seed and on how
 * many rolls came before it, so the order of the draws is part of the result. Reading a proof back
 * checks its form alone; no roll or commitment is recomputed here.
 */
#include "referee/MatchDice.h"

#include <cmath>

#include <sodium.h>

namespace ludo::referee {

namespace {

std::string freshSeed() {
    // sodium_init() returns 1 when the library is already running, so only a negative result is a
    // failure and each new seed may call it again.
    if (sodium_init() < 0) {
        // The process cannot draw secret numbers: a match with guessable dice must not start.
        throw std::runtime_error("libsodium failed to start: no CSPRNG for the dice");
    }
    std::string seed(rules::kDiceSeedBytes, '\0');
    randombytes_buf(seed.data(), seed.size());
    return seed;
}

// A null error means the caller wants no reason.
bool fail(std::string* error, std::string reason) {
    if (error != nullptr) {
        *error = std::move(reason);
    }
    return false;
}

}  // namespace

MatchDice::MatchDice() : MatchDice(freshSeed()) {}

// seed_ is declared before commitment_ and so is set first: the commitment belongs to the seed
// that is kept, even when a wrong length had it replaced.
MatchDice::MatchDice(std::string seed)
    : seed_(seed.size() == rules::kDiceSeedBytes ? std::move(seed) : freshSeed()),
      commitment_(rules::commitmentOf(seed_)) {}

// The count of kept rolls is the index of the next one: after two draws it asks for index 2.
int MatchDice::nextValue() const {
    return rules::drawnRoll(seed_, static_cast<std::uint32_t>(rolls_.size()));
}

int MatchDice::draw(int seat) {
    // Read before the push, which moves the index on.
    const int value = nextValue();
    rolls_.push_back(rules::ProvedRoll{seat, value});
    return value;
}

std::string MatchDice::botSchedule(float turnSeconds) {
    botSchedule_ = rules::drawnBotSchedule(seed_, turnSeconds);
    turnSeconds_ = turnSeconds;
    return botSchedule_;
}

rules::DiceProof MatchDice::proof() const {
    return rules::DiceProof{commitment_, seedHex(), rolls_, botSchedule_, turnSeconds_};
}

nlohmann::json toJson(const rules::DiceProof& proof) {
    nlohmann::json rolls = nlohmann::json::array();
    for (const rules::ProvedRoll& roll : proof.rolls) {
        rolls.push_back({{"seat", roll.seat}, {"value", roll.value}});
    }
    nlohmann::json out = {
        {"commitment", proof.commitmentHex}, {"seed", proof.seedHex}, {"rolls", std::move(rolls)}};
    // Both keys are written or neither, because proofFromJson demands a turnSeconds wherever it
    // finds a bt.
    if (!proof.botSchedule.empty()) {
        out["bt"] = proof.botSchedule;
        out["turnSeconds"] = proof.turnSeconds;
    }
    return out;
}

std::optional<rules::DiceProof> proofFromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        fail(error, "the proof is not a JSON object");
        return std::nullopt;
    }
    rules::DiceProof proof;
    for (const auto& [key, target] :
         {std::pair{"commitment", &proof.commitmentHex}, std::pair{"seed", &proof.seedHex}}) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            fail(error, std::string("\"") + key + "\" is missing or not a text");
            return std::nullopt;
        }
        *target = it->get<std::string>();
    }
    const auto rolls = json.find("rolls");
    if (rolls == json.end() || !rolls->is_array()) {
        fail(error, "\"rolls\" is missing or not a list");
        return std::nullopt;
    }
    for (const nlohmann::json& roll : *rolls) {
        // An entry that is no object gets end() for both iterators, and the checks below stop
        // before either is dereferenced.
        const auto seat = roll.is_object() ? roll.find("seat") : roll.end();
        const auto value = roll.is_object() ? roll.find("value") : roll.end();
        if (!roll.is_object() || seat == roll.end() || value == roll.end() ||
            !seat->is_number_integer() || !value->is_number_integer()) {
            // Counted from 1: a bad entry after two good ones is reported as roll 3.
            fail(error, "roll " + std::to_string(proof.rolls.size() + 1) +
                            " is not {\"seat\": n, \"value\": n}");
            return std::nullopt;
        }
        proof.rolls.push_back(rules::ProvedRoll{static_cast<int>(seat->get<std::int64_t>()),
                                                static_cast<int>(value->get<std::int64_t>())});
    }
    if (const auto bt = json.find("bt"); bt != json.end()) {
        const auto turn = json.find("turnSeconds");
        if (!bt->is_string() || turn == json.end() || !turn->is_number() ||
            !std::isfinite(turn->get<double>()) || turn->get<double>() <= 0) {
            fail(error, "\"bt\" is not a text with a positive \"turnSeconds\"");
            return std::nullopt;
        }
        proof.botSchedule = bt->get<std::string>();
        proof.turnSeconds = turn->get<float>();
    }
    return proof;
}

}  // namespace ludo::referee
