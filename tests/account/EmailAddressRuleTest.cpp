#include <gtest/gtest.h>

#include "online/TallyhubManager.h"

namespace ludo {
namespace {

struct AddressCase {
    const char* address;
    bool accepted;
};

class EmailAddressRuleTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(EmailAddressRuleTest, MatchesTheRegistrationRule) {
    EXPECT_EQ(TallyhubManager::IsValidEmailAddress(GetParam().address), GetParam().accepted)
        << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailAddressRuleTest,
    ::testing::Values(
        AddressCase{"anna.smith2@mail.example.co", true}, AddressCase{"a@b.cd", true},
        AddressCase{"aNNA.Smith1@example.org", true},  // capitals after the first character
        AddressCase{"anna+tag_x#y@sub-domain.example.com", true},
        AddressCase{"\"quoted name\"@example.org", true}, AddressCase{"anna@[192.168.0.1]", true},
        AddressCase{"anna@example.org\n", true},   // one trailing line feed
        AddressCase{"Anna@example.org", false},    // capital first letter
        AddressCase{"an..na@example.org", false},  // two dots in a row
        AddressCase{"anna.@example.org", false},   // a dot before the at sign
        AddressCase{"annA@example.org", false},    // a capital before the at sign
        AddressCase{"anna@example.c", false},      // final label of one character
        AddressCase{"anna@example.Org", false},    // capitals in the final label
        AddressCase{"anna@example", false},        // no dotted domain
        AddressCase{"anna@-example.org", false}, AddressCase{"anna@example.org\n\n", false},
        AddressCase{"anna example@example.org", false}, AddressCase{"anna@exa mple.org", false},
        AddressCase{"@example.org", false}, AddressCase{"anna", false}, AddressCase{"", false},
        AddressCase{"anna@[1.2.3]", false}, AddressCase{"anna@[1.2.3.4567]", false},
        AddressCase{"\"unterminated@example.org", false},
        AddressCase{"\"escaped\\\"@example.org", false},
        AddressCase{"anna@example.abcdefghijklmnopqrstuvwxy", false}));  // final label of 25

}  // namespace
}  // namespace ludo
