/*
 * Works out how an image spreads over a grid of printer sheets, by arithmetic alone and with no
 * state kept between calls. ChooseLayout tries four arrangements through FitPoster and keeps the
 * one with the largest fitted area. The sizes it returns are what CutSheets turns from printer
 * pixels into image pixels, and what PosterMillimetres turns into a physical size. Input that
 * cannot be used gives zeros instead of an error, so callers have to test for zero.
 */
#include "poster/PosterLayout.h"

#include <cstddef>

namespace poster {

long long FitPoster(int nx, int ny, const s_PrinterPage& page, int imageWidth, int imageHeight, Size2& posterSize,
              Size2& fittedSize) {
    // Two sheets 2400 wide with a glue dpi of 300 and an offset of 100 give 2 * 2400 - 1 * 200 =
    // 4600.
    posterSize.width = nx * page.resolutionWidth - (nx - 1) * (page.glueDpiX - page.offsetX);
    posterSize.height = ny * page.resolutionHeight - (ny - 1) * (page.glueDpiY - page.offsetY);
    if (imageWidth <= 0 || imageHeight <= 0) {
        fittedSize = {};
        return 0;
    }
    const float fx = static_cast<float>(posterSize.width) / static_cast<float>(imageWidth);
    const float fy = static_cast<float>(posterSize.height) / static_cast<float>(imageHeight);
    // The smaller factor fits both ways: an image of 1150 x 500 in a poster of 4600 x 3200 has the
    // factors 4 and 6.4 and becomes 4600 x 2000.
    const float s = fx >= fy ? fy : fx;
    fittedSize.width = static_cast<int>(static_cast<long double>(imageWidth) * s);
    fittedSize.height = static_cast<int>(static_cast<long double>(imageHeight) * s);
    if (fittedSize.width <= 0 || fittedSize.height <= 0) return 0;
    return static_cast<long long>(fittedSize.width) * fittedSize.height;
}

LayoutChoice ChooseLayout(int a, int b, const std::array<s_PrinterPage, 2>& pages, int imageWidth, int imageHeight) {
    struct Candidate {
        int columns, rows, orientation;
    };
    const Candidate candidates[4] = {{a, b, 0}, {a, b, 1}, {b, a, 0}, {b, a, 1}};
    LayoutChoice best;
    for (const Candidate& c : candidates) {
        const s_PrinterPage& page = pages[static_cast<std::size_t>(c.orientation)];
        Size2 poster, fitted;
        const long long area = FitPoster(c.columns, c.rows, page, imageWidth, imageHeight, poster, fitted);
        // best starts with area 0, so an arrangement without area never replaces the empty layout.
        // When a equals b the last two candidates can only tie.
        if (area <= best.area) continue;
        best = {{c.columns, c.rows, page.resolutionWidth, page.resolutionHeight}, c.orientation, poster, fitted, area};
    }
    return best;
}

Size2 PosterMillimetres(const Size2& posterSize, const s_PrinterPage& page) {
    if (page.dpiX <= 0 || page.dpiY <= 0) return {};
    return {static_cast<int>(posterSize.width * 25.4L / page.dpiX), static_cast<int>(posterSize.height * 25.4L / page.dpiY)};
}

SheetCut CutSheets(const Layout& layout, const Size2& posterSize, const Size2& fittedSize, const s_PrinterPage& page,
                   int imageWidth) {
    SheetCut cut;
    if (imageWidth <= 0 || fittedSize.width <= 0) return cut;
    // One factor serves both axes because the fit keeps the image's shape. With q = 4 a sheet of
    // 2400 becomes 600 image pixels and a strip of 200 becomes 50.
    const float q = static_cast<float>(fittedSize.width) / static_cast<float>(imageWidth);
    const auto in = [q](int printerPixels) { return static_cast<int>(static_cast<float>(printerPixels) / q); };
    cut.offsetX = (posterSize.width - fittedSize.width) / 2;
    cut.offsetY = (posterSize.height - fittedSize.height) / 2;
    cut.glueX = in(page.dpiX - page.offsetX);
    cut.glueY = in(page.dpiY - page.offsetY);
    cut.poster = {in(posterSize.width), in(posterSize.height)};
    cut.imageAt = {in(cut.offsetX), in(cut.offsetY)};
    cut.sheet = {in(layout.sheetWidth), in(layout.sheetHeight)};
    // Leaving before scale is set marks the cut as unusable, even though other fields are already
    // filled.
    if (cut.poster.width <= 0 || cut.poster.height <= 0 || cut.sheet.width <= 0 || cut.sheet.height <= 0) return cut;
    cut.scale = q;
    return cut;
}

std::string PdfOutputPath(const std::string& chosen) {
    const size_t slash = chosen.find_last_of('/');
    const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The length test also keeps the index in the loop from wrapping below zero on a short name.
    bool pdf = name.size() >= 4;
    for (size_t i = 0; pdf && i < 4; ++i) pdf = lower(name[name.size() - 4 + i]) == ".pdf"[i];
    return pdf ? chosen : chosen + ".pdf";
}

}  // namespace poster
