#include "app/dialogs/NewsPicture.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>

std::optional<QImage> DecodeNewsPicture(const QByteArray& body, int64_t maxPixels, int64_t pixelsLeft) {
    QBuffer buffer;
    buffer.setData(body);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The size from the header only: a picture of no stated size is not decoded either.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    const int64_t pixels = int64_t{size.width()} * size.height();
    if (pixels > std::min(maxPixels, pixelsLeft)) return std::nullopt;
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) return std::nullopt;
    // What was decoded must be what was declared (an animation's frame may be larger).
    if (int64_t{picture.width()} * picture.height() > std::min(maxPixels, pixelsLeft)) return std::nullopt;
    return picture;
}
