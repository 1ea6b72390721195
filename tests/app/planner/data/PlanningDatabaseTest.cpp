// The planner database without windows: day serials, colours, the job writes and
// queries on a copy of the built file, judged by the sqlite3 tool.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <vector>

#include "app/planner/data/PlanningDatabase.h"
#include "platform/TestDoubles.h"
#include "tests/app/support/PlanningTestSupport.h"
#include "tests/support/TempProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using plantest::Job;
using plantest::Sqlite;

// Days from 1970-01-01 of a Gregorian date.
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as the end of the previous year. The leap day is then the last
    // day of the counted year, and the month formula below needs no leap case.
    y -= m <= 2;
    // C++ division truncates toward zero, so a negative year is lowered by 399 first to round
    // down: -1 gives -400 / 400 = -1, where -1 / 400 would give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March as 0. The fraction 153/5 follows the 31 and 30 day
    // pattern of the months: 1 May gives (153 * 2 + 2) / 5 = 61, which is March's 31 days plus
    // April's 30.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970. For 1 March 2000 era is 5 and doe is 0, so the result is 730485 - 719468 =
    // 11017.
    return era * 146097 + doe - 719468;
}

TEST(PlanningDateSerial, KnownDays) {
    // The first pair spans leap year 2000, 365 days from its first day to its last. The second
    // pair is 29 February and 1 March 2024, whose serials must be neighbours.
    const std::tuple<int, int, int, int> cases[] = {
        {1, 1, 2000, 1721060}, {31, 12, 2000, 1721425}, {29, 2, 2024, 1729885}, {1, 3, 2024, 1729886}};
    for (const auto& [d, m, y, serial] : cases) EXPECT_EQ(PlanningDateSerial(d, m, y), serial) << d << "." << m << "." << y;
}

// From 2000 on a serial is the Julian Day Number less 730485: every day of two centuries.
TEST(PlanningDateSerial, IsTheJulianDayLessAConstantFrom2000) {
    // The span includes 2100, which is not a leap year. The day loop takes its bound from
    // PlanningDaysInMonth, so this test relies on GregorianLeapYears for the month lengths.
    // 2440588 is the Julian Day Number of 1 January 1970.
    for (int y = 2000; y <= 2199; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= PlanningDaysInMonth(m, y); ++d)
                ASSERT_EQ(PlanningDateSerial(d, m, y), DaysFromCivil(y, m, d) + 2440588 - 730485)
                    << d << "." << m << "." << y;
}

TEST(PlanningDaysInMonth, GregorianLeapYears) {
    // 2000 is divisible by 400 and has a leap day, 2100 is divisible by 100 but not by 400 and has
    // none. A month outside 1 to 12 gives 0, so a day loop bounded by the result does not run at
    // all.
    const std::tuple<int, int, int> cases[] = {{2, 2024, 29}, {2, 2023, 28}, {2, 2000, 29}, {2, 2100, 28},
                                               {1, 2023, 31}, {4, 2023, 30}, {12, 2023, 31}, {13, 2023, 0},
                                               {0, 2023, 0}};
    for (const auto& [m, y, days] : cases) EXPECT_EQ(PlanningDaysInMonth(m, y), days) << m << "/" << y;
}

TEST(PlanningParseColor, ReadsTheFirstHexRun) {
    // The f stands behind 4096 zeros and the expected colour is still 0, so a digit that far into
    // the run must not reach the value.
    const std::string longRun = std::string(4096, '0') + "f";
    // Leading spaces, # and ? are passed over, and the run ends at the first character that is no
    // hex digit, so "  12 34" gives 0x12. In "rgb 0080ff" the b is itself a hex digit and already
    // forms the run: 0xB. "-12" and "x12" must give 0 although digits follow.
    const std::pair<std::string, TColor> cases[] = {
        {"000080", 0x80},         {"ff00000f", 0xFF00000Fu}, {"#00ff00", 0x00FF00}, {"0000ff", 0xFF},
        {"", 0},                  {"zz", 0},                 {"  12 34", 0x12},     {"0x1A", 0x1A},
        {"-12", 0},               {"x12", 0},                {"ABCDEF", 0xABCDEF},  {longRun, 0},
        {"#? 0080ff;", 0x0080FF}, {"rgb 0080ff", 0xB}};
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(PlanningParseColor(text), colour) << '"' << text.substr(0, 20) << '"';
}

