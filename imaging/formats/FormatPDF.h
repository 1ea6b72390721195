#pragma once
// PDF 1.3 writer: every page shows raster images stored as JPEG objects.
// Calling order: SetDpi, SetPaper, SetTitle, WriteHeader; per page WriteImage,
// WritePage, DrawImage, EndStream; then WritePages. The file appears at its
// path only when WritePages succeeded.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "imaging/formats/FormatIO.h"

class CSurfaceData;

// The object table: numbers the indirect objects, remembers where each begins
// and writes every line of the file.
class CFormat_PDFObj {
public:
    explicit CFormat_PDFObj(FILE* out) : out_(out) {}

    // n = 0 takes the highest number + 1.
    uint32_t BeginObject(uint32_t n = 0);
    void WriteLine(const std::string& text);
    void WriteRaw(const void* data, size_t size);
    void EndObject();
    void ReserveNumber(uint32_t n);
    uint32_t GetMaxNumber() const { return max_; }
    void WriteXrefEntries();
    long Offset() const;
    bool Failed() const { return failed_; }

private:
    FILE* out_;
    uint32_t max_ = 0;
    std::vector<long> offsets_{0};  // indexed by object number; grows as needed
    bool failed_ = false;
};

class CFormat_PDF {
public:
    // A null path writes "temp.pdf" in the current folder.
    explicit CFormat_PDF(const char* path);
    ~CFormat_PDF();
    CFormat_PDF(const CFormat_PDF&) = delete;
    CFormat_PDF& operator=(const CFormat_PDF&) = delete;

    void SetDpi(uint16_t dpi);
    // Kinds 0 A4, 1 A3, 2 A5, 10 Letter, 11 8.5 x 12 in, 20 10 x 15 cm, 21 13 x 18 cm;
    // any other kind takes width and height in page units.
    void SetPaper(uint8_t kind, float width, float height);
    void SetTitle(const std::string& title);

    int WriteHeader();
    // The image's resource name ("Img1", ...), or "" when it could not be encoded.
    std::string WriteImage(CSurfaceData* surface);
    int WritePage();
    // x, y: top-left corner in page units, y measured down from the top edge.
    int DrawImage(const std::string& name, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    int EndStream();
    // Writes the page tree, cross-references and trailer and completes the file: 1, or 0 on any failure.
    int WritePages();

    float PageWidth() const { return pageWidth_; }
    float PageHeight() const { return pageHeight_; }
    int PageCount() const { return pages_; }
    // False when the file could not be created.
    bool IsOpen() const { return table_ != nullptr; }

private:
    bool Usable() const { return table_ && !failed_ && !done_; }

    std::unique_ptr<CFormat_PDFObj> table_;
    long streamMark_ = 0;
    std::string pageRefs_;
    std::string imageRefs_;
    int images_ = 0;
    int pages_ = 0;
    uint8_t paper_ = 0;
    float pageWidth_ = 0;
    float pageHeight_ = 0;
    uint16_t dpi_ = 72;
    std::string title_;
    fmt::OutputFile file_;
    bool failed_ = false;
    bool done_ = false;
};
