/*
 * Reads the structure of a DWG drawing from memory: the six-byte version text, a table of
 * locators, the embedded picture bytes, header variables, classes and the object map, all gathered
 * in a DwgHeader. Everything goes through one cursor, a byte index plus a bit index, which each
 * bit_read_ method moves on, so reads must follow the exact order and width of the stored fields.
 * Load hands the path to ReadFile, which fetches the whole file and calls Decode; that picks out
 * the version and passes codes 1 to 3 to DecodeR13R15. The drawing is not rendered here.
 */
#include "imaging/formats/FormatDWG.h"

#include <cstdio>
#include <cstring>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

// The index is the version code used throughout, and "AC1015" at index 3 is R2000. Entry 0 only
// fills the slot for "unknown" and is never compared.
const char* const kVersions[6] = {"------", "AC1012", "AC1014", "AC1015", "AC1018", "AC1021"};

// Header-variable types: 0 B, 1 RC, 6/15 BS, 7 BL, 8 BD, 14 H, 16 TV, 18 2RD, 21 3BD,
// 23 H present only when the previous short was 3, 22 nothing.
enum : uint8_t { B = 0, RC = 1, BS = 6, BL = 7, BD = 8, H = 14, TV = 16, RD2 = 18, BD3 = 21, HIF3 = 23 };
// One header variable: it is stored in files whose version code lies from first to last, both
// included, and type tells how to read it.
struct VarEntry {
    uint8_t first, last, type;
};
// kAll as a lower bound admits every version, and kLast lies above the highest code, 5, so it sets
// no upper limit. {1, 2, B} thus means R13 and R14 only, and {3, kLast, B} means R2000 onwards.
// The order of the entries is the order of the fields in the bit stream, so one missing or
// misplaced entry shifts everything read after it.
constexpr uint8_t kAll = 0, kLast = 6;
// R13 to R2000 header variables in file order (version codes 1 R13, 2 R14, 3 R2000).
constexpr VarEntry kVars[] = {
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // unknown
    {kAll, kLast, TV}, {kAll, kLast, TV}, {kAll, kLast, TV}, {kAll, kLast, TV},        // unknown texts
    {kAll, kLast, BL}, {kAll, kLast, BL},                                              // unknown
    {1, 2, BS}, {1, 2, H},                                                             // unknown, current viewport
    {kAll, kLast, B}, {kAll, kLast, B}, {1, 2, B},                                     // DIMASO DIMSHO DIMSAV
    {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, B},            // PLINEGEN ORTHO REGEN FILL
    {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, B}, {1, 2, B},                   // QTEXT PSLTSCALE LIMCHECK BLIP
    {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, B},            // USRTIMER SKPOLY ANGDIR SPLFRAME
    {1, 2, B}, {1, 2, B},                                                              // ATTREQ ATTDIA
    {kAll, kLast, B}, {kAll, kLast, B}, {1, 2, B},                                     // MIRRTEXT WORLDVIEW WIREFRAME
    {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, B}, {1, 2, B},                   // TILEMODE PLIMCHECK VISRETAIN DELOBJ
    {kAll, kLast, B}, {kAll, kLast, B}, {kAll, kLast, BS}, {1, 2, BS},                 // DISPSILH PELLIPSE PROXYGRAPHICS DRAGMODE
    {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS},        // TREEDEPTH LUNITS LUPREC AUNITS
    {kAll, kLast, BS}, {1, 2, BS}, {kAll, kLast, BS}, {1, 2, BS},                      // AUPREC OSMODE ATTMODE COORDS
    {kAll, kLast, BS}, {1, 2, BS},                                                     // PDMODE PICKSTYLE
    {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS},  // USERI1-5
    {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS},        // SPLINESEGS SURFU SURFV SURFTYPE
    {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS},        // SURFTAB1 SURFTAB2 SPLINETYPE SHADEDGE
    {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS},        // SHADEDIF UNITMODE MAXACTVP ISOLINES
    {kAll, kLast, BS}, {kAll, kLast, BS},                                              // CMLJUST TEXTQLTY
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // LTSCALE TEXTSIZE TRACEWID SKETCHINC
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // FILLETRAD THICKNESS ANGBASE PDSIZE
    {kAll, kLast, BD},                                                                 // PLINEWID
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},  // USERR1-5
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // CHAMFERA-D
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},                           // FACETRES CMLSCALE CELTSCALE
    {kAll, kLast, TV},                                                                 // MENUNAME
    {kAll, kLast, BL}, {kAll, kLast, BL}, {kAll, kLast, BL}, {kAll, kLast, BL},        // TDCREATE TDUPDATE
    {kAll, kLast, BL}, {kAll, kLast, BL}, {kAll, kLast, BL}, {kAll, kLast, BL},        // TDINDWG TDUSRTIMER
    {kAll, kLast, BS},                                                                 // CECOLOR
    {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H},            // HANDSEED CLAYER TEXTSTYLE CELTYPE
    {kAll, kLast, H}, {kAll, kLast, H},                                                // DIMSTYLE CMLSTYLE
    {3, kLast, BD},                                                                    // PSVPSCALE
    {kAll, kLast, BD3}, {kAll, kLast, BD3}, {kAll, kLast, BD3},                        // INSBASE EXTMIN EXTMAX (paper)
    {kAll, kLast, RD2}, {kAll, kLast, RD2}, {kAll, kLast, BD},                         // LIMMIN LIMMAX ELEVATION
    {kAll, kLast, BD3}, {kAll, kLast, BD3}, {kAll, kLast, BD3}, {kAll, kLast, H},      // UCSORG UCSXDIR UCSYDIR UCSNAME
    {3, kLast, H}, {3, kLast, BS}, {3, kLast, H},                                      // PUCSORTHOREF PUCSORTHOVIEW PUCSBASE
    {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3},  // PUCSORG*
    {kAll, kLast, BD3}, {kAll, kLast, BD3}, {kAll, kLast, BD3},                        // INSBASE EXTMIN EXTMAX (model)
    {kAll, kLast, RD2}, {kAll, kLast, RD2}, {kAll, kLast, BD},                         // LIMMIN LIMMAX ELEVATION
    {kAll, kLast, BD3}, {kAll, kLast, BD3}, {kAll, kLast, BD3}, {kAll, kLast, H},      // UCSORG UCSXDIR UCSYDIR UCSNAME
    {3, kLast, H}, {3, kLast, BS}, {3, kLast, H},                                      // UCSORTHOREF UCSORTHOVIEW UCSBASE
    {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3}, {3, kLast, BD3},  // UCSORG*
    {3, kLast, TV}, {3, kLast, TV},                                                    // DIMPOST DIMAPOST
    {1, 2, B}, {1, 2, B}, {1, 2, B}, {1, 2, B}, {1, 2, B}, {1, 2, B},                  // DIMTOL DIMLIM DIMTIH DIMTOH DIMSE1 DIMSE2
    {1, 2, B}, {1, 2, B}, {1, 2, B}, {1, 2, B}, {1, 2, B},                             // DIMALT DIMTOFL DIMSAH DIMTIX DIMSOXD
    {1, 2, RC}, {1, 2, RC}, {1, 2, B}, {1, 2, B},                                      // DIMALTD DIMZIN DIMSD1 DIMSD2
    {1, 2, RC}, {1, 2, RC}, {1, 2, RC}, {1, 2, B},                                     // DIMTOLJ DIMJUST DIMFIT DIMUPT
    {1, 2, RC}, {1, 2, RC}, {1, 2, RC}, {1, 2, RC},                                    // DIMTZIN DIMALTZ DIMALTTZ DIMTAD
    {1, 2, BS}, {1, 2, BS}, {1, 2, BS}, {1, 2, BS}, {1, 2, BS}, {1, 2, BS},            // DIMUNIT DIMAUNIT DIMDEC DIMTDEC DIMALTU DIMALTTD
    {1, 2, H},                                                                         // DIMTXSTY
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},  // DIMSCALE ASZ EXO DLI EXE
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // DIMRND DIMDLE DIMTP DIMTM
    {3, kLast, B}, {3, kLast, B}, {3, kLast, B}, {3, kLast, B}, {3, kLast, B}, {3, kLast, B},  // DIMTOL ... DIMSE2
    {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS},                                    // DIMTAD DIMZIN DIMAZIN
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // DIMTXT DIMCEN DIMTSZ DIMALTF
    {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD}, {kAll, kLast, BD},        // DIMLFAC DIMTVP DIMTFAC DIMGAP
    {1, 2, TV}, {1, 2, TV}, {1, 2, TV}, {1, 2, TV}, {1, 2, TV},                        // DIMPOST DIMAPOST DIMBLK DIMBLK1 DIMBLK2
    {3, kLast, BD}, {3, kLast, B}, {3, kLast, BS}, {3, kLast, B}, {3, kLast, B},       // DIMALTRND DIMALT DIMALTD DIMTOFL DIMSAH
    {3, kLast, B}, {3, kLast, B},                                                      // DIMTIX DIMSOXD
    {kAll, kLast, BS}, {kAll, kLast, BS}, {kAll, kLast, BS},                           // DIMCLRD DIMCLRE DIMCLRT
    {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS},    // DIMADEC DIMDEC DIMTDEC DIMALTU DIMALTTD
    {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS}, {3, kLast, BS},    // DIMAUNIT DIMFRAC DIMLUNIT DIMDSEP DIMTMOVE
    {3, kLast, BS}, {3, kLast, B}, {3, kLast, B}, {3, kLast, BS}, {3, kLast, BS},      // DIMJUST DIMSD1 DIMSD2 DIMTOLJ DIMTZIN
    {3, kLast, BS}, {3, kLast, BS}, {3, kLast, B}, {3, kLast, BS},                     // DIMALTZ DIMALTTZ DIMUPT DIMATFIT
    {3, kLast, H}, {3, kLast, H}, {3, kLast, H}, {3, kLast, H}, {3, kLast, H},         // DIMTXSTY DIMLDRBLK DIMBLK DIMBLK1 DIMBLK2
    {3, kLast, BS}, {3, kLast, BS},                                                    // DIMLWD DIMLWE
    {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H},  // BLOCK LAYER STYLE LTYPE VIEW controls
    {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H},            // UCS VPORT APPID DIMSTYLE controls
    {kAll, 3, H},                                                                      // VIEWPORT ENTITY HEADER control
    {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H},                              // ACAD_GROUP ACAD_MLINESTYLE NAMED OBJECTS
    {3, kLast, BS}, {3, kLast, BS}, {3, kLast, TV}, {3, kLast, TV},                    // TSTACKALIGN TSTACKSIZE HYPERLINKBASE STYLESHEET
    {3, kLast, H}, {3, kLast, H}, {3, kLast, H},                                       // LAYOUTS PLOTSETTINGS PLOTSTYLES
    {3, kLast, BL}, {3, kLast, BS}, {3, kLast, BS}, {3, kLast, HIF3},                  // flags INSUNITS CEPSNTYPE CPSNID
    {3, kLast, TV}, {3, kLast, TV},                                                    // FINGERPRINTGUID VERSIONGUID
    {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H}, {kAll, kLast, H},  // PAPER/MODEL SPACE, BYLAYER BYBLOCK CONTINUOUS
    {22, 0, 22},                                                                       // end of the table
};