TEST(PlanningCutText, CountsCharactersNotBytes) {
    std::string e150;
    for (int i = 0; i < 150; ++i) e150 += "\xc3\xa8";  // è
    // Each è takes two bytes, so 100 characters are the first 200 of the 300 bytes. A cut by bytes
    // would keep 50 characters.
    EXPECT_EQ(PlanningCutText(e150, 100), e150.substr(0, 200));
    EXPECT_EQ(PlanningCutText("abc", 100), "abc");
    EXPECT_EQ(PlanningCutText(std::string(600, 'n'), 512), std::string(512, 'n'));
    // The literal is split because a hex escape takes as many hex digits as follow, and "\xacb"
    // would be read as one escape. The limit of 2 keeps four bytes here, a plus the three of the
    // euro sign.
    EXPECT_EQ(PlanningCutText("a\xe2\x82\xac" "b", 2), "a\xe2\x82\xac");  // the euro sign stays whole
}

TEST(PlanningToday, IsTheClocksLocalDate) {
    platform::fakes::FixedClock clock;
    clock.seconds = 1710504000;  // 15 March 2024, 12:00 UTC: the same day in every zone within 11 hours
    // The clock is declared before this object, which holds its address, and is therefore
    // destroyed after it.
    platform::fakes::ScopedClock use(&clock);
    const s_PlanningDate today = PlanningToday();
    EXPECT_EQ(today.year, 2024);
    EXPECT_EQ(today.month, 3);
    EXPECT_EQ(today.day, 15);
}

// Each test works on its own fresh copy of the built file, so job ids start at 1 and no test sees
// another one's rows. Writes go through db and are checked through Sql, which reads the file
// independently of the class under test.
class PlanningDatabase : public ::testing::Test {
protected:
    // A skip or a failed assertion here also keeps the test body from running. The copy has to
    // come before Open, because Open does not create a missing file.
    void SetUp() override {
        if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
        plantest::CopyBuiltDatabase(path);
        ASSERT_TRUE(db.Open(path.string()));
    }
    // The tool reads the file while db is still open, so a write must be committed by the time the
    // db call returns or the check would not see it.
    std::string Sql(const std::string& sql) const { return Sqlite(path, sql); }

    // Member order matters: path is built from folder, and db, declared last, is destroyed first,
    // before the folder that holds its file.
    testsupport::TempProgramFolder folder;
    fs::path path = folder / "planning/artplanning.db";
    CPlanningDatabase db;
};

TEST_F(PlanningDatabase, TheBuiltFileHoldsTheDeliveredRows) {
    EXPECT_EQ(Sql("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl%' ORDER BY name;"),
              "tblPlanning\ntblPrivacy\ntblVersion");
    // bFirst is stored in the reverse sense: 0 in the table makes IsFirstRun return 1.
    EXPECT_EQ(Sql("SELECT ID, bFirst FROM tblVersion;"), "1|0");
    // ifnull lets NULL and an empty text pass alike for the four login columns.
    EXPECT_EQ(Sql("SELECT ID, ifnull(Utente, ''), ifnull(Pass, ''), ifnull(Domanda, ''), ifnull(Risposta, '') "
                  "FROM tblPrivacy;"),
              "1||||");
    EXPECT_EQ(Sql("SELECT count(*) FROM tblPlanning;"), "0");
    EXPECT_EQ(db.IsFirstRun(), 1);
}

