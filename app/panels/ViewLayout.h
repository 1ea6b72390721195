#pragma once
// The arithmetic of the main window's layout: the top strip's tiles, the places
// of the view-mode tool bar and the zoom controls, the colours of the view-mode
// buttons and the thumbnail sizes of the browser's slider.
#include <array>
#include <cstdint>

namespace viewlayout {

// The strip picture is copied whole up to x = 1000; past it, its part from 1000
// to 1100 is stretched into 200-pixel tiles every 100 pixels.
inline constexpr int kStripKeep = 1000;
inline constexpr int kStripHeight = 46;
// Tiles for a strip of this width: (width - 1000) div 100 + 1, the division toward zero.
inline int StripTileCount(int width) {
    const int n = (width - kStripKeep) / 100 + 1;
    return n < 0 ? 0 : n;
}

// The thumbnail edge of a position of the size slider: 128, 256, 512, 1024 for
// 1 to 4, else 64.
inline int ThumbEdge(int position) { return position >= 1 && position <= 4 ? 128 << (position - 1) : 64; }

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The places in panelTop of client size W x H.
struct PanelTopPlaces {
    Rect zoom;                     // tbZoom
    Rect toolbar;                  // toolbarMain (its height is its own)
    Rect zoomIn, zoomOut;          // imgZoomIn, imgZoomOut
    std::array<Rect, 3> pictures;  // imgZoom100, imgZoomFit, imgPan
};
inline PanelTopPlaces PlacePanelTop(int W, int H, int zoomWidth, int zoomHeight, int toolbarHeight, int picture) {
    PanelTopPlaces p;
    p.zoom = {W - zoomWidth - 20, (H - zoomHeight) / 2, zoomWidth, zoomHeight};
    p.toolbar = {0, 2, p.zoom.left - 18, toolbarHeight};
    p.zoomIn = {p.zoom.left + p.zoom.width + 4, (H - picture) / 2, picture, picture};
    p.zoomOut = {p.zoom.left - 20, (H - picture) / 2, picture, picture};
    for (int i = 0; i < 3; ++i) p.pictures[static_cast<size_t>(i)] = {p.zoom.left + 20 * i - 92, H - picture - 8, picture, picture};
    return p;
}

// The places of PlacePanelTop in a panel too narrow for the tool bar beside the
// zoom controls: the zoom slider gives up width first (down to zoomMinWidth),
// then the buttons (down to barMinWidth, what their captions need), so the bar
// ends before the leftmost zoom picture. Without zoom controls the bar has the
// whole width. `bar` is the width the buttons share.
struct FittedPanelTop {
    PanelTopPlaces places;
    int zoomWidth = 0;
    int bar = 0;
};
inline FittedPanelTop FitPanelTop(int W, int H, int zoomWidth, int zoomMinWidth, int zoomHeight, int toolbarHeight,
                                  int picture, int barWidth, int barMinWidth, bool zoomShown) {
    constexpr int kGap = 8;  // between the bar and the zoom pictures
    FittedPanelTop f;
    if (!zoomShown) {
        f.zoomWidth = zoomWidth;
        f.places = PlacePanelTop(W, H, zoomWidth, zoomHeight, toolbarHeight, picture);
        f.places.toolbar.width = W;
        f.bar = barWidth <= W ? barWidth : (barMinWidth > W ? barMinWidth : W);
        return f;
    }
    const int beside = 20 + 92 + kGap;  // the right margin and the pictures left of the slider
    int zw = W - beside - barWidth;
    if (zw > zoomWidth) zw = zoomWidth;
    if (zw < zoomMinWidth) zw = zoomMinWidth;
    f.zoomWidth = zw;
    f.places = PlacePanelTop(W, H, zw, zoomHeight, toolbarHeight, picture);
    const int room = f.places.pictures[0].left - kGap;
    f.bar = barWidth <= room ? barWidth : (barMinWidth > room ? barMinWidth : room);
    if (f.bar < 0) f.bar = 0;
    f.places.toolbar.width = f.bar;
    return f;
}

// The colours of a view-mode button (VCL values, red in the low byte);
// defaultDraw: leave the button to the standard drawing.
struct ButtonColours {
    bool defaultDraw = false;
    uint32_t background = 0;
    uint32_t text = 0;
    bool operator==(const ButtonColours&) const = default;
};
inline ButtonColours ViewButtonColours(bool hot, bool selected, bool checked, bool indeterminate) {
    if (hot) return {false, checked ? 0xCFCFCFu : 0x999999u, 0xC0DCC0u};
    if (selected) return {false, 0x999999u, 0xC0DCC0u};
    if (checked) return {false, 0xCFCFCFu, 0x000000u};
    if (indeterminate) return {true, 0, 0};
    return {false, 0xA0A0A0u, 0xFFFFFFu};
}

}  // namespace viewlayout