bool Matches(const uint8_t* data, size_t size, size_t at, const uint8_t* pattern, size_t n) {
    return at + n <= size && std::memcmp(data + at, pattern, n) == 0;
}

const uint8_t kPictureStart[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                   0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
// Each byte is the bitwise complement of the byte at the same place in kPictureStart, for example
// 0x1F and 0xE0.
const uint8_t kPictureEnd[16] = {0xE0, 0xDA, 0x92, 0xF8, 0x2B, 0xC9, 0xD7, 0xD7,
                                 0x62, 0xA8, 0x35, 0xC0, 0x62, 0xBB, 0xEF, 0xD4};

// Returns the offset of the first match, at any byte position, or SIZE_MAX when there is none, as
// 0 would be a valid offset. The test i + 16 <= size also copes with data shorter than 16 bytes,
// where size - 16 would wrap.
size_t FindSentinel(const uint8_t* data, size_t size, const uint8_t* s) {
    for (size_t i = 0; i + 16 <= size; ++i)
        if (data[i] == s[0] && std::memcmp(data + i, s, 16) == 0) return i;
    return SIZE_MAX;
}

}  // namespace

CDwgClass::CDwgClass() = default;

// Gives the index into kVersions, 1 to 5, or 0 when the data is shorter than six bytes or starts
// with another text.
uint8_t CDwgClass::GetVersion(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    for (uint8_t code = 1; code < 6; ++code)
        if (std::memcmp(data, kVersions[code], 6) == 0) return code;
    return 0;
}

