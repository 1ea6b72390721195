/*
 * Supplies the colour conversion, the drawing helpers and the focus query that the controls share.
 * The drawing helpers take rectangles whose right and bottom edges are excluded and skip empty
 * ones, so callers can pass computed sizes unchecked.
 */
#include "controls/ControlCommon.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"

namespace packuibars {

const char* PackageDescription() { return "Track Bar Simile MAC"; }

QColor ToQColor(TColor c, const QPalette& palette) {
    // A high byte of 0x80 marks a palette index in the low byte: 0x80000010 is index 16, the dark
    // shade. Other values are plain colours, and their high byte is ignored.
    if ((c & 0xFF000000u) == 0x80000000u) {
        switch (c & 0xFFu) {
            case 5: return palette.color(QPalette::Base);              // window
            case 8: return palette.color(QPalette::Text);              // window text
            case 13: return palette.color(QPalette::Highlight);
            case 14: return palette.color(QPalette::HighlightedText);
            case 16: return palette.color(QPalette::Dark);             // button shadow
            case 18: return palette.color(QPalette::ButtonText);
            case 20: return palette.color(QPalette::Light);            // button highlight
            default: return palette.color(QPalette::Button);           // button face and the rest
        }
    }
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void FillBox(QPainter& p, const QRect& r, const QColor& fill) {
    if (r.width() > 0 && r.height() > 0) p.fillRect(r, fill);
}

void Rectangle(QPainter& p, const QRect& r, const QColor& pen, const QColor* fill) {
    if (r.width() <= 0 || r.height() <= 0) return;
    if (fill) p.fillRect(r, *fill);
    const int l = r.x(), t = r.y(), w = r.width(), h = r.height();
    p.fillRect(QRect(l, t, w, 1), pen);
    // The last row inside is t + h - 1, as the bottom edge is excluded: Ltrb(2, 3, 10, 8) outlines
    // columns 2 to 9 and rows 3 to 7.
    p.fillRect(QRect(l, t + h - 1, w, 1), pen);
    p.fillRect(QRect(l, t, 1, h), pen);
    p.fillRect(QRect(l + w - 1, t, 1, h), pen);
}

void TextOut(QPainter& p, int x, int y, const QString& text) {
    // drawText places the baseline at y, so the ascent is added to make y the top of the text.
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

bool ControlHasKeyFocus() {
    // Walks up from the focused widget, so an edit box inside one of the controls counts as the
    // control itself.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const TMyTrackBarMac*>(w) || qobject_cast<const TMyColorBoxEdited*>(w)) return true;
        // The package's own controls, named so that the programs need not carry them.
        if (w->inherits("TMyColorBox") || w->inherits("TMyColorLayer")) return true;
    }
    return false;
}

}  // namespace packuibars
