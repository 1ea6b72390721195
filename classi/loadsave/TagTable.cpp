/*
 * Recognises files by their signature, maps tag texts to ids and back, and pulls values out of
 * tagged records. Reading runs in a fixed order: ReadRecord loads one record and resets the
 * position, MatchTag moves past the tag, and the value readers then work onward from there. They
 * share that position, so the order of calls decides which value each one gets. The table must be
 * filled and its lengths set before a record is matched.
 */
#include "classi/loadsave/TagTable.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/Hooks.h"

// Layout: 0x89 at 0, the text at 1 to 7, the kind at 8, "0100]" at 9 to 13 and 1 at 14. Bytes 15
// and 16 keep the zero from the initialiser and belong to the signature too.
std::array<uint8_t, kHeaderSignatureSize> FileSignature(char kind) {
    std::array<uint8_t, kHeaderSignatureSize> s{};
    const char text[] = "[MRLART";
    s[0] = 0x89;
    std::memcpy(&s[1], text, 7);
    s[8] = static_cast<uint8_t>(kind);
    std::memcpy(&s[9], "0100]", 5);
    s[14] = 1;
    return s;
}

bool IsFileSignature(const uint8_t* header, size_t size, char kind) {
    // The size test comes first so that memcmp does not read beyond a short header.
    if (size < kHeaderSignatureSize) return false;
    const auto s = FileSignature(kind);
    return std::memcmp(header, s.data(), s.size()) == 0;
}

// ---- tag table ------------------------------------------------------------------

void CLoadSaveProject::Add(const char* text, int32_t id) {
    // A full table drops the entry without a message, so a larger tag set needs a larger
    // kCapacity.
    if (count_ >= kCapacity) return;
    Entry& e = entries_[count_++];
    // Copies at most 63 characters. The last byte is never written and keeps its initial zero, so
    // the text stays terminated even when it is cut or the slot is filled again.
    std::strncpy(e.text, text, sizeof e.text - 1);
    e.id = id;
}

// Has to run after the last Add, which leaves the length alone. An entry whose length is still 0
// would match every record that starts with a bracket, because memcmp over zero bytes reports
// equality.
void CLoadSaveProject::Check() {
    for (uint32_t i = 0; i < count_; ++i) {
        Entry& e = entries_[i];
        const size_t n = std::strlen(e.text);
        e.length = static_cast<uint8_t>(n);
        // The message is only a notice: the entry stays in the table and still matches.
        if (n > kMaxTagLength) platform::ShowMessage("CLoadSaveProject::Init", e.text, platform::MsgButtons::Ok);
    }
}

