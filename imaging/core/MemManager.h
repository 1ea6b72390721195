#pragma once
// Row store of a raster or colour plane: rows in memory, or in a swap file
// "<n>.tmp" under the program's tmp/ folder that is mapped into memory.
//
// Every row pointer stays valid until the store changes mode or is destroyed,
// in both modes. Each row is followed by readable slack, so reading one pixel
// past the width (and the last row's slack) stays inside the allocation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CMemManager {
public:
    enum Mode : uint8_t { kAuto = 0, kMemory = 1, kSwap = 2 };

    // mode 0 automatic (memory, else swap file), 1 memory, 2 swap file.
    CMemManager(uint8_t mode, int rowBytes, uint32_t lastRow);
    ~CMemManager();
    CMemManager(const CMemManager&) = delete;
    CMemManager& operator=(const CMemManager&) = delete;

    // False when the rows could be made neither in memory nor in a swap file.
    bool IsValid() const { return rows_ != nullptr; }

    uint8_t* Row(int y) const { return rows_[y]; }
    uint8_t* Pixel(int x, int y) const { return rows_[y] + 4 * static_cast<ptrdiff_t>(x); }
    uint8_t* ByteRow(int y) const { return rows_[y]; }
    uint8_t* Byte(int x, int y) const { return rows_[y] + x; }

    // 1 when the switch was made, 0 when already in that mode or it failed.
    int SwitchToMemory();
    int SwitchToSwapFile();

    uint8_t GetMode() const { return mode_; }
    int GetRowBytes() const { return rowBytes_; }
    uint32_t GetLastRow() const { return lastRow_; }
    size_t RowCount() const { return static_cast<size_t>(lastRow_) + 1; }
    const std::string& GetSwapFileName() const { return swapName_; }

    // Bytes of slack after every row in memory mode.
    static constexpr size_t kRowSlack = 16;

private:
    int AllocateRows();   // 1, or 0x20000 when memory is short
    void FreeRows();
    int CreateSwapFile(bool fromMemory);  // 1 on success, 0 or 0x20000 on failure
    int MapSwapFile();
    void ReadSwapFile(uint8_t* const* dest);
    int CloseSwapFile();
    int OpenNewSwapFile();  // chooses the name and creates the file; -1 on failure

    uint8_t mode_ = kMemory;
    int rowBytes_ = 0;
    uint32_t lastRow_ = 0;
    std::string swapName_;

    std::unique_ptr<uint8_t*[]> table_;  // row pointers of the current mode
    uint8_t** rows_ = nullptr;           // table_.get() once the rows exist
    uint8_t* block_ = nullptr;           // memory mode: all rows, each with slack
    int fd_ = -1;                        // swap mode
    void* map_ = nullptr;
    size_t mapLength_ = 0;
};
