/*
 * Unpacks a colour integer into bytes; any negative value, whichever index it carries, becomes the
 * palette's window colour. Pure red, 0x0000FF, gives {0, 0, 255, 255}.
 */
#include "app/common/ColorBytes.h"

#include <QApplication>
#include <QPalette>

std::array<uint8_t, 4> ColorToRGBA(int32_t colour) {
    uint32_t c = static_cast<uint32_t>(colour);
    if (colour < 0) {
        const QColor s = QApplication::palette().color(QPalette::Window);
        c = static_cast<uint32_t>(s.red()) | static_cast<uint32_t>(s.green()) << 8 |
            static_cast<uint32_t>(s.blue()) << 16;
    }
    return {static_cast<uint8_t>((c >> 16) & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
            static_cast<uint8_t>(c & 0xFF), 255};
}
