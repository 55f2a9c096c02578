// The fair dice recipe: the digest against known answers and libsodium's at every padding edge,
// rolls that are uniform and reproducible, and a proof that holds only while nothing in it was
// changed.

#include <gtest/gtest.h>

#include <sodium.h>
#include <array>
#include <map>

#include "referee/MatchDice.h"
#include "rules/FairDice.h"

namespace ludo::rules {
namespace {

// The digest holds unsigned bytes while toHex takes chars, so the same bytes are viewed as text,
// with the length given because a digest may contain zeros.
std::string hexOf(const Sha256Digest& digest) {
    return toHex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

TEST(FairDice, TheDigestMatchesKnownAnswersAndLibsodiumAcrossBlockEdges) {
    const std::vector<std::pair<std::string, std::string>> known = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"}};
    for (const auto& [text, digest] : known) {
        EXPECT_EQ(hexOf(sha256(text)), digest) << text;
    }
    // sodium_init gives 0 the first time, 1 when it was already done and -1 on failure, so
    // anything from 0 up will do.
    ASSERT_GE(sodium_init(), 0);
    // SHA-256 works on 64-byte blocks and appends at least nine bytes, a marker and the 8-byte
    // length. 55 bytes just fit one block (55 + 9 = 64) and 56 spill into a second; 119 and 120
    // are the same edge one block later.
    for (std::size_t length : {1U, 31U, 32U, 55U, 56U, 57U, 63U, 64U, 65U, 119U, 120U, 1000U}) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            // The bytes run 7, 138, 13 and so on. As 131 is odd, 256 positions pass before the
            // pattern repeats, so a dropped or swapped byte shows in the digest.
            bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
        }
        Sha256Digest expected{};
        crypto_hash_sha256(expected.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                           bytes.size());
        EXPECT_EQ(sha256(bytes), expected) << length << " bytes";
    }
}

TEST(FairDice, HexRoundTripsAndRefusesWhatIsNotHex) {
    // The length is passed because the first byte is zero, and a plain C string would end there.
    const std::string bytes("\x00\x7f\x80\xff", 4);
    EXPECT_EQ(toHex(bytes), "007f80ff");
    EXPECT_EQ(fromHex("007F80ff"), bytes);
    // One has an odd length, two have letters beyond f, and the last has an even length but a
    // space inside.
    for (const char* bad : {"0", "0g", "zz", "12 4"}) {
        EXPECT_FALSE(fromHex(bad)) << bad;
    }
}

TEST(FairDice, RollsAreReproducibleFromTheSeedAndEveryFaceComesAboutEquallyOften) {
    const std::string seed(kDiceSeedBytes, '\x2a');
    const std::string other(kDiceSeedBytes, '\x2b');
    // Holds only the faces that came up. A missing face still fails the test: the other five would
    // share 60000 rolls, 12000 on average, and the limit below is 10500.
    std::map<int, int> faces;
    int differ = 0;
    constexpr int kRolls = 60000;
    for (std::uint32_t n = 0; n < kRolls; ++n) {
        const int value = drawnRoll(seed, n);
        ASSERT_EQ(value, drawnRoll(seed, n));
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        ++faces[value];
        differ += value != drawnRoll(other, n) ? 1 : 0;
    }
    for (const auto& [face, count] : faces) {
        // 10000 expected, 500 allowed either way. The standard deviation is about 91, so a fair
        // die stays well inside, and with a fixed seed the counts are the same on each run.
        EXPECT_NEAR(count, kRolls / 6, kRolls / 6 / 20) << "face " << face;
    }
    // Two unrelated dice differ five times in six, about 50000 of these rolls; 30000 is a loose
    // floor that a seed without effect could not reach.
    EXPECT_GT(differ, kRolls / 2);
}

TEST(FairDice, TheBotScheduleIsAHundredDiceAndDelaysTheGameReads) {
    const std::string schedule = drawnBotSchedule(std::string(kDiceSeedBytes, '\x01'), 20);
    const auto semicolon = schedule.find(';');
    ASSERT_NE(semicolon, std::string::npos);
    // The added comma closes the last piece too, so the loops below need no special case: "3,5"
    // becomes "3,5," and gives 3 and 5.
    std::string dice = schedule.substr(0, semicolon) + ",";
    std::string delays = schedule.substr(semicolon + 1) + ",";
    int count = 0;
    for (std::size_t at = 0, comma; (comma = dice.find(',', at)) != std::string::npos;
         at = comma + 1, ++count) {
        const int value = std::stoi(dice.substr(at, comma - at));
        EXPECT_TRUE(value >= 1 && value <= 6) << value;
    }
    EXPECT_EQ(count, kScheduledBotDice);
    count = 0;
    for (std::size_t at = 0, comma; (comma = delays.find(',', at)) != std::string::npos;
         at = comma + 1, ++count) {
        const std::string piece = delays.substr(at, comma - at);
        // Checked before stod, which would also take a sign, an exponent or leading blanks and
        // stop quietly at trailing junk.
        EXPECT_EQ(piece.find_first_not_of("0123456789."), std::string::npos) << piece;
        const double seconds = std::stod(piece);
        EXPECT_TRUE(seconds >= 2.0 && seconds <= 2.5) << piece;
    }
    EXPECT_EQ(count, kScheduledBotDice);
}

// The seed is fixed, so two calls give the same proof, and a test can change one while comparing
// with another. Seats 0 and 1 take turns for twelve rolls.
DiceProof playedProof() {
    referee::MatchDice dice(std::string(kDiceSeedBytes, '\x07'));
    dice.botSchedule(20);
    for (int n = 0; n < 12; ++n) {
        dice.draw(n % 2);
    }
    return dice.proof();
}

TEST(FairDice, AProofHoldsUntilARollTheSeedTheCommitmentOrTheScheduleIsChanged) {
    ASSERT_EQ(faultOf(playedProof()), "");
    struct Case {
        const char* what;
        void (*change)(DiceProof&);
        const char* fault;
    };
    // The changed roll is always another valid face (1 becomes 2, 6 becomes 1), so only the seed
    // can expose it. Index 5 is reported as roll 6, counted from one. A null fault marks the case
    // whose outcome depends on the value drawn.
    const std::vector<Case> cases = {
        {"a roll", [](DiceProof& p) { p.rolls[5].value = p.rolls[5].value % 6 + 1; }, "roll 6"},
        {"a roll added",
         [](DiceProof& p) {
             p.rolls.push_back({0, drawnRoll("x", 0)});
         },
         nullptr},
        {"the seed", [](DiceProof& p) { p.seedHex[10] = p.seedHex[10] == '0' ? '1' : '0'; },
         "commitment"},
        {"the commitment", [](DiceProof& p) { p.commitmentHex[0] ^= 1; }, "commitment"},
        {"the seed's length", [](DiceProof& p) { p.seedHex.pop_back(); }, "hex digits"},
        {"the schedule",
         [](DiceProof& p) { p.botSchedule[0] = p.botSchedule[0] == '1' ? '2' : '1'; }, "schedule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiceProof proof = playedProof();
        c.change(proof);
        const std::string fault = faultOf(proof);
        if (c.fault == nullptr) {
            // An added roll holds only if the seed happens to give that value next.
            const DiceProof played = playedProof();
            // The seed comes from an unchanged proof. The twelve played rolls used numbers 0 to
            // 11, so the added one must match number 12.
            const std::string seed = *fromHex(played.seedHex);
            EXPECT_EQ(fault.empty(),
                      proof.rolls.back().value == drawnRoll(seed, static_cast<std::uint32_t>(12)));
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

TEST(FairDice, TheProofTravelsAsJsonAndBadJsonIsRefusedWithAReason) {
    const DiceProof proof = playedProof();
    std::string error;
    const auto back = referee::proofFromJson(referee::toJson(proof), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seedHex, proof.seedHex);
    EXPECT_EQ(back->rolls, proof.rolls);
    EXPECT_EQ(faultOf(*back), "");
    // Among these are a list where an object is due, a missing commitment, rolls that are not a
    // list and a roll without a value.
    for (const char* bad :
         {R"([1,2])", R"({"seed":"00","rolls":[]})", R"({"commitment":"0","seed":"0","rolls":{}})",
          R"({"commitment":"0","seed":"0","rolls":[{"seat":0}]})",
          R"({"commitment":"0","seed":"0","rolls":[],"bt":"1;2"})"}) {
        SCOPED_TRACE(bad);
        // Cleared so that the message of an earlier case cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(referee::proofFromJson(nlohmann::json::parse(bad), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(FairDice, ThePhonesOwnJsonOfTheProofReadsBackAsTheSameProof) {
    DiceProof proof = playedProof();
    std::string error;
    auto back = referee::proofFromJson(nlohmann::json::parse(proofJson(proof)), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rolls, proof.rolls);
    EXPECT_EQ(back->botSchedule, proof.botSchedule);
    EXPECT_EQ(faultOf(*back), "");
    // Texts from the server are written safely, whatever they hold.
    proof.botSchedule = "a\"b\\c\n";
    // An unescaped quote or line break would make the parse below throw. Emptying the rolls also
    // covers a proof with an empty list; faultOf is not asked here, as the schedule is no longer
    // the drawn one.
    proof.rolls.clear();
    back = referee::proofFromJson(nlohmann::json::parse(proofJson(proof)), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->botSchedule, proof.botSchedule);
    EXPECT_TRUE(back->rolls.empty());
}

}  // namespace
}  // namespace ludo::rules