// Resetting the count lets the table be filled again without duplicates. The ids here must agree
// with the ProjectTag values, since nothing else ties the two lists together.
void CLoadSaveProject::Init() {
    count_ = 0;
    Add("[PROJECT THUMB]", 1);
    Add("[PROJECT DIM]", 10);
    Add("[EFFECTIVE DIM]", 11);
    Add("[PROJECT ABBONDANCE]", 20);
    Add("[EFFECTIVE ABBONDANCE]", 21);
    Add("[PROJECT DPI]", 30);
    Add("[EFFECTIVE DPI]", 31);
    Add("[PROJECT PAGES]", 40);
    Add("[PROJECT MISUREUNIT]", 50);
    Add("[PROJECT PAPER]", 60);
    Add("[PROJECT PAPER RAW]", 61);
    Add("[PROJECT PAPER RATIO]", 62);
    Add("[PROJECT PAPER OPACITY]", 63);
    // The closing bracket is part of the text and makes prefix matching exact: "[LAYER]" and
    // "[LAYER NAME]" differ at the seventh character, so neither can be taken for the other.
    Add("[LAYER]", 100);
    Add("[LAYER NAME]", 101);
    Add("[LAYER DPI]", 102);
    Add("[LAYER POSITION]", 103);
    Add("[LAYER OPACITY]", 104);
    Add("[LAYER SIZE]", 105);
    Add("[LAYER ROTATE CENTER]", 106);
    Add("[LAYER ROTATE ANGLE]", 107);
    Add("[LAYER VISIBLE]", 108);
    Add("[LAYER LOCK]", 109);
    Add("[LAYER COMPOSITE]", 110);
    Add("[LAYER LINK]", 111);
    Add("[LAYER PREVIEW POSITION]", 112);
    Add("[LAYER RESERVED]", 113);
    Add("[LAYER IMAGE RAW]", 114);
    Add("[LAYER ERASER RAW]", 115);
    Add("[LAYER END]", 116);
    Add("[LAYER TRANSFORM SUSPEND]", 117);
    Add("[LAYER TRANSFORM SUSPEND POSITION]", 118);
    Add("[LAYER TRANSFORM SUSPEND SIZE]", 119);
    Add("[LAYER TRANSFORM SUSPEND ROTATEANGLE]", 120);
    Add("[LAYER TRANSFORM POINTS]", 121);
    Add("[LAYER TRANSFORM SUSPEND POINTS]", 122);
    Add("[LAYER TRANSFORM FLIP]", 123);
    Add("[LAYER TRANSFORM MIRROR]", 124);
    Add("[LAYER TRANSFORM SUSPEND FLIP]", 125);
    Add("[LAYER TRANSFORM SUSPEND MIRROR]", 126);
    Add("[LAYER IMAGE PNG]", 127);
    Add("[LAYER ERASER PNG]", 128);
    Add("[LAYER IMAGE JPG]", 129);
    Add("[LAYER IMAGE JPGMASK]", 130);
    Add("[LAYER ERASER JPG]", 131);
    Add("[LAYER ERASER JPGMASK]", 132);
    Add("[LAYER TRANSFORM UV]", 133);
    Add("[LAYER TRANSFORM SUSPEND UV]", 134);
    Add("[LAYER SP TEXT]", 200);
    Add("[LAYER SP TEXT STRING]", 201);
    Add("[LAYER SP TEXT COLOR]", 202);
    Add("[LAYER SP TEXT BGCOLOR]", 203);
    Add("[LAYER SP TEXT BGOPACITY]", 204);
    Add("[LAYER SP TEXT LIMIT]", 205);
    Add("[LAYER SP TEXT ALIGN]", 206);
    Add("[LAYER SP TEXT BOLD]", 207);
    Add("[LAYER SP TEXT ITALIC]", 208);
    Add("[LAYER SP TEXT UNDERLINE]", 209);
    Add("[LAYER SP TEXT STRIKEOUT]", 210);
    Add("[LAYER SP TEXT FONT NAME]", 250);
    Add("[LAYER SP TEXT FONT HEIGHT]", 251);
    Add("[LAYER SP TEXT FONT PITCH]", 252);
    Add("[LAYER SP TEXT FONT PIXELPERINCH]", 253);
    Add("[LAYER SP TEXT FONT SIZE]", 254);
    Add("[LAYER SP TEXT FONT STYLE]", 255);
    Add("[LAYER SP TEXT FONT END]", 256);
    Add("[LAYER SP TEXT END]", 257);
    Add("[LAYER SP PROPDIVINE]", 300);
    Add("[LAYER SP PROPDIVINE COMMAND]", 301);
    Add("[LAYER SP PROPDIVINE COLOR]", 302);
    Add("[LAYER SP PROPDIVINE RECT]", 303);
    Add("[LAYER SP PROPDIVINE DIM]", 304);
    Add("[LAYER SP PROPDIVINE END]", 305);
    Add("[LAYER SP PUNTIFUGA]", 400);
    Add("[LAYER SP PUNTIFUGA NUMFUGHE]", 401);
    // Ids need not rise through the table, as 450 between 401 and 402 shows; both lookups scan by
    // position.
    Add("[LAYER SP PUNTIFUGA DIMENSION]", 450);
    Add("[LAYER SP PUNTIFUGA FUGA1]", 402);
    Add("[LAYER SP PUNTIFUGA FUGA2]", 403);
    Add("[LAYER SP PUNTIFUGA POINTS NUM]", 404);
    Add("[LAYER SP PUNTIFUGA POINTS]", 405);
    Add("[LAYER SP PUNTIFUGA LINES NUM]", 406);
    Add("[LAYER SP PUNTIFUGA LINES]", 407);
    Add("[LAYER SP PUNTIFUGA END]", 408);
    Add("[LAYER SP RETINI]", 500);
    Add("[LAYER SP RETINI SURFACE]", 501);
    Add("[LAYER SP RETINI ALPHA SURFACE]", 502);
    Add("[LAYER SP RETINI RATIO]", 503);
    Add("[LAYER SP RETINI COLOR]", 504);
    Add("[LAYER SP RETINI END]", 505);
    Add("[LAYER SP BALLOON]", 600);
    Add("[LAYER SP BALLOON TYPE]", 601);
    Add("[LAYER SP BALLOON LIMIT]", 602);
    Add("[LAYER SP BALLOON POSITION]", 652);
    Add("[LAYER SP BALLOON COLOREDGE]", 603);
    Add("[LAYER SP BALLOON DIMEDGE]", 604);
    Add("[LAYER SP BALLOON FLIP]", 605);
    Add("[LAYER SP BALLOON MIRROR]", 606);
    Add("[LAYER SP BALLOON ROTATE]", 607);
    Add("[LAYER SP BALLOON SCALEX]", 650);
    Add("[LAYER SP BALLOON SCALEY]", 651);
    Add("[LAYER SP BALLOON POINTS NUM]", 608);
    Add("[LAYER SP BALLOON POINTS]", 609);
    Add("[LAYER SP BALLOON ORIGINAL POINTS]", 610);
    Add("[LAYER SP BALLOON SHAPES NUM]", 611);
    Add("[LAYER SP BALLOON SHAPES]", 612);
    Add("[LAYER SP BALLOON SHAPES CENTER]", 613);
    Add("[LAYER SP BALLOON SHAPES LIMIT]", 614);
    Add("[LAYER SP BALLOON SHAPE LINES]", 615);
    Add("[LAYER SP BALLOON SHAPES END]", 616);
    Add("[LAYER SP BALLOON END]", 617);
    Add("[LAYER SP GRADIENT]", 700);
    Add("[LAYER SP GRADIENT TYPE]", 701);
    Add("[LAYER SP GRADIENT LIMIT]", 702);
    Add("[LAYER SP GRADIENT LINE]", 703);
    Add("[LAYER SP GRADIENT INVERT]", 704);
    Add("[LAYER SP GRADIENT REPEAT]", 705);
    Add("[LAYER SP GRADIENT LIST NUMBER]", 707);
    Add("[LAYER SP GRADIENT LIST]", 706);
    Add("[LAYER SP GRADIENT LIST COLORE]", 708);
    Add("[LAYER SP GRADIENT LIST POSITION]", 709);
    Add("[LAYER SP GRADIENT LIST SMOOTH]", 710);
    Add("[LAYER SP GRADIENT LIST END]", 711);
    Add("[LAYER SP GRADIENT END]", 712);
    Add("[LAYER SP SHAPE]", 800);
    Add("[LAYER SP SHAPE LIMIT]", 801);
    Add("[LAYER SP SHAPE POSITION]", 802);
    Add("[LAYER SP SHAPE COLOR BORDER]", 803);
    Add("[LAYER SP SHAPE DIM BORDER]", 804);
    Add("[LAYER SP SHAPE COLOR BACK]", 805);
    Add("[LAYER SP SHAPE OPACITY BACK]", 806);
    Add("[LAYER SP SHAPE FLIP]", 807);
    Add("[LAYER SP SHAPE MIRROR]", 808);
    Add("[LAYER SP SHAPE ROTATE]", 809);
    Add("[LAYER SP SHAPE SCALEX]", 810);
    Add("[LAYER SP SHAPE SCALEY]", 811);
    Add("[LAYER SP SHAPE POINTS NUM]", 812);
    Add("[LAYER SP SHAPE POINTS]", 813);
    Add("[LAYER SP SHAPE ORIGINAL POINTS]", 814);
    Add("[LAYER SP SHAPE SHAPES NUM]", 815);
    Add("[LAYER SP SHAPE SHAPES]", 816);
    Add("[LAYER SP SHAPE SHAPES CENTER]", 817);
    Add("[LAYER SP SHAPE SHAPES LIMIT]", 818);
    Add("[LAYER SP SHAPE SHAPE LINES]", 819);
    Add("[LAYER SP SHAPE SHAPES END]", 820);
    Add("[LAYER SP SHAPE END]", 821);
    Add("[GUIDES]", 9000);
    Add("[GUIDES NUMBER]", 9001);
    Add("[GUIDES POSPIXEL]", 9002);
    Add("[GUIDES POSITION]", 9003);
    Add("[GUIDES UNIT]", 9004);
    Add("[GUIDES HORIZ]", 9005);
    Add("[GUIDES ALIGN]", 9006);
    Add("[GUIDES COLOR]", 9007);
    Add("[GUIDES END]", 9008);
    Add("[END]", 99999);
    Check();
}

