#pragma once
// The planner's jobs, first-run flag and login row in "planning/artplanning.db"
// (SQLite). One connection for the run; every value goes in as a bound parameter.
// No Qt here: the main window's planner members forward to this class.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/CoreTypes.h"

struct sqlite3;

// A calendar date as the date pickers give it (year in full, month 1-12).
struct s_PlanningDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

// The twelve values of a job as the editor hands them over.
struct s_PlanningJob {
    std::string kind;    // TipoLavoro
    std::string worker;  // Lavoratore
    s_PlanningDate start, end;
    TColor colour = 0;
    s_PlanningDate payment;
    double amount = 0;         // stored in hundredths
    std::string currency;      // "EURO", "USD", "GBP", "YEN"
    int paid = 0;
    int alarm = 0;
    int priority = 6;          // 1 to 10
    std::string notes;         // Descrizione
};

// A job row as the editor reads it back.
struct s_PlanningRecord {
    std::string kind, worker, notes, currency;
    TColor colour = 0;
    double amount = 0;  // Somma, in hundredths
    int paid = 0, alarm = 0, priority = 0, days = 0;
    uint16_t startYear = 0, startMonth = 0, startDay = 0;
    uint16_t paymentYear = 0, paymentMonth = 0, paymentDay = 0;
};

// One cell of the planner view.
struct s_PlanningItem {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int alarmX = 0, alarmY = 0;
    int start = 0, end = 0, payment = 0;  // day serials
    int alarm = 0;
    TColor colour = 0;
    std::string worker;
    int id = -1;
};

// The jobs of the planner view and its band geometry.
struct s_PlanningData {
    static constexpr int kItems = 100;
    std::array<s_PlanningItem, kItems> items{};
    int count = 0;
    int selectedId = -1;
    int bandLeft = 0, bandTop = 0;
    float dayWidth = 0;
    int bandWidth = 0, rowHeight = 0;
};

// A payment falling due, as the alarm list shows it.
struct s_PlanningAlarm {
    uint16_t year = 0, month = 0, day = 0;
    std::string kind, worker;
};

// Row 1 of tblPrivacy, the planner login. Pass and Risposta hold stored forms
// (PlanningSecret.h), which are never shown or handed out.
struct s_PlanningSecurityData {
    std::string user;      // Utente
    std::string password;  // Pass
    std::string question;  // Domanda
    std::string answer;    // Risposta
};

// A statement that failed on an open database; what() is SQLite's text.
class PlanningError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The day count the planner stores dates in: 1 Jan 2000 is 1721060.
int PlanningDateSerial(int day, int month, int year);
inline int PlanningDateSerial(const s_PlanningDate& d) { return PlanningDateSerial(d.day, d.month, d.year); }
// Days of a month (1-12) of a full year, Gregorian leap years; 0 for another month.
int PlanningDaysInMonth(int month, int year);
// The colour of a stored Colore text: its first run of hex digits, '-' and 'x', read as hexadecimal.
TColor PlanningParseColor(std::string_view text);
// The first `count` characters (code points) of a UTF-8 text.
std::string PlanningCutText(std::string_view text, size_t count);
// Today's local date by the clock hook.
s_PlanningDate PlanningToday();

class CPlanningDatabase {
public:
    static constexpr size_t kNameChars = 100;   // TipoLavoro, Lavoratore
    static constexpr size_t kNotesChars = 512;  // Descrizione
    // Results of the job writes: written (1), nothing done (0), end before start.
    static constexpr int kNotWritten = 0;
    static constexpr int kWritten = 1;
    static constexpr int kEndBeforeStart = 2;

    CPlanningDatabase() = default;
    ~CPlanningDatabase();
    CPlanningDatabase(const CPlanningDatabase&) = delete;
    CPlanningDatabase& operator=(const CPlanningDatabase&) = delete;

    // Opens an existing file for reading and writing; never creates one. A missing,
    // read-only or locked file leaves the database closed. True when open.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Job writes: kWritten when the statement ran, kNotWritten without a database
    // (or for id -1), kEndBeforeStart (nothing stored) when the end precedes the start.
    int AddJob(const s_PlanningJob& job);
    int ModifyJob(int id, const s_PlanningJob& job);
    int DeleteJob(int id);

    // The jobs of the n + 1 days from the given date, highest priority first, at
    // most 100: into data.items, data.count. 1 when a row was found.
    int QueryRange(int day, int month, int year, int days, s_PlanningData& data);
    // The row of a job id into *record; 1 when found (else *record is untouched).
    int ReadJob(int id, s_PlanningRecord& record);
    // 1 while the first run is pending (row 1 of tblVersion missing or bFirst 0);
    // 0 without a database.
    int IsFirstRun();
    // 1 marks the first run pending, anything else done.
    void SetFirstRun(int state);
    // Announced, unpaid payments from 7 days before to 7 days after `today`,
    // earliest first. 1 when a row was found.
    int QueryAlarms(const s_PlanningDate& today, std::vector<s_PlanningAlarm>& rows);
    // Row 1 of tblPrivacy into *data (a NULL field reads empty); 1 when found,
    // 0 without the row or a database (*data is then untouched).
    int ReadPrivacy(s_PlanningSecurityData& data);
    // Rewrites the four columns of row 1 (the row is never inserted); 0 without a database.
    int WritePrivacy(const s_PlanningSecurityData& data);

private:
    int WriteJob(const char* sql, int id, const s_PlanningJob& job);
    sqlite3* db_ = nullptr;
};
