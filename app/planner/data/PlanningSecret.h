#pragma once
// Stored forms of the planner login's password and answer (columns Pass and
// Risposta): empty (nothing set), hashed or plain (older databases):
//   "pbkdf2-sha256$<iterations>$<salt: 32 hex>$<key: 64 hex>"
// PBKDF2 over HMAC-SHA-256 with a fresh 16-byte salt and a 32-byte key.
// No Qt here; nothing in this file logs or keeps a typed text.
#include <optional>
#include <string>
#include <string_view>

enum class PlanningSecretForm { Empty, Hashed, Malformed, Plain };

inline constexpr std::string_view kPlanningSecretMarker = "pbkdf2-sha256$";
inline constexpr int kPlanningSecretIterations = 200000;
// A stored count outside 1 to this bound is malformed, so a check never runs long.
inline constexpr long kPlanningSecretMaxIterations = 10000000;

// Empty, Plain (no marker), Hashed (the marker and a well-formed rest) or Malformed.
PlanningSecretForm PlanningSecretFormOf(std::string_view stored);
// The hashed form of a typed text; none when the random source fails.
std::optional<std::string> PlanningHashSecret(std::string_view text);
// Whether a typed text matches a stored form: an empty form matches only an empty
// text, a malformed one nothing; keys and plain texts compare in constant time.
bool PlanningSecretMatches(std::string_view stored, std::string_view typed);
