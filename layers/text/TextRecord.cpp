/*
 * Starts text records and keeps a font's height and size in step, which writing either field
 * directly would not do.
 */
#include "layers/text/TextRecord.h"

#include "imaging/core/CoreUtils.h"

std::unique_ptr<s_MireloText> NewTextRecord(int width, int height) {
    auto record = std::make_unique<s_MireloText>();
    record->limit = {0, 0, width, height, width, height};
    return record;
}

void SetFontHeight(FontSpec& font, int height) {
    font.height = height;
    font.size = -MulDiv(height, 72, font.pixelsPerInch);
}

void SetFontSize(FontSpec& font, int size) {
    font.size = size;
    // 12 points at 96 pixels per inch give height -16.
    font.height = -MulDiv(size, font.pixelsPerInch, 72);
}