// Finds the type of the n-th variable, counted from 0, among those present in this version;
// entries for other versions do not use up a number. With n = 10, version 2 gets BS, while version
// 3 skips the two {1, 2} entries there and gets B. Past the end of the list the answer is 22, for
// which ReadVariable consumes nothing.
int CDwgClass::HeaderVarType(uint8_t version, int n) {
    int seen = 0;
    for (const VarEntry& e : kVars) {
        if (e.first == 22) break;
        if ((e.first == kAll || version >= e.first) && version <= e.last) {
            if (seen == n) return e.type;
            ++seen;
        }
    }
    return 22;
}

// Only the pointer is kept, so the caller's buffer must stay alive and unmoved for as long as
// values are read from it.
void CDwgClass::Attach(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = size;
    SetPosition(0);
}

// Bit 0 is the most significant bit of the byte, and bit must be 0 to 7. The byte index is not
// checked here; a read from a position beyond the data returns zero bits instead.
void CDwgClass::SetPosition(size_t byte, int bit) {
    byte_ = byte;
    bit_ = bit;
}

// Moves the cursor n bits on but never past the last bit of the data. From bit 6, n = 3 gives a =
// 9, so the cursor lands on bit 1 of the next byte. At the end it sticks at bit 7 of the last
// byte, and further reads succeed without moving. Loops that read until something ends must
// therefore test for a cursor that no longer moves.
void CDwgClass::bit_advance_position(int n) {
    const int a = bit_ + n;
    if ((size_ > 0 && byte_ < size_ - 1) || a < 8) {
        bit_ = a % 8;
        byte_ += static_cast<size_t>(a / 8);
        if (size_ > 0 && byte_ >= size_) {
            byte_ = size_ - 1;
            bit_ = 7;
        }
    } else {
        byte_ = size_ > 0 ? size_ - 1 : 0;
        bit_ = 7;
    }
}