TEST_F(PlanningDatabase, AddStoresEveryColumn) {
    s_PlanningJob j = Job("Anna", {2024, 2, 28}, {2024, 3, 1}, 8);
    j.kind = "Wedding album";
    j.colour = 0x00000080;
    j.payment = {2024, 3, 20};
    // The amount is stored in hundredths as an integer: 12.5 becomes 1250, which typeof confirms
    // below.
    j.amount = 12.5;
    j.currency = "USD";
    j.paid = 1;
    j.alarm = 1;
    j.notes = "two lines\nof notes";
    ASSERT_EQ(db.AddJob(j), CPlanningDatabase::kWritten);
    // 28 February 2024 is serial 1729884 and 1 March is 1729886, with the leap day between them,
    // so the duration is 3. The payment day, 20 March, is 19 days after the end: 1729905.
    EXPECT_EQ(Sql("SELECT TipoLavoro, Inizio_AAAA, Inizio_MM, Inizio_GG, Inizio, Fine, Durata, Lavoratore, Colore, "
                  "Pagamento, Pagamento_AAAA, Pagamento_MM, Pagamento_GG, Somma, typeof(Somma), Valuta, Pagato, "
                  "Allarme, Priorita FROM tblPlanning;"),
              "Wedding album|2024|2|28|1729884|1729886|3|Anna|000080|1729905|2024|3|20|1250|integer|USD|1|1|8");
    // The comparison is done inside SQL, so it does not depend on how the tool prints a line
    // break.
    EXPECT_EQ(Sql("SELECT Descrizione = 'two lines' || char(10) || 'of notes' FROM tblPlanning;"), "1");
}

TEST_F(PlanningDatabase, DurationCountsBothEnds) {
    // The same two dates give 3 days in 2024 and 2 in 2100, which has no 29 February. A job that
    // starts and ends on one day lasts 1 day, not 0.
    const std::tuple<s_PlanningDate, s_PlanningDate, int> cases[] = {
        {{2025, 3, 10}, {2025, 3, 10}, 1}, {{2024, 2, 28}, {2024, 3, 1}, 3}, {{2100, 2, 28}, {2100, 3, 1}, 2},
        {{2023, 12, 31}, {2024, 1, 1}, 2}};
    for (const auto& [start, end, days] : cases) {
        ASSERT_EQ(db.AddJob(Job("w", start, end)), CPlanningDatabase::kWritten);
        // The rows of earlier cases remain in the table, so the highest ID picks the job just
        // added. The stored duration must also agree with the two stored serials.
        EXPECT_EQ(Sql("SELECT Durata, Fine - Inizio + 1 FROM tblPlanning ORDER BY ID DESC LIMIT 1;"),
                  std::to_string(days) + "|" + std::to_string(days))
            << start.year;
    }
}

TEST_F(PlanningDatabase, TextsAreBoundVerbatimAndCutInCharacters) {
    // Pasted into a statement, this text would end the quoted value and drop the table. Bound as a
    // parameter it is plain data, which the table count and the read back below confirm.
    const std::string hostile = "x'); DROP TABLE tblPlanning;--";
    std::string e150;
    for (int i = 0; i < 150; ++i) e150 += "\xc3\xa8";
    s_PlanningJob j = Job(e150, {2024, 5, 1}, {2024, 5, 2});
    j.kind = hostile;
    j.notes = std::string(600, 'n');
    j.currency = "O'Brien \"quoted\"";
    ASSERT_EQ(db.AddJob(j), CPlanningDatabase::kWritten);
    EXPECT_EQ(Sql("SELECT count(*) FROM sqlite_master WHERE name = 'tblPlanning';"), "1");
    EXPECT_EQ(Sql("SELECT TipoLavoro FROM tblPlanning;"), hostile);
    // length counts characters for a text and bytes for a BLOB, so 100 characters of è show as 100
    // and 200. The worker is cut at 100 characters, the notes at 512.
    EXPECT_EQ(Sql("SELECT length(Lavoratore), length(CAST(Lavoratore AS BLOB)), length(Descrizione) FROM tblPlanning;"),
              "100|200|512");
    EXPECT_EQ(Sql("SELECT Valuta FROM tblPlanning;"), "O'Brien \"quoted\"");

    s_PlanningRecord r;
    ASSERT_EQ(db.ReadJob(1, r), 1);
    EXPECT_EQ(r.kind, hostile);
    EXPECT_EQ(r.worker, e150.substr(0, 200));
    EXPECT_EQ(r.notes, std::string(512, 'n'));
}

