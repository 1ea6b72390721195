/*
 * Drives the PDF writer from header to trailer and checks the result in two ways: against the
 * expected objects, offsets and page boxes in the raw bytes, and through pdfinfo, qpdf and
 * pdfimages where these are installed. WritePdf holds the call order for a file with pictures:
 * settings, header, then for each page the image, the page, the drawing and the end of the stream,
 * and last WritePages. The later tests call the writer directly to vary the paper or to stop or
 * fail part way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "imaging/formats/FormatPDF.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::TempPath;

namespace {

// The value of a "Key: value" line of pdfinfo.
std::string Field(const std::string& info, const std::string& key) {
    // The leading newline ties the match to the start of a line, so a key is not found inside
    // another value; the rfind at position 0 covers a key on the very first line. An absent key
    // gives an empty string.
    const size_t at = info.find("\n" + key + ":");
    const size_t start = at == std::string::npos ? (info.rfind(key + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (start == std::string::npos) return {};
    size_t v = info.find_first_not_of(' ', start + key.size() + 1);
    const size_t end = info.find('\n', v);
    return info.substr(v, end - v);
}

std::string ReadText(const std::string& path) {
    const auto b = fmttest::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Writes pages of the given sizes with the default A4 page at 72 dpi.
bool WritePdf(const std::string& path, const std::vector<std::pair<int, int>>& pages, const std::string& title = "") {
    CFormat_PDF pdf(path.c_str());
    pdf.SetDpi(72);
    pdf.SetPaper(0, 0, 0);
    pdf.SetTitle(title);
    if (pdf.WriteHeader() != 1) return false;
    for (auto [w, h] : pages) {
        auto s = fmttest::Pattern(w, h);
        const std::string name = pdf.WriteImage(s.get());
        if (name.empty()) return false;
        pdf.WritePage();
        pdf.DrawImage(name, 0, 0, 595, 842);
        pdf.EndStream();
    }
    return pdf.WritePages() == 1;
}

}  // namespace

TEST(PdfWrite, OnePageLayout) {
    const std::string path = TempPath("one.pdf");
    ASSERT_TRUE(WritePdf(path, {{20, 10}}));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.rfind("%PDF-1.3\n", 0), 0u);
    // One page takes objects 1 to 9. The table has ten entries because entry 0, the free one, is
    // counted too, hence /Size 10 although there is no object 10.
    for (int n = 1; n <= 9; ++n) EXPECT_NE(text.find("\n" + std::to_string(n) + " 0 obj\n"), std::string::npos) << n;
    EXPECT_EQ(text.find("\n10 0 obj"), std::string::npos);
    EXPECT_NE(text.find("/Size 10\r"), std::string::npos);
    EXPECT_NE(text.find("xref\n0 10\n0000000000 65535 f \n"), std::string::npos);
    EXPECT_NE(text.find("/MediaBox [0 0 595.295959 841.895996 ]"), std::string::npos);
    EXPECT_NE(text.find("/Kids [7 0 R  ]"), std::string::npos);
    EXPECT_NE(text.find("/Creator (MIRELO)"), std::string::npos);
    // PDF measures y from the bottom of the page, so a picture of height 842 placed at the top
    // starts at 841.896 - 842 = -0.104, which float arithmetic turns into -0.104004.
    EXPECT_NE(text.find("q\r595.000000  0 0 842.000000 0.000000 -0.104004 cm\r/Img1 Do\rQ\n"), std::string::npos);
    EXPECT_NE(text.find("stream\r\n\xFF\xD8"), std::string::npos);

    // Every cross-reference entry is 20 bytes and points at its "n 0 obj" line.
    const size_t xref = text.rfind("xref\n");
    // The pattern is tied to the end of the text, so bytes after the %%EOF line fail it. The match
    // keeps iterators into text, which therefore has to outlive it.
    const std::smatch m = [&] {
        std::smatch r;
        static const std::regex re("startxref\r (\\d+)\n%%EOF\r\n$");
        std::regex_search(text, r, re);
        return r;
    }();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(std::stoul(m[1].str()), xref);
    const size_t entries = text.find("0000000000 65535 f \n", xref);
    for (int n = 1; n <= 9; ++n) {
        // Entry n starts 20 * n bytes after the free entry, so entry 3 is at entries + 60. Its
        // fixed tail is asserted before stoul reads the ten digits in front.
        const std::string entry = text.substr(entries + 20 * static_cast<size_t>(n), 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n") << n;
        const size_t off = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(text.compare(off, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
    }
}

TEST(PdfWrite, OutsideToolsAcceptIt) {
    if (!fmttest::HasTool("pdfinfo") || !fmttest::HasTool("qpdf") || !fmttest::HasTool("pdfimages"))
        GTEST_SKIP() << "poppler-utils or qpdf missing";
    const std::string path = TempPath("tools.pdf");
    // More pages than the 199-entry object table of old held.
    std::vector<std::pair<int, int>> pages;
    // Widths run from 10 to 54 without repeating, so an image listed on the wrong page shows up as
    // a wrong width.
    for (int i = 0; i < 45; ++i) pages.push_back({10 + i, 7 + i % 5});
    ASSERT_TRUE(WritePdf(path, pages, "My (best) \\ work"));
    const std::string info = fmttest::Run("pdfinfo '" + path + "' 2>&1");
    EXPECT_EQ(Field(info, "Pages"), "45") << info;
    EXPECT_EQ(Field(info, "PDF version"), "1.3") << info;
    EXPECT_EQ(Field(info, "Creator"), "MIRELO") << info;
    EXPECT_EQ(Field(info, "Producer"), "VELMAR SOFTWARE") << info;
    EXPECT_EQ(Field(info, "Title"), "My (best) \\ work") << info;
    int status = 0;
    const std::string check = fmttest::Run("qpdf --check '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::string list = fmttest::Run("pdfimages -list '" + path + "' 2>&1");
    std::istringstream in(list);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    for (size_t i = 0; i < pages.size(); ++i) {
        ASSERT_TRUE(std::getline(in, line));
        std::istringstream f(line);
        int page, num, w, h;
        std::string type;
        f >> page >> num >> type >> w >> h;
        EXPECT_EQ(page, static_cast<int>(i) + 1);
        EXPECT_EQ(w, pages[i].first);
        EXPECT_EQ(h, pages[i].second);
        std::string color, comp, bpc, enc;
        f >> color >> comp >> bpc >> enc;
        EXPECT_EQ(enc, "jpeg") << line;
    }
}

TEST(PdfWrite, PaperSizes) {
    // The page box follows the resolution: kind 0 is 8.268 by 11.693 inches, which makes 595.296
    // by 841.896 at 72 dpi and 1240.2 by 1753.95 at 150. dpiAfter sets the resolution after the
    // paper, and the kind 0 row shows that the later value still counts.
    const struct {
        uint16_t dpi;
        uint8_t kind;
        float w, h;
        bool dpiAfter;
        const char* media;
    } cases[] = {
        {72, 1, 0, 0, false, "841.895996 1190.520020"},
        {72, 2, 0, 0, false, "420.947998 595.295959"},
        {72, 10, 0, 0, false, "612.000000 792.000000"},
        {72, 21, 0, 0, false, "368.424011 510.263977"},
        {150, 0, 0, 0, true, "1240.199951 1753.949951"},
        {72, 255, 300, 200, true, "0.000000 0.000000"},
        {72, 7, 300, 200, false, "300.000000 200.000000"},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("paper.pdf");
        CFormat_PDF pdf(path.c_str());
        if (!c.dpiAfter) pdf.SetDpi(c.dpi);
        pdf.SetPaper(c.kind, c.w, c.h);
        if (c.dpiAfter) pdf.SetDpi(c.dpi);
        ASSERT_EQ(pdf.WriteHeader(), 1);
        // WritePages succeeds with no page written. The file is read while pdf still exists, so it
        // must be complete at its path when this call returns.
        ASSERT_EQ(pdf.WritePages(), 1);
        EXPECT_NE(ReadText(path).find(std::string("/MediaBox [0 0 ") + c.media + " ]"), std::string::npos)
            << int(c.kind) << " " << ReadText(path);
    }
}

TEST(PdfWrite, NamesRestartPerWriterAndFailuresLeaveNoFile) {
    // The second round must begin at Img1 again, so the counter belongs to the writer object. The
    // same surface written twice still gets two names.
    for (int round = 0; round < 2; ++round) {
        const std::string path = TempPath("names.pdf");
        CFormat_PDF pdf(path.c_str());
        ASSERT_EQ(pdf.WriteHeader(), 1);
        auto s = fmttest::Pattern(4, 4);
        EXPECT_EQ(pdf.WriteImage(s.get()), "Img1");
        EXPECT_EQ(pdf.WriteImage(s.get()), "Img2");
    }
    const std::string bad = TempPath("no/such/dir/x.pdf");
    CFormat_PDF missing(bad.c_str());
    EXPECT_EQ(missing.WriteHeader(), 0);
    EXPECT_EQ(missing.WritePages(), 0);

    // An image that cannot be encoded fails the file; nothing appears at the path.
    const std::string path = TempPath("failed.pdf");
    {
        CFormat_PDF pdf(path.c_str());
        ASSERT_EQ(pdf.WriteHeader(), 1);
        // A one-channel surface cannot be encoded. The failure sticks: after the empty name,
        // WritePages returns 0 as well.
        CSurfaceData grey(4, 4, 1);
        EXPECT_EQ(pdf.WriteImage(&grey), "");
        EXPECT_EQ(pdf.WritePages(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // An unfinished writer leaves nothing behind either.
    { CFormat_PDF pdf(path.c_str()); pdf.WriteHeader(); }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(fmttest::ListDir(fmttest::TempDir(), "failed.pdf").empty());
}