int CDwgClass::bit_read_B() {
    if (byte_ >= size_) return 0;
    const int v = (data_[byte_] >> (7 - bit_)) & 1;
    bit_advance_position(1);
    return v;
}

int CDwgClass::bit_read_BB() {
    if (byte_ >= size_) return 0;
    int v;
    // Up to bit 6 both bits lie in this byte. At bit 7 the pair straddles two bytes: the last bit
    // here is the high one and the top bit of the next byte the low one, taken as 0 if there is no
    // next byte.
    if (bit_ < 7) {
        v = (data_[byte_] >> (6 - bit_)) & 3;
    } else {
        v = (data_[byte_] & 1) << 1;
        if (byte_ + 1 < size_) v |= data_[byte_ + 1] >> 7;
    }
    bit_advance_position(2);
    return v;
}

uint8_t CDwgClass::bit_read_RC() {
    if (byte_ >= size_) return 0;
    // The shift drops the bits already consumed and the next byte fills the gap. At bit 3 the
    // value is the low five bits of this byte followed by the top three of the next. At bit 0 the
    // second step is skipped, since nothing is missing.
    uint8_t v = static_cast<uint8_t>(data_[byte_] << bit_);
    if (bit_ != 0 && byte_ + 1 < size_) v |= static_cast<uint8_t>(data_[byte_ + 1] >> (8 - bit_));
    bit_advance_position(8);
    return v;
}