TEST_F(PlanningDatabase, AnEndBeforeTheStartStoresNothing) {
    s_PlanningJob j = Job("w", {2024, 3, 10}, {2024, 3, 9});
    // The order of the dates is checked before anything is stored. Equal dates are accepted, as
    // the next job shows.
    EXPECT_EQ(db.AddJob(j), CPlanningDatabase::kEndBeforeStart);
    EXPECT_EQ(Sql("SELECT count(*) FROM tblPlanning;"), "0");
    ASSERT_EQ(db.AddJob(Job("w", {2024, 3, 10}, {2024, 3, 10})), CPlanningDatabase::kWritten);
    EXPECT_EQ(db.ModifyJob(1, j), CPlanningDatabase::kEndBeforeStart);
    // The refused change leaves row 1 as it was: the difference is still 0, where the rejected
    // dates would give -1.
    EXPECT_EQ(Sql("SELECT Fine - Inizio FROM tblPlanning;"), "0");
}

TEST_F(PlanningDatabase, ModifyAndDeleteWorkByIdOnly) {
    // The plain 1 is the value of kWritten, here and in the tests below.
    ASSERT_EQ(db.AddJob(Job("first", {2024, 1, 1}, {2024, 1, 5})), 1);
    ASSERT_EQ(db.AddJob(Job("second", {2024, 1, 1}, {2024, 1, 5})), 1);
    s_PlanningJob changed = Job("changed", {2024, 6, 1}, {2024, 6, 3}, 10);
    // A colour is written with at least six hex digits: 0xFF becomes 0000ff, while this one needs
    // its eight digits, ff00000f.
    changed.colour = 0xFF00000F;
    EXPECT_EQ(db.ModifyJob(2, changed), CPlanningDatabase::kWritten);
    // A negative id is refused, but an id without a row still counts as written because the
    // statement itself succeeds. kWritten therefore does not prove that a row was changed.
    EXPECT_EQ(db.ModifyJob(-1, changed), CPlanningDatabase::kNotWritten);
    EXPECT_EQ(db.ModifyJob(99, changed), CPlanningDatabase::kWritten);  // no such row: nothing changes
    EXPECT_EQ(Sql("SELECT ID, Lavoratore, Inizio_MM, Durata, Colore, Priorita FROM tblPlanning ORDER BY ID;"),
              "1|first|1|5|0000ff|6\n2|changed|6|3|ff00000f|10");
    EXPECT_EQ(db.DeleteJob(-1), CPlanningDatabase::kNotWritten);
    EXPECT_EQ(db.DeleteJob(1), CPlanningDatabase::kWritten);
    EXPECT_EQ(Sql("SELECT ID FROM tblPlanning;"), "2");
    // A deleted job's id is never given to a new one.
    ASSERT_EQ(db.AddJob(Job("third", {2024, 1, 1}, {2024, 1, 5})), 1);
    // Deleting the highest id is the telling case: a plain SQLite rowid would be the current
    // maximum plus one, giving 3 again, but the next job must get 4.
    ASSERT_EQ(db.DeleteJob(3), 1);
    ASSERT_EQ(db.AddJob(Job("fourth", {2024, 1, 1}, {2024, 1, 5})), 1);
    EXPECT_EQ(Sql("SELECT max(ID) FROM tblPlanning;"), "4");
}

