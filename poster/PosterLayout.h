#pragma once
// Printer page records and the poster's layout over a grid of sheets.
#include <array>
#include <cstdint>
#include <string>

namespace poster {

// The metrics of the printer in one paper orientation.
struct s_PrinterPage {
    char printerName[256] = {};  // the portrait record's only
    int valid = 0;               // 1 after a complete reading
    int paperWidth = 0, paperHeight = 0;            // printable area, millimetres
    int resolutionWidth = 0, resolutionHeight = 0;  // printable area, printer pixels
    int offsetX = 0, offsetY = 0;                   // printable area's corner on the paper, printer pixels
    int dpiX = 0, dpiY = 0;
    int glueDpiX = 0, glueDpiY = 0;  // copies of the dpi; the layout reads these
};

struct Size2 {
    int width = 0, height = 0;
    bool operator==(const Size2&) const = default;
};

struct Layout {
    int columns = 0, rows = 0;
    int sheetWidth = 0, sheetHeight = 0;  // printer pixels
    bool operator==(const Layout&) const = default;
};

// The poster of nx x ny sheets on a page and the image (w x h) scaled into it,
// keeping its shape; returns the fitted area (wide enough for a large grid at a
// high resolution). Each sheet after the first in a row or column loses a glue
// strip of (glue dpi - offset) printer pixels.
long long FitPoster(int nx, int ny, const s_PrinterPage& page, int imageWidth, int imageHeight, Size2& posterSize,
              Size2& fittedSize);

struct LayoutChoice {
    Layout layout;
    int orientation = 0;  // 0 portrait, 1 landscape
    Size2 posterSize, fittedSize;
    long long area = 0;  // 0: no arrangement shows any of the image
};

// The best of a x b and b x a on portrait and landscape paper, by fitted area;
// a tie keeps the earlier arrangement.
LayoutChoice ChooseLayout(int a, int b, const std::array<s_PrinterPage, 2>& pages, int imageWidth, int imageHeight);

// The poster's size in millimetres on a page: pixels x 25.4 / dpi, truncated.
Size2 PosterMillimetres(const Size2& posterSize, const s_PrinterPage& page);

// How a print run cuts the poster, in image pixels unless named otherwise;
// every conversion to an integer truncates toward zero.
struct SheetCut {
    float scale = 0;                  // fitted width / image width: printer pixels per image pixel
    int offsetX = 0, offsetY = 0;     // the image's corner in the poster, printer pixels
    int glueX = 0, glueY = 0;         // the blank strip that starts every later sheet of a row or column
    Size2 poster;                     // the poster bitmap
    Size2 imageAt;                    // where the image lies in it
    Size2 sheet;                      // one sheet bitmap
};
// The cut of an image of imageWidth over the layout; scale 0 when nothing can be cut.
SheetCut CutSheets(const Layout& layout, const Size2& posterSize, const Size2& fittedSize, const s_PrinterPage& page,
                   int imageWidth);

// The PDF file a chosen path names: the path as chosen, with ".pdf" appended
// unless its file name already ends in ".pdf" in any case.
std::string PdfOutputPath(const std::string& chosen);

}  // namespace poster
