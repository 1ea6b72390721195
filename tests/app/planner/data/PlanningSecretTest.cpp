// Stored forms of the planner login: what a hash looks like, that Python's
// hashlib agrees with it, and that malformed values match nothing.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/planner/data/PlanningSecret.h"
#include "tests/support/OutsideTools.h"

namespace {

const std::regex kHashedLayout("pbkdf2-sha256\\$200000\\$[0-9a-f]{32}\\$[0-9a-f]{64}");

// Our layout made by Python's hashlib for a UTF-8 text, salt and count; empty without python3.
std::string PythonHashed(const std::string& text, const std::string& saltHex, int iterations) {
    if (!testsupport::HasTool("python3")) return {};
    std::string hexText;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const unsigned char c : text) (hexText += kDigits[c >> 4]) += kDigits[c & 0xF];
    const std::string count = std::to_string(iterations);
    const std::string script = "import hashlib; p = bytes.fromhex(\"" + hexText + "\"); s = bytes.fromhex(\"" +
                               saltHex + "\"); k = hashlib.pbkdf2_hmac(\"sha256\", p, s, " + count +
                               "); print(\"pbkdf2-sha256$" + count + "$\" + s.hex() + \"$\" + k.hex(), end=\"\")";
    int status = 0;
    std::string out = testsupport::RunCommand("python3 -c '" + script + "'", &status);
    return status == 0 ? out : std::string();
}

TEST(PlanningSecret, HashesInTheMarkedLayoutWithAFreshSalt) {
    const std::string text = "G\xc3\xa4nsebl\xc3\xbcmchen-42";
    const auto first = PlanningHashSecret(text);
    const auto second = PlanningHashSecret(text);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::regex_match(*first, kHashedLayout)) << *first;
    EXPECT_LE(first->size(), 255u);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->find(text), std::string::npos);
    EXPECT_EQ(PlanningSecretFormOf(*first), PlanningSecretForm::Hashed);
    for (const std::string* stored : {&*first, &*second}) {
        EXPECT_TRUE(PlanningSecretMatches(*stored, text));
        EXPECT_FALSE(PlanningSecretMatches(*stored, "g\xc3\xa4nsebl\xc3\xbcmchen-42"));
        EXPECT_FALSE(PlanningSecretMatches(*stored, text + " "));
        EXPECT_FALSE(PlanningSecretMatches(*stored, ""));
    }
    // The hash of an empty text is a hash too, and accepts only the empty text.
    const auto empty = PlanningHashSecret("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(PlanningSecretMatches(*empty, ""));
    EXPECT_FALSE(PlanningSecretMatches(*empty, " "));
}

TEST(PlanningSecret, AcceptsWhatPythonsHashlibMakes) {
    const std::string text = "G\xc3\xa4nsebl\xc3\xbcmchen-42";
    const std::string made = PythonHashed(text, "00112233445566778899aabbccddeeff", 200000);
    if (made.empty()) GTEST_SKIP() << "python3 missing";
    ASSERT_TRUE(std::regex_match(made, kHashedLayout)) << made;
    EXPECT_TRUE(PlanningSecretMatches(made, text));
    EXPECT_FALSE(PlanningSecretMatches(made, "Gansebluemchen-42"));
    // Another count, and the lowest one, as long as the value says so; upper-case hex reads too.
    const std::string few = PythonHashed("pw", "ffeeddccbbaa99887766554433221100", 1);
    ASSERT_FALSE(few.empty());
    EXPECT_TRUE(PlanningSecretMatches(few, "pw"));
    std::string upper = few;
    for (size_t i = std::string("pbkdf2-sha256$1$").size(); i < upper.size(); ++i)
        if (upper[i] >= 'a' && upper[i] <= 'f') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    EXPECT_TRUE(PlanningSecretMatches(upper, "pw"));
}

TEST(PlanningSecret, EmptyAndPlainForms) {
    const struct {
        const char* stored;
        const char* typed;
        bool match;
    } cases[] = {
        {"", "", true},         {"", "x", false},       {"pw", "pw", true},          {"pw", "PW", false},
        {"pw", "pw ", false},   {"pw", "p", false},     {"pw", "", false},           {"O'Neil", "O'Neil", true},
        {"PBKDF2-SHA256$1$00$00", "PBKDF2-SHA256$1$00$00", true},  // no marker: a plain text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanningSecretMatches(c.stored, c.typed), c.match) << '"' << c.stored << "\" / \"" << c.typed << '"';
        EXPECT_EQ(PlanningSecretFormOf(c.stored), *c.stored ? PlanningSecretForm::Plain : PlanningSecretForm::Empty);
    }
}

// A value with the marker but a bad rest matches nothing, not even its own text,
// and never derives a key (an absurd count is refused before any work).
TEST(PlanningSecret, MalformedMarkedValuesMatchNothing) {
    const std::string salt(32, 'a');
    const std::string key(64, 'b');
    const std::string cases[] = {
        "pbkdf2-sha256$",
        "pbkdf2-sha256$200000",
        "pbkdf2-sha256$200000$" + salt,
        "pbkdf2-sha256$200000$" + salt + "$",
        "pbkdf2-sha256$200000$" + salt + "$" + key + "$",
        "pbkdf2-sha256$200000$" + salt + "$" + key.substr(1),
        "pbkdf2-sha256$200000$" + salt + "$" + key + "0",
        "pbkdf2-sha256$200000$" + salt.substr(2) + "$" + key,
        "pbkdf2-sha256$200000$" + salt + "00$" + key,
        "pbkdf2-sha256$200000$" + std::string(31, 'a') + "g$" + key,
        "pbkdf2-sha256$200000$" + salt + "$" + std::string(63, 'b') + "z",
        "pbkdf2-sha256$200000$" + salt + "$" + std::string(62, 'b') + " b",
        "pbkdf2-sha256$0$" + salt + "$" + key,
        "pbkdf2-sha256$10000001$" + salt + "$" + key,
        "pbkdf2-sha256$999999999999999999999$" + salt + "$" + key,
        "pbkdf2-sha256$-1$" + salt + "$" + key,
        "pbkdf2-sha256$+5$" + salt + "$" + key,
        "pbkdf2-sha256$ 5$" + salt + "$" + key,
        "pbkdf2-sha256$$" + salt + "$" + key,
        "pbkdf2-sha256$1e5$" + salt + "$" + key,
        std::string("pbkdf2-sha256$5$") + std::string(32, '\0') + "$" + key,
    };
    for (const std::string& stored : cases) {
        EXPECT_EQ(PlanningSecretFormOf(stored), PlanningSecretForm::Malformed) << stored;
        EXPECT_FALSE(PlanningSecretMatches(stored, stored)) << stored;
        EXPECT_FALSE(PlanningSecretMatches(stored, "")) << stored;
    }
    // The bounds of the count themselves are well formed.
    EXPECT_EQ(PlanningSecretFormOf("pbkdf2-sha256$1$" + salt + "$" + key), PlanningSecretForm::Hashed);
    EXPECT_EQ(PlanningSecretFormOf("pbkdf2-sha256$10000000$" + salt + "$" + key), PlanningSecretForm::Hashed);
    EXPECT_FALSE(PlanningSecretMatches("pbkdf2-sha256$1$" + salt + "$" + key, "pw"));
}

}  // namespace
