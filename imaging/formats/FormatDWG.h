#pragma once
// Header reader of drawing files R13 to R2000 ("AC1012", "AC1014", "AC1015"):
// version, section locators, preview picture, header variables, classes and
// the object map. No surface is made.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

struct DwgHeaderValue {
    std::array<double, 3> d{};  // doubles (one, two or three)
    int64_t i = 0;              // bit, short, long
    uint64_t handle = 0;
    uint8_t handleCode = 0;
    std::string text;
};

struct DwgHeader {
    struct Locator {
        uint8_t number;
        uint32_t address;
        uint32_t size;
    };
    struct Class {
        int number, version;
        std::string application, name, dxfName;
        int zombie, itemClassId;
    };
    struct Object {
        uint32_t size;
        int type;
        uint64_t handle;
        uint32_t location;
    };
    static constexpr int kVariables = 297;

    uint8_t version = 0;  // 0 unknown, 1 R13, 2 R14, 3 R2000, 4 R2004, 5 R2007
    uint16_t codePage = 0;
    std::vector<Locator> locators;
    std::vector<uint8_t> sixthLocatorBlock;  // 123 bytes when there are exactly 6 locators
    std::vector<uint8_t> picture;
    std::vector<DwgHeaderValue> variables = std::vector<DwgHeaderValue>(kVariables);
    std::vector<Class> classes;
    int layoutClass = -1;
    std::vector<Object> objects;
};

// Reader of the drawing format's bit-packed data over a file held in memory.
class CDwgClass {
public:
    CDwgClass();

    // 1 on success, 0x10002 when the file cannot be read or decoded.
    FileFormatResult ReadFile(const std::string& path, DwgHeader& header);
    // 0 on success, non-zero when refused or damaged.
    int Decode(const uint8_t* data, size_t size, DwgHeader& header);
    static uint8_t GetVersion(const uint8_t* data, size_t size);
    static int HeaderVarType(uint8_t version, int n);

    // Reads from a block the caller keeps alive.
    void Attach(const uint8_t* data, size_t size);
    // Bit position: byte index and bit index (0 is the most significant bit).
    void SetPosition(size_t byte, int bit = 0);
    size_t Byte() const { return byte_; }
    int Bit() const { return bit_; }
    void bit_advance_position(int n);
    int bit_read_B();
    int bit_read_BB();
    uint8_t bit_read_RC();
    uint16_t bit_read_RS();
    uint32_t bit_read_RL();
    double bit_read_RD();
    uint16_t bit_read_BS();
    uint32_t bit_read_BL();
    double bit_read_BD();
    int32_t bit_read_MC();
    uint32_t bit_read_MS();
    // false for a counter of 5 or more.
    bool bit_read_H(uint8_t& code, uint8_t& counter, uint64_t& value);
    uint16_t bit_read_CRC();
    std::string bit_read_TV();

    int trace = 1;

private:
    int DecodeR13R15(DwgHeader& header);
    void AddObject(DwgHeader& header, uint32_t location, uint64_t handle);
    bool ReadVariable(int type, DwgHeaderValue& v);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t byte_ = 0;
    int bit_ = 0;
    size_t lastObjectEnd_ = 0;
};

class CFormat_DWG : public CFormatCodec {
public:
    CFormat_DWG() = default;
    // The slot is never written; the decoded header stays in the object.
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override;
    const DwgHeader* Header() const { return header_.get(); }

private:
    std::unique_ptr<DwgHeader> header_;
};
