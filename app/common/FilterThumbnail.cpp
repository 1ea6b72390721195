// Captions of the filter thumbnails.
#include "app/common/FilterThumbnail.h"

#include <cmath>
#include <cstdint>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kScreenDpi = 96;  // the logical pixels per inch of the thumbnails' canvas

// a × b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
}  // namespace

ThumbCaptionGeometry ThumbCaptionGeometryFor(int /*width*/, int height) {
    ThumbCaptionGeometry g;
    g.points = height / 12;
    g.top = height - height / 5;
    g.shadow = g.points / 10 + 1;
    g.pixelHeight = MulDiv(g.points, kScreenDpi, 72);
    return g;
}

QImage ThumbPicture(const Bitmap32& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<size_t>(bitmap.stride) * static_cast<size_t>(bitmap.height))
        return {};
    return QImage(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_RGB32).copy();
}

void DrawThumbCaption(QImage& picture, const std::string& caption, int width, int height) {
    if (picture.isNull() || caption.empty()) return;
    const ThumbCaptionGeometry g = ThumbCaptionGeometryFor(width, height);
    QFont font("Arial");
    // A zero height asks the system for its default size; the smallest size stands for it here.
    font.setPixelSize(g.pixelHeight > 0 ? g.pixelHeight : 1);
    font.setWeight(QFont::Bold);
    const QString text = QString::fromUtf8(caption);
    const QFontMetrics metrics(font);
    const int x = (width - metrics.horizontalAdvance(text)) / 2;
    const int baseline = g.top + metrics.ascent();
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(x + g.shadow, baseline + g.shadow, text);
    p.setPen(Qt::white);
    p.drawText(x, baseline, text);
}