// The low byte comes first. It is read in a statement of its own because the operands of | have no
// fixed evaluation order, and both reads move the cursor.
uint16_t CDwgClass::bit_read_RS() {
    const uint8_t lo = bit_read_RC();
    return static_cast<uint16_t>(lo | (bit_read_RC() << 8));
}

uint32_t CDwgClass::bit_read_RL() {
    const uint16_t lo = bit_read_RS();
    return lo | (static_cast<uint32_t>(bit_read_RS()) << 16);
}

// The eight bytes are copied in file order, low byte first, so the result is right on a
// little-endian machine with IEEE doubles.
double CDwgClass::bit_read_RD() {
    uint8_t b[8];
    for (uint8_t& x : b) x = bit_read_RC();
    double d;
    std::memcpy(&d, b, 8);
    return d;
}

// A two-bit code in front saves space for common values: 0 is followed by a full short, 1 by a
// single byte, while 2 and 3 stand for 0 and 256 with nothing after them. The value 5 can thus
// take 10 bits instead of 18.
uint16_t CDwgClass::bit_read_BS() {
    switch (bit_read_BB()) {
    case 0: return bit_read_RS();
    case 1: return bit_read_RC();
    case 2: return 0;
    default: return 256;
    }
}

uint32_t CDwgClass::bit_read_BL() {
    switch (bit_read_BB()) {
    case 0: return bit_read_RL();
    case 1: return bit_read_RC();
    case 2: return 0;
    // Code 3 has no meaning for a long. It is reported and 256 returned, and decoding goes on,
    // since no error reaches the caller.
    default: std::fputs("Error: bit_read_BL: unexpected 2-bit code: '11'\n", stderr); return 256;
    }
}

double CDwgClass::bit_read_BD() {
    switch (bit_read_BB()) {
    case 0: return bit_read_RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: {
        std::fputs("Error: bit_read_BD: unexpected 2-bit code: '11'\n", stderr);
        // With all bits set the double is a NaN, so a bad code can be told from any real value,
        // though not with ==, as a NaN is unequal even to itself.
        const uint64_t all = ~uint64_t{0};
        double d;
        std::memcpy(&d, &all, 8);
        return d;
    }
    }
}

// Signed number of one to four bytes, lowest seven bits first; the top bit says that another byte
// follows. In the final byte 0x40 is the sign, leaving six bits of value. Bytes 0x82 0x24 give 2 +
// (0x24 << 7) = 4610, and 0x44 gives -4. At most 27 bits are gathered, so negating cannot
// overflow. A fourth byte that still asks for more yields 0.
int32_t CDwgClass::bit_read_MC() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = bit_read_RC();
        if (b & 0x80) {
            value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            continue;
        }
        bool negative = false;
        if (b & 0x40) {
            negative = true;
            b &= 0xBF;
        }
        value |= static_cast<uint32_t>(b) << (7 * i);
        return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
    }
    std::fputs("bit_read_MC: error parsing modular char.\n", stderr);
    return 0;
}

// Unsigned counterpart built from one or two shorts of 15 bits each, low part first. 0x8001
// followed by 0x0002 gives 1 + (2 << 15) = 65537. A second short with its top bit set yields 0.
uint32_t CDwgClass::bit_read_MS() {
    uint32_t value = 0;
    for (int i = 0; i < 2; ++i) {
        const uint16_t w = bit_read_RS();
        value |= static_cast<uint32_t>(w & 0x7FFF) << (15 * i);
        if (!(w & 0x8000)) return value;
    }
    std::fputs("bit_read_MS: error parsing modular short.\n", stderr);
    return 0;
}