// The pointer leads into the table's own storage, so it is good only while the table lives and is
// not refilled.
const char* CLoadSaveProject::FindTag(int32_t id) const {
    for (uint32_t i = 0; i < count_; ++i)
        if (entries_[i].id == id) return entries_[i].text;
    return nullptr;
}

// For "[LAYER DPI]300" the result is 102 with a match length of 11, which leaves "300" as the
// value. On -1 *length is not touched, and a null length is accepted.
int32_t CLoadSaveProject::Match(const char* record, size_t recordLength, size_t* length) const {
    if (recordLength == 0 || record[0] != '[') return -1;
    for (uint32_t i = 0; i < count_; ++i) {
        const Entry& e = entries_[i];
        // Comparing lengths first keeps memcmp inside a record shorter than the tag.
        if (e.length <= recordLength && std::memcmp(record, e.text, e.length) == 0) {
            if (length) *length = e.length;
            return e.id;
        }
    }
    return -1;
}

// ---- record reading -----------------------------------------------------------------

size_t CRecordReader::ReadRecord() {
    record_.clear();
    pos_ = 0;
    // An int, because a char could not tell the byte 0xFF from EOF.
    int c;
    while ((c = std::fgetc(file_)) != EOF) {
        // The NUL is consumed but not stored, which leaves the file at the first byte of any
        // payload that follows.
        if (c == 0) break;
        record_.push_back(static_cast<char>(c));
    }
    // An empty record also gives 0; AtEnd tells it from the end of the file.
    return record_.size();
}

