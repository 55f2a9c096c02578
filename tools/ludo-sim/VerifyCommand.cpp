/*
 * Loads a saved dice proof from a JSON file, has the rules code look for a fault in it and reports
 * the verdict as text and an exit code. Each step returns early, so the proof is checked only
 * after the file was read and parsed.
 */
#include "VerifyCommand.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "referee/MatchDice.h"
#include "rules/FairDice.h"

namespace ludo::sim {

namespace {

constexpr int kProofHolds = 0;
constexpr int kProofFails = 1;
constexpr int kBadInput = 2;

int bad(const std::string& message) {
    std::cerr << "ludo-sim: verify: " << message << "\n";
    return kBadInput;
}

}  // namespace

int runVerifyCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return bad("expected one FILE (a match's dice proof, as the game saves it)");
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        return bad("cannot read " + args[0]);
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        return bad(args[0] + " is not JSON");
    }
    // A whole match's record keeps its proof under "dice".
    const nlohmann::json& proofJson =
        document.is_object() && document.contains("dice") ? document["dice"] : document;
    std::string error;
    const auto proof = referee::proofFromJson(proofJson, &error);
    if (!proof) {
        return bad(args[0] + ": " + error);
    }
    // An empty string means that no fault was found; otherwise it holds the reason to print.
    const std::string fault = rules::faultOf(*proof);
    if (!fault.empty()) {
        std::cerr << "ludo-sim: verify: REJECTED: " << fault << "\n";
        return kProofFails;
    }
    std::cout << "verified: the seed hashes to the commitment " << proof->commitmentHex
              << " and gives all " << proof->rolls.size() << " rolls"
              << (proof->botSchedule.empty() ? "" : " and the bots' schedule") << "\n";
    return kProofHolds;
}

}  // namespace ludo::sim