// The first byte holds the code in its upper half and the number of value bytes in its lower half;
// the value follows with its high byte first. Bytes 0x51 0x33 give code 5, counter 1 and value
// 0x33. On a counter of 5 or more it returns false with the value bytes unread, so the cursor no
// longer stands at a field boundary and the caller has to give up.
bool CDwgClass::bit_read_H(uint8_t& code, uint8_t& counter, uint64_t& value) {
    const uint8_t b = bit_read_RC();
    code = b >> 4;
    counter = b & 0x0F;
    value = 0;
    if (counter >= 5) {
        std::fprintf(stderr, "Error: handle-reference is longer than 4 bytes: %i.%i.%lu\n", code, counter, 0ul);
        counter = 0;
        return false;
    }
    for (int i = 0; i < counter; ++i) value = (value << 8) | bit_read_RC();
    return true;
}

// Checksums start on a whole byte, so the rest of a partly read byte is skipped first. The high
// byte comes first, unlike in bit_read_RS. The value is returned, not compared with anything.
uint16_t CDwgClass::bit_read_CRC() {
    if (bit_ != 0) bit_advance_position(8 - bit_);
    const uint8_t hi = bit_read_RC();
    return static_cast<uint16_t>((hi << 8) | bit_read_RC());
}

std::string CDwgClass::bit_read_TV() {
    const uint16_t length = bit_read_BS();
    std::string text;
    text.reserve(length);
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t c = bit_read_RC();
        // A zero byte becomes '*' and other control characters '~', so the text has no embedded
        // terminator; bytes from 0x80 up are kept in the file's own code page.
        text += c == 0 ? '*' : (c < 0x20 || c == 0x7F) ? '~' : static_cast<char>(c);
        // Without this stop a false length near the end would repeat the last bits up to 65535
        // times.
        if (byte_ >= size_ - 1 && bit_ == 7) break;  // nothing more to read
    }
    return text;
}

// Reads one value of the given type into the member of v that suits it: i for integers, d for
// reals and points, text for strings. For a handle, i receives the byte count. Only a handle can
// fail.
bool CDwgClass::ReadVariable(int type, DwgHeaderValue& v) {
    switch (type) {
    case B: v.i = bit_read_B(); break;
    case RC: v.i = bit_read_RC(); break;
    case BS:
    case 15: v.i = bit_read_BS(); break;
    case BL: v.i = bit_read_BL(); break;
    case BD: v.d[0] = bit_read_BD(); break;
    case H: {
        uint8_t counter = 0;
        if (!bit_read_H(v.handleCode, counter, v.handle)) return false;
        v.i = counter;
        break;
    }
    case TV: v.text = bit_read_TV(); break;
    case RD2:
        v.d[0] = bit_read_RD();
        v.d[1] = bit_read_RD();
        break;
    case BD3:
        for (double& d : v.d) d = bit_read_BD();
        break;
    default: break;
    }
    return true;
}

// Called in the middle of the object map, so it saves the cursor, jumps to the object for its size
// and type, and puts the cursor back for the next map entry. An object whose location is outside
// the file is still recorded, with size and type 0.
void CDwgClass::AddObject(DwgHeader& header, uint32_t location, uint64_t handle) {
    const size_t byte = byte_;
    const int bit = bit_;
    DwgHeader::Object o{0, 0, handle, location};
    if (location < size_) {
        SetPosition(location);
        o.size = bit_read_MS();
        const size_t after = byte_;
        o.type = bit_read_BS();
        // The stored size counts from just behind the size field itself, hence the position taken
        // before the type is read.
        lastObjectEnd_ = after + o.size;
    }
    header.objects.push_back(o);
    SetPosition(byte, bit);
}

