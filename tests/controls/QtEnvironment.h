#pragma once
// One QApplication for the whole test program on the offscreen platform, a
// fixed font, style and palette, and the pixel-exact comparison against the
// reference images in tests/controls/reference/ (MIRELO_REGENERATE_REFERENCES=1
// rewrites them from the controls).
#include <gtest/gtest.h>

#include <string>

#include <QFont>
#include <QImage>

class QWidget;

namespace controlstest {

// The font the controls are drawn with in these tests (the application font).
QFont TestFont();
// True when the test font is the one the reference images were made with.
bool ReferenceFontPresent();
// The widget and its children drawn into an RGB32 image of its size.
QImage Render(QWidget& widget);
::testing::AssertionResult MatchesReference(const QImage& image, const std::string& name);

}  // namespace controlstest
