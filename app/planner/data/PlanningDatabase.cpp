/*
 * Stores and reads planner jobs, the first-run flag and the login row through one SQLite
 * connection, and supplies the date, colour and text helpers these need. Open must succeed first;
 * without a connection the queries and writes return 0 and SetFirstRun does nothing. Each
 * operation prepares a local Statement, binds its values, steps it and finalizes it on leaving,
 * also when an SQLite error is thrown as PlanningError. Dates are compared as day serials, while
 * year, month and day are stored beside them for reading back. Readers pick columns by name, so
 * the table's column order does not matter.
 */
#include "app/planner/data/PlanningDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "imaging/core/CoreUtils.h"
#include "platform/Hooks.h"

namespace {

// One prepared statement; a failure of SQLite raises its text as a PlanningError.
class Statement {
public:
    // When Fail throws here the destructor does not run, but nothing leaks: SQLite leaves st_ null
    // after a failed prepare.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Callers wrap integers in int64_t{}, because a plain int would be ambiguous between this
    // overload and the double one.
    void Bind(int index, int64_t value) { Check(sqlite3_bind_int64(st_, index, value)); }
    void Bind(int index, double value) { Check(sqlite3_bind_double(st_, index, value)); }
    void Bind(int index, std::string_view text) {
        // An empty view may have no data pointer, which SQLite would bind as NULL.
        Check(sqlite3_bind_text64(st_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    // True for a row, false once done.
    bool Step() {
        // Any result other than a row or the end throws, so a loop over Step cannot mistake an
        // error for the end of the rows.
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail();
    }
    void Run() {
        while (Step()) {
        }
    }
    int Columns() const { return sqlite3_column_count(st_); }
    // The view points into memory owned by the statement, so compare it at once and do not keep it
    // beyond the statement.
    std::string_view Name(int c) const {
        const char* n = sqlite3_column_name(st_, c);
        return n ? std::string_view(n) : std::string_view();
    }
    int Int(int c) const { return sqlite3_column_int(st_, c); }
    // Keeps the low 16 bits, which is enough for years, months and days; a NULL column reads as 0.
    uint16_t Word(int c) const { return static_cast<uint16_t>(sqlite3_column_int(st_, c)); }
    double Real(int c) const { return sqlite3_column_double(st_, c); }
    std::string Text(int c) const {
        // Fetch the text before its byte count: sqlite3_column_text may convert the value, and the
        // count must belong to the converted form. NULL becomes an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() {
        // The message belongs to the connection and may change with its next call; the exception
        // takes its own copy before the statement is finalized.
        const char* text = sqlite3_errmsg(db_);
        throw PlanningError(text ? text : "SQLite error");
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// The nineteen columns a job write sets, as ?1 ... ?19; the update's id is ?20.
constexpr const char* kInsertJob =
    "INSERT INTO tblPlanning (TipoLavoro, Inizio_AAAA, Inizio_MM, Inizio_GG, Inizio, Fine, Durata, Lavoratore, "
    "Colore, Descrizione, Pagamento, Pagamento_AAAA, Pagamento_MM, Pagamento_GG, Somma, Valuta, Pagato, Allarme, "
    "Priorita) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)";
// Uses the same numbers ?1 to ?19 for the same columns as the insert, so WriteJob can bind both
// alike. Change the two texts and the binds together.
constexpr const char* kUpdateJob =
    "UPDATE tblPlanning SET TipoLavoro = ?1, Inizio_AAAA = ?2, Inizio_MM = ?3, Inizio_GG = ?4, Inizio = ?5, "
    "Fine = ?6, Durata = ?7, Lavoratore = ?8, Colore = ?9, Descrizione = ?10, Pagamento = ?11, "
    "Pagamento_AAAA = ?12, Pagamento_MM = ?13, Pagamento_GG = ?14, Somma = ?15, Valuta = ?16, Pagato = ?17, "
    "Allarme = ?18, Priorita = ?19 WHERE ID = ?20";

bool HexRunChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-' || c == 'x';
}

}  // namespace

// Counts days in the Julian-day manner. January and February count as months 13 and 14 of the year
// before, which puts the leap day at the end of the counted year. For 1 Jan 2000: y = -1, m = 13,
// b = 2, years = 1722153, months = 428, and 1722153 + 428 + 1 + 2 - 1524 = 1721060. Stored rows
// hold these numbers, so a change here would shift them against new ones.
int PlanningDateSerial(int day, int month, int year) {
    int64_t y = static_cast<int64_t>(year) - 2000;
    int64_t m = month;
    if (m == 1 || m == 2) {
        y -= 1;
        m += 12;
    }
    const int64_t a = y / 100;
    const int64_t b = 2 - a + a / 4;
    const long double factor = 30.6001f;  // single precision, as the stored serials were made
    const auto years = static_cast<int64_t>(std::trunc(365.25L * static_cast<long double>(y + 4716)));
    const auto months = static_cast<int64_t>(std::trunc(factor * static_cast<long double>(m + 1)));
    return static_cast<int>(years + months + day + b - 1524);
}

int PlanningDaysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 2000 is a leap year and 1900 is not, so February has 29 and 28 days.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

TColor PlanningParseColor(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && !HexRunChar(text[first])) ++first;
    size_t last = first;
    while (last < text.size() && last - first < 4096 && HexRunChar(text[last])) ++last;
    // Leading characters outside the run are skipped, so "#00ff80" passes "00ff80" on. A text
    // without such characters passes an empty view to ParseHex.
    return static_cast<TColor>(ParseHex(text.substr(first, last - first)));
}

std::string PlanningCutText(std::string_view text, size_t count) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx and are not counted, so the cut falls only
        // before the start of a character. A two-byte letter followed by "b", cut to 1, keeps both
        // bytes of the letter.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == count) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

s_PlanningDate PlanningToday() {
    const auto now = static_cast<std::time_t>(platform::NowSeconds());
    std::tm local{};
    // If the conversion fails, the default date, 1 Jan 2000, is returned.
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---- connection -----------------------------------------------------------------

CPlanningDatabase::~CPlanningDatabase() { Close(); }

void CPlanningDatabase::Close() {
    // sqlite3_close refuses while statements are unfinalized; each Statement here is local to a
    // method and gone by then. Clearing db_ makes a second Close harmless, as when the destructor
    // follows one.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Any earlier connection is closed first, so a failed Open leaves the object closed rather than on
// the old file. db_ is set only after all checks pass.
bool CPlanningDatabase::Open(const std::string& path) {
    Close();
    sqlite3* db = nullptr;
    // Never SQLITE_OPEN_CREATE: a missing file stays missing.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_db_readonly(db, "main") != 0) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed; a null
        // one is ignored. The read-only test is needed because SQLite may fall back to read-only
        // access for a write-protected file.
        sqlite3_close(db);
        return false;
    }
    // A writer elsewhere is waited for briefly, never long enough to freeze the window.
    sqlite3_busy_timeout(db, 100);
    // Taking the write lock once tells a locked or unwritable file; a damaged one
    // stays open, so its statements report what is wrong.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // Nothing was changed; this only gives the write lock back so other connections can write.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // The low byte is the primary result code, so extended variants of busy or read-only fall
        // into the same cases.
        switch (rc & 0xFF) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_READONLY:
            case SQLITE_PERM:
            case SQLITE_CANTOPEN:
            case SQLITE_AUTH: sqlite3_close(db); return false;
            default: break;
        }
    }
    db_ = db;
    return true;
}

// ---- jobs -----------------------------------------------------------------------

int CPlanningDatabase::WriteJob(const char* sql, int id, const s_PlanningJob& job) {
    const std::string kind = PlanningCutText(job.kind, kNameChars);
    const std::string worker = PlanningCutText(job.worker, kNameChars);
    const std::string notes = PlanningCutText(job.notes, kNotesChars);
    char colour[16];
    // Pads to at least six digits: 255 is stored as "0000ff", which PlanningParseColor reads back.
    // An unsigned value needs at most eight digits, so the buffer suffices.
    std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(job.colour));
    const int start = PlanningDateSerial(job.start);
    const int end = PlanningDateSerial(job.end);
    const int payment = PlanningDateSerial(job.payment);
    // Checked before the statement is prepared, so a refused job touches nothing. Equal serials
    // are allowed and make a one-day job.
    if (end < start) return kEndBeforeStart;

