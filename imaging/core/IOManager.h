/*
 * Declares one stream interface with two implementations, so that code reading or writing bytes
 * need not know whether a file or memory lies behind it. Items are counted as in fread and fwrite,
 * and one position serves both reading and writing. Each implementation closes itself on
 * destruction, releasing only what it owns.
 */
#pragma once
// Byte streams of the codecs: a buffered file or a growable memory block.
#include <cstddef>
#include <cstdint>
#include <cstdio>

class CIOManager {
public:
    virtual ~CIOManager() = default;
    virtual int Close() = 0;
    virtual size_t Read(void* dest, size_t itemSize, size_t count) = 0;
    virtual size_t Write(const void* src, size_t itemSize, size_t count) = 0;
    virtual bool Seek(int32_t offset, int origin) = 0;  // origin 0 start, 1 current, 2 end
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual int Error() = 0;
    // The default sends the byte through Write; both streams below replace it with a direct
    // version.
    virtual bool PutC(uint8_t byte);
    virtual int GetC() = 0;
    virtual char* GetS(char* buffer, int size) = 0;
    virtual int Scanf(const char* format, void* target) = 0;
};

class CIOManagerFile : public CIOManager {
public:
    // A FILE passed in is taken over: Close or the destructor will fclose it, so the caller must
    // not.
    explicit CIOManagerFile(FILE* file = nullptr);
    ~CIOManagerFile() override;

    bool Open(const char* path, const char* mode);
    // Still owned by the stream; null while nothing is open.
    FILE* GetFile() const { return file_; }

    int Close() override;
    size_t Read(void* dest, size_t itemSize, size_t count) override;
    size_t Write(const void* src, size_t itemSize, size_t count) override;
    bool Seek(int32_t offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    int Error() override;
    bool PutC(uint8_t byte) override;
    int GetC() override;
    char* GetS(char* buffer, int size) override;
    int Scanf(const char* format, void* target) override;

private:
    FILE* file_;
    uint8_t owns_;
};

class CIOManagerMem : public CIOManager {
public:
    // With a block: reads it (not owned). Without: an owned block of size bytes.
    CIOManagerMem(uint8_t* block = nullptr, int32_t size = 0);
    ~CIOManagerMem() override;

    int Open();
    // The block; with giveUp the caller owns it afterwards (release with free).
    uint8_t* Detach(bool giveUp);
    // Valid only until a write grows the block or Close frees it.
    uint8_t* Data() const { return block_; }
    uint32_t Capacity() const { return capacity_; }

    int Close() override;
    size_t Read(void* dest, size_t itemSize, size_t count) override;
    size_t Write(const void* src, size_t itemSize, size_t count) override;
    bool Seek(int32_t offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    int Error() override;
    bool PutC(uint8_t byte) override;
    int GetC() override;
    char* GetS(char* buffer, int size) override;
    int Scanf(const char* format, void* target) override;

private:
    // Raises the capacity to hold at least the needed bytes; on failure the old block and its
    // contents stay usable.
    bool Grow(uint64_t needed);

    uint8_t* block_ = nullptr;
    // Bytes that count as content; reading ends here, though the capacity may be larger.
    int32_t length_ = 0;
    // 1 when Close must free the block; 0 for a caller's block or one given up by Detach.
    uint8_t owns_ = 0;
    // May lie beyond length_ after a Seek, but is never negative.
    int32_t position_ = 0;
    uint32_t capacity_ = 0;
};
