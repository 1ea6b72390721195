// The font question: a font description through Qt's font and back, and the
// scripted answers tests give.
#include <gtest/gtest.h>

#include <QFont>

#include "ui/Dialogs.h"

namespace {

TEST(FontQuestion, AFontPassesThroughQtAndBackWithItsHeightFromThePointSize) {
    struct Case {
        const char* face;
        int size;
        bool bold, italic, underline, strikeOut;
        int height;  // -round(size x 96 / 72)
    };
    for (const Case& c : {Case{"DejaVu Sans", 8, false, false, false, false, -11},
                          Case{"DejaVu Serif", 20, true, false, true, false, -27},
                          Case{"DejaVu Sans Mono", 13, false, true, false, true, -17}}) {
        SCOPED_TRACE(c.face);
        FontSpec spec;
        spec.face = c.face;
        spec.size = c.size;
        spec.height = c.height;
        spec.bold = c.bold;
        spec.italic = c.italic;
        spec.underline = c.underline;
        spec.strikeOut = c.strikeOut;
        spec.charset = 0;
        spec.pitch = 2;
        const QFont shown = QFontOf(spec);
        EXPECT_EQ(shown.family().toStdString(), c.face);
        EXPECT_EQ(shown.pointSize(), c.size);
        // Whatever Qt has no field for comes from the font it started from.
        EXPECT_EQ(FontSpecOf(shown, spec), spec);
    }
    // A font Qt gives in pixels only: the points follow from the pixels per inch.
    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(32);
    const FontSpec back = FontSpecOf(pixels, FontSpec{});
    EXPECT_EQ(back.size, 24);
    EXPECT_EQ(back.height, -32);
    // A description with a height only shows that many pixels.
    FontSpec heightOnly;
    heightOnly.size = 0;
    heightOnly.height = -15;
    EXPECT_EQ(QFontOf(heightOnly).pixelSize(), 15);
}

TEST(FontQuestion, ScriptedAnswersComeInTurnAndCancelOnceEmpty) {
    ScriptedDialogs dialogs;
    FontSpec chosen;
    chosen.face = "DejaVu Serif";
    dialogs.fonts = {chosen, std::nullopt};
    FontSpec initial;
    initial.size = 30;
    EXPECT_EQ(Dialogs().Font(nullptr, initial), chosen);
    EXPECT_EQ(Dialogs().Font(nullptr, initial), std::nullopt);
    EXPECT_EQ(Dialogs().Font(nullptr, initial), std::nullopt);
    ASSERT_EQ(dialogs.fontCalls.size(), 3u);
    EXPECT_EQ(dialogs.fontCalls[0], initial);
}

}  // namespace
