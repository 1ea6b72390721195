// Stored forms of the planner login as the database hands them over: the input
// is a Pass or Risposta value, classified and checked against texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/planner/data/PlanningSecret.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const PlanningSecretForm form = PlanningSecretFormOf(stored);
    // Key derivation is only worth running for the smallest counts.
    const bool cheap = form != PlanningSecretForm::Hashed || stored.rfind("pbkdf2-sha256$1$", 0) == 0;
    if (cheap) {
        (void)PlanningSecretMatches(stored, stored);
        (void)PlanningSecretMatches(stored, "");
        (void)PlanningSecretMatches(stored, stored.substr(size / 2));
    }
    return 0;
}
