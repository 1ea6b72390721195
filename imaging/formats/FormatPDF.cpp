/*
 * Writes a PDF front to back without seeking: CFormat_PDF composes dictionaries and page contents,
 * and CFormat_PDFObj puts them in the file and notes the offset where each object starts. Objects
 * 1 to 4 have fixed numbers (info, catalog, page tree, resources); images, pages and stream
 * lengths take the numbers after them. References to pages and images gather in two strings,
 * because the tree and the resources can be written only at the end. A failure is sticky: later
 * writing calls return at once and WritePages never commits.
 */
#include "imaging/formats/FormatPDF.h"

#include <cstdarg>
#include <ctime>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatJPG.h"

namespace {

std::string Format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    // vsnprintf returns the length the whole text needs, so anything longer is cut to 511
    // characters. The title and the reference lists are joined as strings instead.
    const int n = std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

// PDF string syntax: parentheses and backslashes are escaped.
std::string EscapeText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

struct PaperSize {
    uint8_t kind;
    float width;
    float height;
};
constexpr PaperSize kPapers[] = {{0, 8.268f, 11.693f},  {1, 11.693f, 16.535f}, {2, 5.8465f, 8.268f},
                                 {10, 8.5f, 11.0f},     {11, 8.5f, 12.0f},     {20, 3.937f, 5.907f},
                                 {21, 5.117f, 7.087f}};

}  // namespace

uint32_t CFormat_PDFObj::BeginObject(uint32_t n) {
    if (n == 0) n = max_ + 1;
    if (n > max_) max_ = n;
    if (offsets_.size() <= n) offsets_.resize(n + 1, 0);
    // Taken before the header line, because a cross-reference entry must point at the first digit
    // of the object's number.
    offsets_[n] = Offset();
    WriteLine(Format("%u 0 obj", n));
    return n;
}

void CFormat_PDFObj::WriteRaw(const void* data, size_t size) {
    if (size && std::fwrite(data, 1, size, out_) != size) failed_ = true;
}

void CFormat_PDFObj::WriteLine(const std::string& text) {
    WriteRaw(text.data(), text.size());
    WriteRaw("\n", 1);
}

void CFormat_PDFObj::EndObject() { WriteLine("endobj"); }

void CFormat_PDFObj::ReserveNumber(uint32_t n) {
    if (n > max_) max_ = n;
}

// Must run after the last BeginObject. The format fixes each entry at 20 bytes: 10 digits, space,
// 5 digits, space, n, space and the line feed from WriteLine.
void CFormat_PDFObj::WriteXrefEntries() {
    for (uint32_t n = 1; n <= max_; ++n)
        WriteLine(Format("%010ld 00000 n ", n < offsets_.size() ? offsets_[n] : 0L));
}

long CFormat_PDFObj::Offset() const { return std::ftell(out_); }

CFormat_PDF::CFormat_PDF(const char* path) {
    // When opening fails, table_ stays null and Usable() makes the writing methods refuse.
    if (file_.Open(path ? path : "temp.pdf")) table_ = std::make_unique<CFormat_PDFObj>(file_.File());
    SetPaper(0, 0, 0);
}

CFormat_PDF::~CFormat_PDF() = default;  // an unfinished file is discarded

void CFormat_PDF::SetDpi(uint16_t dpi) {
    dpi_ = dpi;
    // Recomputes a listed paper for the new dpi. A custom size becomes 0 x 0 here, so SetPaper has
    // to follow.
    SetPaper(paper_, 0, 0);
}

void CFormat_PDF::SetPaper(uint8_t kind, float width, float height) {
    paper_ = kind;
    pageWidth_ = width;
    pageHeight_ = height;
    for (const PaperSize& p : kPapers) {
        if (p.kind == kind) {
            // The table is in inches: A4 at 72 dpi gives 72 x 8.268 = 595.3 by 72 x 11.693 =
            // 841.9.
            pageWidth_ = static_cast<float>(dpi_) * p.width;
            pageHeight_ = static_cast<float>(dpi_) * p.height;
        }
    }
}

void CFormat_PDF::SetTitle(const std::string& title) { title_ = title.substr(0, 511); }

int CFormat_PDF::WriteHeader() {
    if (!Usable()) return 0;
    CFormat_PDFObj& t = *table_;
    t.WriteLine("%PDF-1.3");
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Minutes east of UTC; the sign is printed apart, so -12600 s becomes -210 and then -03'30'.
    const long off = tm.tm_gmtoff / 60;
    const std::string date = Format("%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", tm.tm_year + 1900, tm.tm_mon + 1,
                                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+',
                                    std::labs(off) / 60, std::labs(off) % 60);
    t.BeginObject(1);
    t.WriteLine("<<\r/Title (" + EscapeText(title_) + ")\r/Author (-)\r/Creator (MIRELO)\r" +
                "/Producer (VELMAR SOFTWARE)\r/CreationDate (D:" + date + ")\r>>");
    t.EndObject();
    t.BeginObject(2);
    t.WriteLine(
        "<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r/PageMode /UseNone\r/Lang (it)\r"
        "/ViewerPreferences << /HideToolbar false /DisplayDocTitle true /HideWindowUI false >>\r>>");
    t.EndObject();
    // The page tree and the resources are written last but already referred to by number;
    // reserving 3 and 4 makes 5 the first free one.
    t.ReserveNumber(3);
    t.ReserveNumber(4);
    if (t.Failed()) failed_ = true;
    return failed_ ? 0 : 1;
}

