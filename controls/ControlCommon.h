#pragma once
// Pieces shared by the controls of packUiBars: the colour value, drawing with
// the rules of the original canvas (rectangles exclude their right and bottom
// edge, text is placed by its top-left corner) and the keyboard query that the
// main window's key handling asks.
#include <cstdint>

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;
class QWidget;

// Colour value 0x00BBGGRR, red in the low byte (the core uses the same alias).
using TColor = std::uint32_t;

// A colour split into its channels, blue first.
struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

namespace packuibars {

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWhite = 0xFFFFFF;

// The library's description.
const char* PackageDescription();

// A colour value as a QColor. System colours (high byte 0x80, such as the
// button face 0x8000000F) are taken from the palette.
QColor ToQColor(TColor c, const QPalette& palette);

// Rectangle by its edges, right and bottom excluded.
inline QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
inline int RightOf(const QRect& r) { return r.x() + r.width(); }
inline int BottomOf(const QRect& r) { return r.y() + r.height(); }

// Fills [l, r) x [t, b).
void FillBox(QPainter& p, const QRect& r, const QColor& fill);
// The canvas rectangle: filled with `fill` (unless null) and outlined one
// pixel inside its edges with `pen`.
void Rectangle(QPainter& p, const QRect& r, const QColor& pen, const QColor* fill);
// Text with its top-left corner at (x, y) in the painter's font and pen.
void TextOut(QPainter& p, int x, int y, const QString& text);

// True while the keyboard focus is on a control of this library or on one of
// its children (edit boxes, the grid's drop-down). The main window's own key
// handling stays off then.
bool ControlHasKeyFocus();

}  // namespace packuibars