TEST_F(PlanningDatabase, ReadJobGivesTheEditorsValues) {
    s_PlanningJob j = Job("Marco", {2024, 2, 28}, {2024, 3, 1}, 3);
    j.kind = "Poster";
    j.colour = 0x123456;
    j.payment = {2024, 4, 2};
    j.amount = 99.99;
    j.currency = "GBP";
    j.alarm = 1;
    j.notes = "n";
    ASSERT_EQ(db.AddJob(j), 1);
    s_PlanningRecord r;
    ASSERT_EQ(db.ReadJob(1, r), 1);
    EXPECT_EQ(r.kind, "Poster");
    EXPECT_EQ(r.worker, "Marco");
    EXPECT_EQ(r.notes, "n");
    EXPECT_EQ(r.currency, "GBP");
    EXPECT_EQ(r.colour, 0x123456u);
    // The record holds the amount in hundredths, unlike the job: 99.99 went in and 9999 comes out.
    // Code that copies a record back into a job has to convert it.
    EXPECT_NEAR(r.amount, 9999, 1e-6);
    EXPECT_EQ(std::tie(r.paid, r.alarm, r.priority, r.days), std::make_tuple(0, 1, 3, 3));
    EXPECT_EQ(std::tie(r.startYear, r.startMonth, r.startDay), std::make_tuple(uint16_t{2024}, uint16_t{2}, uint16_t{28}));
    EXPECT_EQ(std::tie(r.paymentYear, r.paymentMonth, r.paymentDay),
              std::make_tuple(uint16_t{2024}, uint16_t{4}, uint16_t{2}));

    s_PlanningRecord untouched;
    untouched.kind = "kept";
    // For an id without a row ReadJob returns 0 and leaves the caller's record unchanged, whereas
    // QueryRange resets its count when nothing matches.
    EXPECT_EQ(db.ReadJob(2, untouched), 0);
    EXPECT_EQ(untouched.kind, "kept");
}

TEST_F(PlanningDatabase, RangeKeepsTheHundredOfHighestPriority) {
    // 150 jobs on the range, priorities 1 to 10, starts spread over the days.
    struct Row {
        int priority, start, id;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 150; ++i) {
        // 7 shares no factor with 10, so ten jobs in a row get ten different priorities, 15 jobs
        // for each in total. Likewise 13 and 20 spread the starts over 1 to 20 May. Job i = 1 gets
        // priority 8 and 14 May.
        const int priority = 1 + (i * 7) % 10;
        const s_PlanningDate start{2024, 5, 1 + (i * 13) % 20};
        ASSERT_EQ(db.AddJob(Job("w" + std::to_string(i), start, {2024, 5, 25}, priority)), 1);
        // The table was empty, so the job of round i has id i + 1.
        rows.push_back({priority, PlanningDateSerial(start), i + 1});
    }
    // Expected order: higher priority first, then earlier start. Jobs 20 rounds apart tie in both,
    // and the stable sort keeps those in id order, so the query must do the same.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.start < b.start;
    });
    s_PlanningData data;
    ASSERT_EQ(db.QueryRange(1, 5, 2024, 30, data), 1);
    // The limit falls inside one priority: 10 down to 5 make 6 * 15 = 90 jobs, and the last ten
    // places go to the earliest starts of priority 4.
    ASSERT_EQ(data.count, 100);
    for (int k = 0; k < 100; ++k) {
        const s_PlanningItem& item = data.items[static_cast<size_t>(k)];
        EXPECT_EQ(item.id, rows[static_cast<size_t>(k)].id) << k;
        EXPECT_EQ(item.start, rows[static_cast<size_t>(k)].start) << k;
        EXPECT_EQ(item.worker, "w" + std::to_string(item.id - 1));
        EXPECT_EQ(item.colour, 0xFFu);
        EXPECT_EQ(item.end, PlanningDateSerial(25, 5, 2024));
    }
}