std::string CFormat_PDF::WriteImage(CSurfaceData* surface) {
    if (!Usable() || !surface) {
        failed_ = true;
        return {};
    }
    CFormat_JPG jpeg;
    std::unique_ptr<uint8_t[]> block;
    uint32_t length = 0;
    CSurfaceData* slot = surface;
    if (jpeg.SaveToMemory(&slot, block, length) != fmt::kOk || length == 0) {
        failed_ = true;
        return {};
    }
    CFormat_PDFObj& t = *table_;
    // The dictionary promises the length in object i + 1, so no other object may begin before the
    // one that holds it.
    const uint32_t i = t.BeginObject();
    ++images_;
    const std::string name = Format("Img%d", images_);
    t.WriteLine("<<\r/Type /XObject\r/Subtype /Image\r/Filter /DCTDecode\r/Name /" + name + "\r" +
                Format("/Width %d \r/Height %d \r", surface->width, surface->height) +
                "\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r" + Format("/Length %u 0 R\r", i + 1));
    // "stream" ends with CR LF: a lone CR there is not valid PDF.
    static const char kOpen[] = "\r>>\rstream\r\n";
    t.WriteRaw(kOpen, sizeof kOpen - 1);
    t.WriteRaw(block.get(), length);
    t.WriteLine("\rendstream");
    t.EndObject();
    t.BeginObject();
    t.WriteLine(Format("%u", length));
    t.EndObject();
    imageRefs_ += Format("/Img%d %u 0 R ", images_, i);
    if (t.Failed()) failed_ = true;
    return failed_ ? std::string() : name;
}

int CFormat_PDF::WritePage() {
    if (!Usable()) return 0;
    CFormat_PDFObj& t = *table_;
    ++pages_;
    // A page uses three numbers in a row: p for itself, p + 1 for its content stream, p + 2 for
    // the stream's length. EndStream takes p + 2 simply as the next free number, so WriteImage
    // must not come between WritePage and EndStream.
    const uint32_t p = t.BeginObject();
    t.WriteLine(Format("<<\r/Type /Page\r/Parent 3 0 R\r/Contents %u 0 R\r>>", p + 1));
    t.EndObject();
    pageRefs_ += Format("%u 0 R ", p);
    t.BeginObject(p + 1);
    t.WriteLine(Format("<<\r /Length %u 0 R\r >>\rstream", p + 2));
    streamMark_ = t.Offset();
    if (t.Failed()) failed_ = true;
    return failed_ ? 0 : 1;
}

int CFormat_PDF::DrawImage(const std::string& name, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    if (!Usable()) return 0;
    const uint32_t bottom = y + height;
    // PDF measures upwards from the bottom edge. On A4 at 72 dpi, y = 100 and height = 200 give
    // 841.9 - 300 = 541.9 for the image's lower edge.
    const float ty = pageHeight_ - static_cast<float>(bottom);
    table_->WriteLine(Format("q\r%f  0 0 %f %f %f cm\r/", static_cast<double>(static_cast<float>(width)),
                             static_cast<double>(static_cast<float>(height)),
                             static_cast<double>(static_cast<float>(x)), static_cast<double>(ty)) +
                      name + " Do\rQ");
    if (table_->Failed()) failed_ = true;
    return failed_ ? 0 : 1;
}

int CFormat_PDF::EndStream() {
    if (!Usable()) return 0;
    CFormat_PDFObj& t = *table_;
    // Measured before the keyword is written, so it covers just what was drawn since WritePage.
    const long length = t.Offset() - streamMark_;
    t.WriteLine("endstream");
    t.EndObject();
    t.BeginObject();
    t.WriteLine(Format("%ld", length));
    t.EndObject();
    if (t.Failed()) failed_ = true;
    return failed_ ? 0 : 1;
}

int CFormat_PDF::WritePages() {
    if (!Usable()) return 0;
    CFormat_PDFObj& t = *table_;
    // The pages inherit these resources and one page size from the tree. The size in force now
    // applies to them all, while DrawImage used the size at its own call.
    t.BeginObject(4);
    t.WriteLine("<<\r/ProcSet [/PDF /Text  /ImageB /ImageC /ImageI ]\r/XObject <<\r" + imageRefs_ + ">>\r>>");
    t.EndObject();
    t.BeginObject(3);
    t.WriteLine("<<\r/Type /Pages \r" + Format("/Count %d \r", pages_) +
                Format("/MediaBox [0 0 %f %f ]\r", static_cast<double>(pageWidth_), static_cast<double>(pageHeight_)) +
                Format("/CropBox [0 0 %f %f ]\r", static_cast<double>(pageWidth_), static_cast<double>(pageHeight_)) +
                "/Kids [" + pageRefs_ + " ]\r/Resources 4 0 R\r>>");
    t.EndObject();
    const long xref = t.Offset();
    t.WriteLine("xref");
    t.WriteLine(Format("0 %u", t.GetMaxNumber() + 1));
    t.WriteLine("0000000000 65535 f ");
    t.WriteXrefEntries();
    t.WriteLine("trailer\r<<\r" + Format("/Size %u\r", t.GetMaxNumber() + 1) + "/Info 1 0 R \r/Root 2 0 R \r>>");
    t.WriteLine(Format("startxref\r %ld", xref));
    t.WriteLine("%%EOF\r");
    // Set even when the commit fails, so nothing can be added after the trailer.
    done_ = true;
    if (t.Failed()) failed_ = true;
    if (!file_.Commit(!failed_)) failed_ = true;
    return failed_ ? 0 : 1;
}