// Returns 0 on success, 2 for an impossible locator count, 3 for an address or block outside the
// file, 4 for fewer than three locators, 5 for an unreadable handle and 6 for an oversized map
// section. On failure the header keeps whatever was read up to then.
int CDwgClass::DecodeR13R15(DwgHeader& header) {
    SetPosition(19);
    header.codePage = bit_read_RS();
    const uint32_t count = bit_read_RL();
    // The locators start at byte 25 (19 + 2 + 4) and take 9 bytes each, so six of them need 79
    // bytes. Dividing the space left, rather than multiplying count, cannot overflow, and the size
    // test comes first so that the subtraction cannot wrap.
    if (size_ < 25 || count > (size_ - 25) / 9) return 2;
    for (uint32_t i = 0; i < count; ++i) {
        DwgHeader::Locator l;
        l.number = bit_read_RC();
        l.address = bit_read_RL();
        l.size = bit_read_RL();
        // Every section a locator names must lie in the file.
        if (l.address >= size_ || l.size > size_ - l.address) return 3;
        header.locators.push_back(l);
    }
    if (count == 6) {
        const uint32_t at = header.locators[5].address;
        if (size_ - at < 123) return 3;
        header.sixthLocatorBlock.assign(data_ + at, data_ + at + 123);
    }
    const size_t start = FindSentinel(data_, size_, kPictureStart);
    if (start != SIZE_MAX) {
        const size_t end = FindSentinel(data_, size_, kPictureEnd);
        // The picture is what lies between the two markers, without them. If either is absent or
        // they are out of order the picture stays as it was, and this is no error.
        if (end != SIZE_MAX && end >= start + 16) header.picture.assign(data_ + start + 16, data_ + end);
    }
    // The first three locators are needed below: header variables, classes and object map. They
    // are picked by position in the table, not by their number.
    if (count < 3) return 4;

    // Header variables.
    SetPosition(static_cast<size_t>(header.locators[0].address) + 16);
    if (byte_ >= size_) return 3;
    // The section's length is read only to get past it; the variable table decides how much is
    // read.
    bit_read_RL();
    int64_t previousShort = 0;
    for (int n = 0; n < DwgHeader::kVariables; ++n) {
        const int type = HeaderVarType(header.version, n);
        DwgHeaderValue& v = header.variables[static_cast<size_t>(n)];
        // Clears what an earlier use of the same header may have left, so variables that this
        // version does not store hold defaults.
        v = DwgHeaderValue{};
        if (type == HIF3) {
            // This handle is in the stream only if the last BS value before it was 3. Reading it
            // otherwise, or leaving it out when present, would put each later variable at the
            // wrong bit.
            if (previousShort == 3 && !ReadVariable(H, v)) return 5;
            continue;
        }
        if (!ReadVariable(type, v)) return 5;
        if (type == BS) previousShort = v.i;
    }
    bit_read_CRC();

    // Classes.
    SetPosition(static_cast<size_t>(header.locators[1].address) + 16);
    if (byte_ >= size_) return 3;
    const uint32_t classSize = bit_read_RL();
    // Capping the stored length at the file size keeps a false length from carrying the end beyond
    // what the sum can hold.
    const size_t classEnd = byte_ + std::min<uint64_t>(classSize, size_);
    while (byte_ + 1 < classEnd && byte_ + 1 < size_) {
        const size_t before = byte_;
        const int beforeBit = bit_;
        DwgHeader::Class c;
        c.number = bit_read_BS();
        c.version = bit_read_BS();
        c.application = bit_read_TV();
        c.name = bit_read_TV();
        c.dxfName = bit_read_TV();
        c.zombie = bit_read_B();
        c.itemClassId = bit_read_BS();
        // The number of this class is noted for later use; if the name occurs twice, the last one
        // counts.
        if (c.dxfName == "LAYOUT") header.layoutClass = c.number;
        header.classes.push_back(std::move(c));
        if (byte_ == before && bit_ == beforeBit) break;  // stuck at the end of the data
    }
    bit_read_CRC();
    bit_advance_position(16 * 8);
    bit_read_RL();

    // Object map.
    const DwgHeader::Locator& map = header.locators[2];
    const size_t mapEnd = static_cast<size_t>(map.address) + map.size;
    // The map is reached by its own address, so where the class loop stopped has no influence on
    // it.
    SetPosition(map.address);
    uint32_t largest = 0, smallest = UINT32_MAX;
    for (;;) {
        const size_t sectionStart = byte_;
        const uint8_t hi = bit_read_RC();
        // The section length has its high byte first, so bit_read_RS would swap it. It includes
        // these two bytes but not the checksum behind the section, which is why sectionStart is
        // taken before them.
        const uint32_t sectionSize = static_cast<uint32_t>(hi << 8 | bit_read_RC());
        if (sectionSize > 2034) {
            std::fputs("Error: Object-map section size greater than 2034!", stderr);
            return 6;
        }
        // Entries store differences, and the sums start again at 0 in each section. Pairs (1, 100)
        // and (2, -30) mean handle 1 at 100 and handle 3 at 70. Locations may go down, so the sum
        // must be signed.
        int64_t handle = 0, location = 0;
        bool stop = false;
        while (byte_ - sectionStart < sectionSize) {
            const size_t before = byte_;
            const int beforeBit = bit_;
            const int32_t dh = bit_read_MC();
            const int32_t dl = bit_read_MC();
            // Two reads that leave the cursor in place mean that the data has run out; the loop
            // would otherwise add objects forever.
            if (byte_ == before && bit_ == beforeBit) {
                stop = true;
                break;
            }
            handle += dh;
            location += dl;
            const uint32_t loc = static_cast<uint32_t>(location);
            largest = std::max(largest, loc);
            smallest = std::min(smallest, loc);
            AddObject(header, loc, static_cast<uint64_t>(handle));
        }
        bit_read_CRC();
        // A section of length 2 holds no entries and closes the map. The other tests end the loop
        // when the locator's range or the file is used up.
        if (stop || byte_ >= mapEnd || sectionSize < 3 || byte_ + 1 >= size_) break;
    }
    if (!header.objects.empty() && largest < size_) {
        SetPosition(largest);
        const uint32_t size = bit_read_MS();
        if (trace) std::printf("    OBJEKTARO (end): %8X\n", largest + size + 2);
    }
    return 0;
}