    Statement st(db_, sql);
    st.Bind(1, kind);
    st.Bind(2, int64_t{job.start.year});
    st.Bind(3, int64_t{job.start.month});
    st.Bind(4, int64_t{job.start.day});
    st.Bind(5, int64_t{start});
    st.Bind(6, int64_t{end});
    // Both end days count: a job from the 3rd to the 5th lasts 3 days.
    st.Bind(7, int64_t{end} - start + 1);
    st.Bind(8, worker);
    st.Bind(9, std::string_view(colour));
    st.Bind(10, notes);
    st.Bind(11, int64_t{payment});
    st.Bind(12, int64_t{job.payment.year});
    st.Bind(13, int64_t{job.payment.month});
    st.Bind(14, int64_t{job.payment.day});
    // An amount of 12.5 is stored as 1250. ReadJob returns the stored 1250 without dividing, so
    // its caller has to.
    st.Bind(15, job.amount * 100);
    st.Bind(16, std::string_view(job.currency));
    st.Bind(17, int64_t{job.paid});
    st.Bind(18, int64_t{job.alarm});
    st.Bind(19, int64_t{job.priority});
    // Only the update has a ?20; binding it on the insert would be a range error and throw.
    if (id != -1) st.Bind(20, int64_t{id});
    st.Run();
    return kWritten;
}

int CPlanningDatabase::AddJob(const s_PlanningJob& job) {
    if (!db_) return kNotWritten;
    return WriteJob(kInsertJob, -1, job);
}

int CPlanningDatabase::ModifyJob(int id, const s_PlanningJob& job) {
    if (!db_ || id == -1) return kNotWritten;
    return WriteJob(kUpdateJob, id, job);
}

// kWritten means the statement ran; an id that no row has gives the same result.
int CPlanningDatabase::DeleteJob(int id) {
    if (!db_ || id == -1) return kNotWritten;
    Statement st(db_, "DELETE FROM tblPlanning WHERE ID = ?1");
    st.Bind(1, int64_t{id});
    st.Run();
    return kWritten;
}

int CPlanningDatabase::QueryRange(int day, int month, int year, int days, s_PlanningData& data) {
    data.count = 0;
    if (!db_) return 0;
    const int64_t s = PlanningDateSerial(day, month, year);
    // Both ends are inclusive: days = 8 covers s to s + 8, nine serials. A job qualifies by
    // overlapping that span, or by an announced payment within it even if its own days lie
    // outside.
    const int64_t e = s + days;
    Statement st(db_,
                 "SELECT * FROM tblPlanning WHERE (Inizio <= ?2 AND Fine >= ?1) "
                 "OR (Allarme = 1 AND Pagamento >= ?1 AND Pagamento <= ?2) "
                 "ORDER BY Priorita DESC, Inizio ASC, ID ASC");
    st.Bind(1, s);
    st.Bind(2, e);
    // The count is tested before stepping, so a full array stops the loop without fetching a row
    // that has no slot.
    while (data.count < s_PlanningData::kItems && st.Step()) {
        s_PlanningItem& item = data.items[static_cast<size_t>(data.count)];
        // Slots are reused between queries; the reset keeps an old worker, marker position or id
        // from showing through.
        item = s_PlanningItem{};
        for (int c = 0; c < st.Columns(); ++c) {
            const std::string_view name = st.Name(c);
            if (name == "ID") item.id = st.Int(c);
            else if (name == "Inizio") item.start = st.Int(c);
            else if (name == "Fine") item.end = st.Int(c);
            else if (name == "Pagamento") item.payment = st.Int(c);
            else if (name == "Allarme") item.alarm = st.Int(c);
            else if (name == "Colore") item.colour = PlanningParseColor(st.Text(c));
            else if (name == "Lavoratore") item.worker = st.Text(c);
        }
        ++data.count;
    }
    return data.count > 0 ? 1 : 0;
}

int CPlanningDatabase::ReadJob(int id, s_PlanningRecord& record) {
    if (!db_) return 0;
    Statement st(db_, "SELECT * FROM tblPlanning WHERE ID = ?1");
    st.Bind(1, int64_t{id});
    if (!st.Step()) return 0;
    // Filling a copy leaves the caller's record whole if a read throws; columns the row lacks keep
    // the values the record came with.
    s_PlanningRecord r = record;
    for (int c = 0; c < st.Columns(); ++c) {
        const std::string_view name = st.Name(c);
        if (name == "TipoLavoro") r.kind = st.Text(c);
        else if (name == "Lavoratore") r.worker = st.Text(c);
        else if (name == "Descrizione") r.notes = st.Text(c);
        else if (name == "Valuta") r.currency = st.Text(c);
        else if (name == "Colore") r.colour = PlanningParseColor(st.Text(c));
        else if (name == "Somma") r.amount = st.Real(c);
        else if (name == "Pagato") r.paid = st.Int(c);
        else if (name == "Allarme") r.alarm = st.Int(c);
        else if (name == "Priorita") r.priority = st.Int(c);
        else if (name == "Durata") r.days = st.Int(c);
        else if (name == "Inizio_AAAA") r.startYear = st.Word(c);
        else if (name == "Inizio_MM") r.startMonth = st.Word(c);
        else if (name == "Inizio_GG") r.startDay = st.Word(c);
        else if (name == "Pagamento_AAAA") r.paymentYear = st.Word(c);
        else if (name == "Pagamento_MM") r.paymentMonth = st.Word(c);
        else if (name == "Pagamento_GG") r.paymentDay = st.Word(c);
    }
    record = std::move(r);
    return 1;
}

// ---- first run and alarms -----------------------------------------------------------

int CPlanningDatabase::IsFirstRun() {
    if (!db_) return 0;
    Statement st(db_, "SELECT * FROM tblVersion WHERE ID = 1");
    if (!st.Step()) return 1;
    int first = 0;
    for (int c = 0; c < st.Columns(); ++c)
        if (st.Name(c) == "bFirst") first = st.Int(c);
    // The flag is stored inverted: bFirst nonzero means the first run is over.
    return first != 0 ? 0 : 1;
}

void CPlanningDatabase::SetFirstRun(int state) {
    if (!db_) return;
    Statement st(db_, "UPDATE tblVersion SET bFirst = ?1 WHERE ID = 1");
    // State 1 stores 0, which IsFirstRun then reports as 1.
    st.Bind(1, int64_t{state == 1 ? 0 : 1});
    st.Run();
}

int CPlanningDatabase::QueryAlarms(const s_PlanningDate& today, std::vector<s_PlanningAlarm>& rows) {
    rows.clear();
    if (!db_) return 0;
    const int64_t t = PlanningDateSerial(today);
    Statement st(db_,
                 "SELECT * FROM tblPlanning WHERE Allarme = 1 AND Pagato = 0 "
                 "AND Pagamento >= ?1 AND Pagamento <= ?2 ORDER BY Pagamento ASC, ID ASC");
    // The window covers 15 days with both ends included. Working on serials lets it cross month
    // and year ends without special cases.
    st.Bind(1, t - 7);
    st.Bind(2, t + 7);
    while (st.Step()) {
        // The row is appended before its columns are read, so if a later step throws, rows keeps
        // what was read so far.
        s_PlanningAlarm& a = rows.emplace_back();
        for (int c = 0; c < st.Columns(); ++c) {
            const std::string_view name = st.Name(c);
            if (name == "Pagamento_AAAA") a.year = st.Word(c);
            else if (name == "Pagamento_MM") a.month = st.Word(c);
            else if (name == "Pagamento_GG") a.day = st.Word(c);
            else if (name == "TipoLavoro") a.kind = st.Text(c);
            else if (name == "Lavoratore") a.worker = st.Text(c);
        }
    }
    return rows.empty() ? 0 : 1;
}

// ---- login row --------------------------------------------------------------------

int CPlanningDatabase::ReadPrivacy(s_PlanningSecurityData& data) {
    if (!db_) return 0;
    Statement st(db_, "SELECT * FROM tblPrivacy WHERE ID = 1");
    if (!st.Step()) return 0;
    // As in ReadJob, the caller's data is replaced only once the whole row is read.
    s_PlanningSecurityData row = data;
    for (int c = 0; c < st.Columns(); ++c) {
        const std::string_view name = st.Name(c);
        if (name == "Utente") row.user = st.Text(c);
        else if (name == "Pass") row.password = st.Text(c);
        else if (name == "Domanda") row.question = st.Text(c);
        else if (name == "Risposta") row.answer = st.Text(c);
    }
    data = std::move(row);
    return 1;
}

// The texts are stored exactly as given, without hashing, so pass password and answer in a stored
// form, such as PlanningHashSecret returns.
int CPlanningDatabase::WritePrivacy(const s_PlanningSecurityData& data) {
    if (!db_) return 0;
    Statement st(db_, "UPDATE tblPrivacy SET Utente = ?1, Pass = ?2, Domanda = ?3, Risposta = ?4 WHERE ID = 1");
    st.Bind(1, std::string_view(data.user));
    st.Bind(2, std::string_view(data.password));
    st.Bind(3, std::string_view(data.question));
    st.Bind(4, std::string_view(data.answer));
    st.Run();
    return 1;
}
