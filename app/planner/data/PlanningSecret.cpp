/*
 * Turns typed login secrets into salted PBKDF2 texts and checks typed texts against stored ones.
 * PlanningHashSecret draws a salt, derives a key and writes the iteration count, salt and key in
 * one string; ParseHashed reverses that. PlanningSecretMatches classifies the stored text first,
 * then either compares plain text or derives a key again with the stored salt and count. Derived
 * keys are wiped before the functions return, and no state is kept between calls.
 */
#include "app/planner/data/PlanningSecret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>

namespace {

// DecodeHex demands exactly 32 and 64 digits for these sizes, so changing either makes existing
// hashed texts malformed.
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;

struct HashedForm {
    int iterations = 0;
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kKeyBytes> key{};
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly 2 * out.size() hex digits into out.
template <size_t N>
bool DecodeHex(std::string_view text, std::array<unsigned char, N>& out) {
    if (text.size() != 2 * N) return false;
    for (size_t i = 0; i < N; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The first digit is the high half: "3f" gives 3 * 16 + 15 = 63.
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

std::string EncodeHex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// The next field up to '$' (or the end); moves `rest` past it and its '$'.
std::string_view NextField(std::string_view& rest, bool last) {
    const size_t dollar = rest.find('$');
    // The last field may not contain another '$'; it then comes back empty, and decoding fails on
    // its length.
    if (last) {
        const std::string_view field = dollar == std::string_view::npos ? rest : std::string_view();
        rest = {};
        return field;
    }
    // A missing separator empties the rest as well, so the later fields are empty and ParseHashed
    // rejects the text.
    if (dollar == std::string_view::npos) {
        rest = {};
        return {};
    }
    const std::string_view field = rest.substr(0, dollar);
    rest.remove_prefix(dollar + 1);
    return field;
}

std::optional<HashedForm> ParseHashed(std::string_view stored) {
    if (stored.substr(0, kPlanningSecretMarker.size()) != kPlanningSecretMarker) return std::nullopt;
    std::string_view rest = stored.substr(kPlanningSecretMarker.size());
    const std::string_view count = NextField(rest, false);
    const std::string_view salt = NextField(rest, false);
    const std::string_view key = NextField(rest, true);
    HashedForm form;
    // Eight digits reach at most 99999999, which fits even a 32-bit long, so the sum below cannot
    // overflow before the bound is checked.
    if (count.empty() || count.size() > 8) return std::nullopt;
    long iterations = 0;
    for (const char c : count) {
        if (c < '0' || c > '9') return std::nullopt;
        iterations = iterations * 10 + (c - '0');
    }
    if (iterations < 1 || iterations > kPlanningSecretMaxIterations) return std::nullopt;
    form.iterations = static_cast<int>(iterations);
    if (!DecodeHex(salt, form.salt) || !DecodeHex(key, form.key)) return std::nullopt;
    return form;
}

bool DeriveKey(std::string_view text, const unsigned char* salt, int iterations,
               std::array<unsigned char, kKeyBytes>& key) {
    // OpenSSL takes the length as an int, so a longer text is refused rather than cut by the cast.
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return PKCS5_PBKDF2_HMAC(text.empty() ? "" : text.data(), static_cast<int>(text.size()), salt,
                             static_cast<int>(kSaltBytes), iterations, EVP_sha256(), static_cast<int>(kKeyBytes),
                             key.data()) == 1;
}

}  // namespace

PlanningSecretForm PlanningSecretFormOf(std::string_view stored) {
    if (stored.empty()) return PlanningSecretForm::Empty;
    // A text with the marker but a bad rest is Malformed, not Plain; otherwise typing the damaged
    // text itself would match.
    if (stored.substr(0, kPlanningSecretMarker.size()) != kPlanningSecretMarker) return PlanningSecretForm::Plain;
    return ParseHashed(stored) ? PlanningSecretForm::Hashed : PlanningSecretForm::Malformed;
}

// The salt is new each time, so hashing one text twice gives different strings. Compare through
// PlanningSecretMatches, never by equality.
std::optional<std::string> PlanningHashSecret(std::string_view text) {
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kKeyBytes> key{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
        !DeriveKey(text, salt.data(), kPlanningSecretIterations, key)) {
        OPENSSL_cleanse(key.data(), key.size());
        return std::nullopt;
    }
    std::string stored(kPlanningSecretMarker);
    // The count travels with the hash, so texts made with another count still verify after the
    // constant changes. With 200000 the whole string has 14 + 6 + 1 + 32 + 1 + 64 = 118
    // characters.
    stored += std::to_string(kPlanningSecretIterations);
    stored += '$';
    stored += EncodeHex(salt.data(), salt.size());
    stored += '$';
    stored += EncodeHex(key.data(), key.size());
    OPENSSL_cleanse(key.data(), key.size());
    return stored;
}

bool PlanningSecretMatches(std::string_view stored, std::string_view typed) {
    switch (PlanningSecretFormOf(stored)) {
        case PlanningSecretForm::Empty: return typed.empty();
        case PlanningSecretForm::Malformed: return false;
        case PlanningSecretForm::Plain:
            // The sizes must be equal first, because CRYPTO_memcmp reads the same number of bytes
            // from both.
            return stored.size() == typed.size() && CRYPTO_memcmp(stored.data(), typed.data(), typed.size()) == 0;
        case PlanningSecretForm::Hashed: break;
    }
    const std::optional<HashedForm> form = ParseHashed(stored);
    std::array<unsigned char, kKeyBytes> key{};
    // The order matters: the key is compared only after a successful derivation, so a failed one
    // gives false instead of comparing an unfilled key.
    const bool same = form && DeriveKey(typed, form->salt.data(), form->iterations, key) &&
                      CRYPTO_memcmp(key.data(), form->key.data(), kKeyBytes) == 0;
    OPENSSL_cleanse(key.data(), key.size());
    return same;
}