// Codes 4 and 5 are recognised but not decoded: they return 1 like an unknown version, without a
// message, and header.version still tells which it was.
int CDwgClass::Decode(const uint8_t* data, size_t size, DwgHeader& header) {
    data_ = data;
    size_ = size;
    SetPosition(0);
    header.version = GetVersion(data, size);
    if (header.version == 0) {
        char text[7] = {};
        if (size > 0) std::memcpy(text, data, std::min<size_t>(size, 6));
        std::fprintf(stderr, "Invalid or unimplemented version code!This file's version code is: %s\n", text);
        return 1;
    }
    if (header.version >= 4) return 1;
    return DecodeR13R15(header);
}

FileFormatResult CDwgClass::ReadFile(const std::string& path, DwgHeader& header) {
    std::vector<uint8_t> file;
    if (fmt::ReadWholeFile(path, file) != fmt::kOk) return fmt::kOpenFailed;
    const int rc = Decode(file.data(), file.size(), header);
    // The buffer is freed on return, so the reader lets go of it; with size 0 later reads give
    // zeros rather than touch freed memory. The results are copies in the header and remain valid.
    data_ = nullptr;
    size_ = 0;
    return rc == 0 ? fmt::kOk : fmt::kOpenFailed;
}

// Leaves the surface slot untouched; the result is the new header_, which replaces any earlier one
// and may be partly filled if reading fails. Exceptions, such as running out of memory, become
// kReadFailed, and both ways out end the progress display.
FileFormatResult CFormat_DWG::Load(CSurfaceData**, const std::string& path, const FormatLoadArgs&) {
    try {
        auto reader = std::make_unique<CDwgClass>();
        header_ = std::make_unique<DwgHeader>();
        progress_.Begin();
        const FileFormatResult rc = reader->ReadFile(path, *header_);
        progress_.End();
        return rc;
    } catch (...) {
        progress_.End();
        return fmt::kReadFailed;
    }
}