TEST_F(PlanningDatabase, RangeTakesSpansAndAlarmedPayments) {
    // The range: 10 to 15 May 2024 (n = 5, six days).
    struct Case {
        const char* worker;
        s_PlanningDate start, end, payment;
        int alarm;
        bool in;
    };
    // A job is in when its span touches the range, both ends included, or when its alarm is set
    // and its payment day lies inside. The first four spans all end on 9 May, so for them alarm
    // and payment alone decide.
    const Case cases[] = {
        {"ends the day before", {2024, 5, 1}, {2024, 5, 9}, {2024, 5, 9}, 0, false},
        {"ends the day before, alarmed payment inside", {2024, 5, 1}, {2024, 5, 9}, {2024, 5, 12}, 1, true},
        {"ends the day before, payment inside without alarm", {2024, 5, 1}, {2024, 5, 9}, {2024, 5, 12}, 0, false},
        {"ends the day before, alarmed payment after", {2024, 5, 1}, {2024, 5, 9}, {2024, 5, 16}, 1, false},
        {"ends on the first day", {2024, 5, 1}, {2024, 5, 10}, {2024, 5, 1}, 0, true},
        {"starts on the last day", {2024, 5, 15}, {2024, 5, 20}, {2024, 5, 20}, 0, true},
        {"starts the day after", {2024, 5, 16}, {2024, 5, 20}, {2024, 5, 20}, 0, false},
        {"covers the range", {2024, 4, 1}, {2024, 6, 30}, {2024, 6, 30}, 0, true},
    };
    for (const Case& c : cases) {
        s_PlanningJob j = Job(c.worker, c.start, c.end);
        j.payment = c.payment;
        j.alarm = c.alarm;
        ASSERT_EQ(db.AddJob(j), 1);
    }
    s_PlanningData data;
    ASSERT_EQ(db.QueryRange(10, 5, 2024, 5, data), 1);
    std::vector<std::string> found;
    // Just the first count entries belong to this result.
    for (int k = 0; k < data.count; ++k) found.push_back(data.items[static_cast<size_t>(k)].worker);
    for (const Case& c : cases)
        EXPECT_EQ(std::find(found.begin(), found.end(), c.worker) != found.end(), c.in) << c.worker;

    // data still holds the four jobs found before, so the count of 0 shows that an empty result
    // resets it.
    EXPECT_EQ(db.QueryRange(1, 1, 2030, 10, data), 0);
    EXPECT_EQ(data.count, 0);
}

TEST_F(PlanningDatabase, FirstRunFlag) {
    EXPECT_EQ(db.IsFirstRun(), 1);
    // The argument has the sense of IsFirstRun, and the table gets the opposite: 0 stores 1, and 1
    // stores 0.
    db.SetFirstRun(0);
    EXPECT_EQ(Sql("SELECT bFirst FROM tblVersion WHERE ID = 1;"), "1");
    EXPECT_EQ(db.IsFirstRun(), 0);
    db.SetFirstRun(1);
    EXPECT_EQ(Sql("SELECT bFirst FROM tblVersion WHERE ID = 1;"), "0");
    EXPECT_EQ(db.IsFirstRun(), 1);
    db.SetFirstRun(7);  // anything but 1 is done
    EXPECT_EQ(db.IsFirstRun(), 0);
    // The flag is changed behind the open connection, and the next call must see it, so the value
    // is read from the table each time. A value other than 0 means the first run is done.
    Sql("UPDATE tblVersion SET bFirst = 5;");
    EXPECT_EQ(db.IsFirstRun(), 0);
    // Without row 1 the first run stays pending, every time: nothing inserts it.
    Sql("DELETE FROM tblVersion;");
    EXPECT_EQ(db.IsFirstRun(), 1);
    db.SetFirstRun(0);
    EXPECT_EQ(db.IsFirstRun(), 1);
    EXPECT_EQ(Sql("SELECT count(*) FROM tblVersion;"), "0");
}

