#pragma once
// The caption of a filter thumbnail: the filter's name in bold Arial, white
// over a black shadow, centred near the bottom of the preview picture.
#include <string>

#include <QImage>

#include "imaging/core/CoreTypes.h"

struct ThumbCaptionGeometry {
    int points = 0;       // h / 12
    int top = 0;          // h - h / 5
    int shadow = 0;       // points / 10 + 1
    int pixelHeight = 0;  // the points at the screen's 96 dpi
};

// Geometry for a picture of w x h pixels (divisions truncate toward zero).
ThumbCaptionGeometry ThumbCaptionGeometryFor(int width, int height);

// A copy of the engine's bitmap as a picture (null when the bitmap is empty).
QImage ThumbPicture(const Bitmap32& bitmap);

// Draws the caption into the picture, laid out for a w x h picture.
void DrawThumbCaption(QImage& picture, const std::string& caption, int width, int height);