// feof is set only after a read has failed, so the remaining count is needed to notice the end
// straight after the last byte.
bool CRecordReader::AtEnd() const { return std::feof(file_) != 0 || Remaining() <= 0; }

long CRecordReader::Remaining() const {
    const long here = std::ftell(file_);
    // A failed ftell counts as nothing left, which makes AtEnd true and lets a reading loop stop.
    return here < 0 ? 0 : size_ - here;
}

bool CRecordReader::Skip(long n) {
    // fseek alone would accept a position past the end, hence the test. A refused skip goes to the
    // end of the file, so the next ReadRecord returns 0 rather than taking payload bytes for a
    // record.
    if (n < 0 || n > Remaining()) {
        std::fseek(file_, 0, SEEK_END);
        return false;
    }
    return std::fseek(file_, n, SEEK_CUR) == 0;
}

int32_t CRecordReader::MatchTag() {
    size_t length = 0;
    const int32_t id = table_->Match(record_.data() + pos_, record_.size() - pos_, &length);
    // Passing the tag matters for tags that contain digits: after "[LAYER SP PUNTIFUGA FUGA1]"
    // ReadInt would otherwise return the 1 of the tag. Without a match the position stays, so Rest
    // still gives the whole text.
    if (id >= 0) pos_ += length;
    return id;
}

namespace {
// Collects the number characters of the next number: passes over other
// characters until one is found, then takes them up to the first other one.
std::string CollectNumber(const std::string& r, size_t& pos, bool withPoint) {
    // A minus counts anywhere in a run, so "3-4" is collected as one number. Without withPoint a
    // point separates, and "1.5" yields 1 and then 5.
    auto isNumberChar = [withPoint](char c) { return (c >= '0' && c <= '9') || c == '-' || (withPoint && c == '.'); };
    size_t i = pos;
    while (i < r.size() && !isNumberChar(r[i])) ++i;
    // With no number left, start is the record's size, where substr still validly returns an empty
    // string.
    const size_t start = i;
    while (i < r.size() && isNumberChar(r[i]) && i - start < 4095) ++i;
    pos = i;
    return r.substr(start, i - start);
}
}  // namespace

// Returns 0 when the record holds no further number, so a missing value looks like a stored zero.
int32_t CRecordReader::ReadInt() {
    const std::string text = CollectNumber(record_, pos_, false);
    // An optional minus, then digits up to the first other character.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Capping at 2147483648 after each digit keeps the product from overflowing 64 bits,
        // however long the run. That cap negated is exactly the smallest 32-bit value; for a
        // positive number the later test lowers it by one, so "9999999999" gives 2147483647.
        if (v > 0x80000000LL) v = 0x80000000LL;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

double CRecordReader::ReadReal() {
    // The position is already past the whole run, whatever part of it is used: "1.5.2" gives 1.5
    // and the ".2" is gone. An exponent is not understood, so "1e5" reads as 1 and then 5.
    const std::string text = CollectNumber(record_, pos_, true);
    // The leading part that forms a number: an optional minus, digits and one point.
    std::string clean;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') clean.push_back(text[i++]);
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            clean.push_back(text[i]);
        else if (text[i] == '.' && !point) {
            point = true;
            clean.push_back('.');
        } else
            break;
    }
    // Runs without a digit count as zero.
    if (clean.empty() || clean == "-" || clean == "." || clean == "-.") return 0.0;
    if (clean.back() == '.') clean.push_back('0');
    // from_chars leaves this zero in place when the value does not fit a double.
    double v = 0.0;
    // from_chars reads the C locale's form whatever the program's locale is.
    std::from_chars(clean.data(), clean.data() + clean.size(), v);
    return v;
}

// Passes over spaces only; tabs and other white space stay.
void CRecordReader::TrimBlanks() {
    while (pos_ < record_.size() && record_[pos_] == ' ') ++pos_;
}

// Removes at most one space, so further leading spaces remain part of the value.
void CRecordReader::SkipBlank() {
    if (pos_ < record_.size() && record_[pos_] == ' ') ++pos_;
}
