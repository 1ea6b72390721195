#pragma once
// A printed PDF as poppler sees it: pdfinfo's page count and page size, the
// first page rendered by pdftoppm, and the box of what was printed on it.
#include <cstdio>
#include <filesystem>
#include <string>

#include <QImage>
#include <QRect>

#include "tests/support/OutsideTools.h"

namespace testsupport {

inline bool HasPoppler() { return HasTool("pdfinfo") && HasTool("pdftoppm"); }

struct PdfInfo {
    int pages = 0;
    double widthPt = 0, heightPt = 0;
};

inline PdfInfo ReadPdfInfo(const std::filesystem::path& pdf) {
    PdfInfo info;
    const std::string out = RunCommand("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    if (const size_t at = out.find("Pages:"); at != std::string::npos)
        std::sscanf(out.c_str() + at, "Pages: %d", &info.pages);
    if (const size_t at = out.find("Page size:"); at != std::string::npos)
        std::sscanf(out.c_str() + at, "Page size: %lf x %lf", &info.widthPt, &info.heightPt);
    return info;
}

// The first page at `dpi`, written beside the PDF.
inline QImage RenderFirstPage(const std::filesystem::path& pdf, int dpi) {
    const std::filesystem::path stem = pdf.parent_path() / (pdf.stem().string() + "-page");
    RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile -png '" + pdf.string() + "' '" +
               stem.string() + "' 2>/dev/null");
    return QImage(QString::fromStdString(stem.string() + ".png"));
}

// The bounding box of what is not white paper (a channel below 245); empty when none.
inline QRect InkBox(const QImage& page) {
    QRect box;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(row[x]) < 245 || qGreen(row[x]) < 245 || qBlue(row[x]) < 245) box |= QRect(x, y, 1, 1);
    }
    return box;
}

}  // namespace testsupport
