#pragma once
// Pictures of the news page, decoded within a pixel budget: the size a file
// declares is read first, and a picture larger than what is left of the
// budget is never decoded.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QImage>

// The picture of `body` when it decodes and its pixels are at most both
// `maxPixels` and `pixelsLeft`; nothing otherwise.
std::optional<QImage> DecodeNewsPicture(const QByteArray& body, int64_t maxPixels, int64_t pixelsLeft);
