// Main window: the planner login row, its checks and the one-hour rule.
#include "app/common/CatalogueText.h"
#include "app/window/MainWindow.h"
#include "app/planner/data/PlanningSecret.h"
#include "platform/Hooks.h"

namespace {

// 20 December 1899, ten days before the date-time origin: a login long past.
constexpr int64_t kLongPastSeconds = int64_t{-25579} * 86400;
constexpr int64_t kLoginLastsSeconds = 3600;
constexpr int kNoRandomSourceId = 13205;  // the login could not be hashed

// A plain stored value becomes its hashed form; false when it stays as it is.
bool HashPlain(std::string& stored) {
    if (PlanningSecretFormOf(stored) != PlanningSecretForm::Plain) return false;
    std::optional<std::string> hashed = PlanningHashSecret(stored);
    if (!hashed) return false;  // no random source: the plain value serves until the next check
    stored = std::move(*hashed);
    return true;
}

// After a successful check: values of older databases are kept hashed from now on.
void RewritePlainForms(CPlanningDatabase& db, s_PlanningSecurityData& row) {
    const bool password = HashPlain(row.password);
    const bool answer = HashPlain(row.answer);
    if (password || answer) db.WritePrivacy(row);
}

}  // namespace

void TfrmMain::PlanningResetLogin() { planningLastLogin_ = kLongPastSeconds; }

void TfrmMain::PlanningStampLogin() { planningLastLogin_ = platform::NowSeconds(); }

void TfrmMain::PlanningLoadPrivacy() { planningDb_.ReadPrivacy(planningSecurity_); }

int TfrmMain::PlanningLoginRequired(int force) {
    if (force == 0) {
        const int64_t elapsed = platform::NowSeconds() - planningLastLogin_;
        if (elapsed >= 0 && elapsed <= kLoginLastsSeconds) return 0;
    }
    // Without a database no login is stored and the planner holds nothing to protect.
    if (!planningDb_.IsOpen()) return 0;
    s_PlanningSecurityData row;
    if (planningDb_.ReadPrivacy(row) == 0) return 1;
    return !row.user.empty() || !row.password.empty() ? 1 : 0;
}

int TfrmMain::PlanningCheckLogin(const std::string& user, const std::string& password) {
    PlanningLoadPrivacy();
    if (user != planningSecurity_.user || !PlanningSecretMatches(planningSecurity_.password, password)) return 0;
    RewritePlainForms(planningDb_, planningSecurity_);
    return 1;
}

int TfrmMain::PlanningCheckAnswer(const std::string& answer) {
    PlanningLoadPrivacy();
    // Without a set answer there is no recovery.
    if (planningSecurity_.answer.empty() || !PlanningSecretMatches(planningSecurity_.answer, answer)) return 0;
    RewritePlainForms(planningDb_, planningSecurity_);
    return 1;
}

void TfrmMain::PlanningSetPassword(const std::string& user, const std::string& password, const std::string& repeated,
                                   const std::string& question, const std::string& answer) {
    if (!planningDb_.IsOpen()) return;
    if (password != repeated) {
        ShowLanguageMessage(13901, "SetPassword");
        return;
    }
    PlanningLoadPrivacy();
    s_PlanningSecurityData row = planningSecurity_;
    row.user = user;
    row.question = question;
    if (!password.empty()) {
        std::optional<std::string> hashed = PlanningHashSecret(password);
        if (!hashed) throw PlanningError(MessageText(kNoRandomSourceId));
        row.password = std::move(*hashed);
    } else if (user.empty()) {
        row.password.clear();  // no user and no password: the planner is open again
    }
    if (!answer.empty()) {
        std::optional<std::string> hashed = PlanningHashSecret(answer);
        if (!hashed) throw PlanningError(MessageText(kNoRandomSourceId));
        row.answer = std::move(*hashed);
    }
    planningDb_.WritePrivacy(row);
    planningSecurity_ = std::move(row);
}