TEST_F(PlanningDatabase, AlarmsAreAnnouncedUnpaidPaymentsWithinAWeek) {
    // The window is seven days either way, ends included: 23 February to 8 March, counting the
    // leap day. 22 February and 9 March are eight days off and fall outside.
    const s_PlanningDate today{2024, 3, 1};
    struct Case {
        const char* kind;
        s_PlanningDate payment;
        int alarm, paid;
    };
    const Case cases[] = {
        {"in a week", {2024, 3, 8}, 1, 0},      {"a week ago", {2024, 2, 23}, 1, 0},
        {"eight days on", {2024, 3, 9}, 1, 0},  {"eight days ago", {2024, 2, 22}, 1, 0},
        {"paid", {2024, 3, 2}, 1, 1},           {"not announced", {2024, 3, 2}, 0, 0},
        {"today", {2024, 3, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        // The job itself lies two months back, so its own dates play no part in the choice.
        s_PlanningJob j = Job("Lia", {2024, 1, 1}, {2024, 1, 2});
        j.kind = c.kind;
        j.payment = c.payment;
        j.alarm = c.alarm;
        j.paid = c.paid;
        ASSERT_EQ(db.AddJob(j), 1);
    }
    std::vector<s_PlanningAlarm> rows;
    ASSERT_EQ(db.QueryAlarms(today, rows), 1);
    ASSERT_EQ(rows.size(), 3u);
    // Rows come in order of payment day, not of entry: "in a week" was added first and is expected
    // last.
    EXPECT_EQ(rows[0].kind, "a week ago");
    EXPECT_EQ(std::tie(rows[0].year, rows[0].month, rows[0].day),
              std::make_tuple(uint16_t{2024}, uint16_t{2}, uint16_t{23}));
    EXPECT_EQ(rows[1].kind, "today");
    EXPECT_EQ(rows[2].kind, "in a week");
    EXPECT_EQ(rows[2].worker, "Lia");
    // The vector still holds three rows here and must be emptied when nothing matches.
    EXPECT_EQ(db.QueryAlarms({2025, 1, 1}, rows), 0);
    EXPECT_TRUE(rows.empty());
}

// ---- without a database, and with a bad one -------------------------------------------

TEST(PlanningWithoutDatabase, NothingIsCreatedAndNothingIsFound) {
    testsupport::TempProgramFolder folder;
    const fs::path path = folder / "planning/artplanning.db";
    CPlanningDatabase db;
    // Open must fail on a missing file and leave no new one behind, unlike SQLite's default of
    // creating it.
    EXPECT_FALSE(db.Open(path.string()));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(testsupport::ListFiles(folder / "planning").empty());

    // The end lies before the start, yet kNotWritten is expected below: the missing database is
    // noticed before the dates are compared.
    const s_PlanningJob j = Job("w", {2024, 3, 10}, {2024, 3, 9});
    EXPECT_EQ(db.AddJob(j), CPlanningDatabase::kNotWritten);  // no message case either
    EXPECT_EQ(db.ModifyJob(1, j), CPlanningDatabase::kNotWritten);
    EXPECT_EQ(db.DeleteJob(1), CPlanningDatabase::kNotWritten);
    s_PlanningData data;
    // A leftover count must be cleared even when there is no database to ask.
    data.count = 5;
    EXPECT_EQ(db.QueryRange(1, 1, 2024, 30, data), 0);
    EXPECT_EQ(data.count, 0);
    s_PlanningRecord r;
    EXPECT_EQ(db.ReadJob(1, r), 0);
    // Without a database the first run does not count as pending, while an open database that
    // lacks row 1 reports 1.
    EXPECT_EQ(db.IsFirstRun(), 0);
    db.SetFirstRun(1);
    std::vector<s_PlanningAlarm> rows;
    EXPECT_EQ(db.QueryAlarms({2024, 1, 1}, rows), 0);
    EXPECT_TRUE(testsupport::ListFiles(folder / "planning").empty());
    // A folder in the file's place is no database either.
    fs::create_directory(path);
    EXPECT_FALSE(db.Open(path.string()));
}

TEST(PlanningWithoutDatabase, ALockedFileIsNotOpened) {
    testsupport::TempProgramFolder folder;
    const fs::path path = folder / "planning/artplanning.db";
    plantest::CopyBuiltDatabase(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, without a write. SQLite's own open call does not
    // touch the file's content and would succeed, so Open has to detect the lock itself.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    CPlanningDatabase db;
    EXPECT_FALSE(db.Open(path.string()));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same object can be opened after a failed try, once the rollback has released the lock.
    EXPECT_TRUE(db.Open(path.string()));
}

TEST(PlanningWithoutDatabase, AReadOnlyFileIsNotOpened) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    testsupport::TempProgramFolder folder;
    const fs::path path = folder / "planning/artplanning.db";
    plantest::CopyBuiltDatabase(path);
    // This replaces the mode and so removes the write permission. SQLite would fall back to a
    // read-only connection for such a file, but Open must report failure.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CPlanningDatabase db;
    EXPECT_FALSE(db.Open(path.string()));
}

TEST(PlanningBadDatabase, FailingStatementsRaiseSqlitesText) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    testsupport::TempProgramFolder folder;
    const fs::path empty = folder / "planning/empty.db";
    // The tool makes a valid database that lacks the planner's tables; its empty output shows that
    // the statement raised no message.
    ASSERT_EQ(Sqlite(empty, "CREATE TABLE other (a);"), "");
    CPlanningDatabase db;
    // Open does not look for the tables, so their absence shows up at the first statement.
    ASSERT_TRUE(db.Open(empty.string()));
    const s_PlanningJob j = Job("w", {2024, 1, 1}, {2024, 1, 2});
    s_PlanningData data;
    s_PlanningRecord r;
    std::vector<s_PlanningAlarm> rows;
    // Runs one call and returns the text of the PlanningError it throws. An exception of another
    // type passes through and fails the test.
    auto message = [](auto&& step) -> std::string {
        try {
            step();
        } catch (const PlanningError& e) {
            return e.what();
        }
        return "no error";
    };
    // With an open database a failing statement throws, while the same calls without a database
    // return a plain code or 0.
    EXPECT_EQ(message([&] { db.AddJob(j); }), "no such table: tblPlanning");
    EXPECT_EQ(message([&] { db.ModifyJob(1, j); }), "no such table: tblPlanning");
    EXPECT_EQ(message([&] { db.DeleteJob(1); }), "no such table: tblPlanning");
    EXPECT_EQ(message([&] { db.QueryRange(1, 1, 2024, 5, data); }), "no such table: tblPlanning");
    EXPECT_EQ(message([&] { db.ReadJob(1, r); }), "no such table: tblPlanning");
    EXPECT_EQ(message([&] { db.QueryAlarms({2024, 1, 1}, rows); }), "no such table: tblPlanning");
    EXPECT_EQ(message([&] { db.IsFirstRun(); }), "no such table: tblVersion");
    EXPECT_EQ(message([&] { db.SetFirstRun(0); }), "no such table: tblVersion");
    EXPECT_EQ(Sqlite(empty, "SELECT name FROM sqlite_master;"), "other");  // nothing was created

    // A file that is not a database at all.
    const fs::path junk = folder / "planning/junk.db";
    // The temporary stream is destroyed at the end of this statement, so the bytes are written out
    // and the file is closed before Open looks at it.
    std::ofstream(junk, std::ios::binary) << std::string(4096, 'J');
    CPlanningDatabase bad;
    // Open accepts the junk file as well; SQLite rejects the content when a statement first reads
    // it. The second call below must raise the same text again.
    ASSERT_TRUE(bad.Open(junk.string()));
    EXPECT_EQ(message([&] { bad.IsFirstRun(); }), "file is not a database");
    EXPECT_EQ(message([&] { bad.AddJob(j); }), "file is not a database");
}

}  // namespace
