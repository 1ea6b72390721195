/*
 * Sets up one QApplication for the whole test run, with a fixed platform, style, palette and font
 * so that drawings repeat exactly, and compares those drawings with stored PNG files. The
 * environment registers itself during static initialisation; googletest then calls its SetUp
 * before the first test and its TearDown after the last. Tests pass what Render returns to
 * MatchesReference, which compares it or, in regeneration mode, writes it as the new reference.
 */
#include "tests/controls/QtEnvironment.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace controlstest {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Must come before the QApplication is built, as its constructor loads the platform
        // plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        QApplication::setFont(TestFont());
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps references to these, so they are members that outlive it.
    int argc_ = 1;
    char name_[14] = "test_controls";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

// Googletest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::filesystem::path ReferencePath(const std::string& name) {
    return std::filesystem::path(MIRELO_SOURCE_DIR) / "tests" / "controls" / "reference" / (name + ".png");
}

}  // namespace

QFont TestFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the screen's resolution.
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// QFontInfo names the font really found, QFont only the one requested.
bool ReferenceFontPresent() { return QFontInfo(TestFont()).family() == QStringLiteral("DejaVu Sans"); }

QImage Render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);  // shows any pixel the widget leaves unpainted
    widget.render(&image);
    return image;
}

::testing::AssertionResult MatchesReference(const QImage& image, const std::string& name) {
    const std::filesystem::path path = ReferencePath(name);
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    // Merely being set is enough, whatever the value; the test then passes without a comparison.
    if (std::getenv("MIRELO_REGENERATE_REFERENCES")) {
        if (!actual.save(QString::fromStdString(path.string())))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const QImage ref = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
    const std::filesystem::path saved = std::filesystem::temp_directory_path() / ("mirelo-" + name + ".png");
    if (ref.isNull()) return ::testing::AssertionFailure() << "no reference image " << path;
    // The sizes must agree before the loops, which read both images at the same coordinates.
    if (ref.size() != actual.size()) {
        actual.save(QString::fromStdString(saved.string()));
        return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height()
                                             << ", reference " << ref.width() << "x" << ref.height()
                                             << " (rendering saved as " << saved << ")";
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ref.height(); ++y) {
        for (int x = 0; x < ref.width(); ++x) {
            // The mask leaves out the alpha byte.
            if ((ref.pixel(x, y) & 0xFFFFFFu) != (actual.pixel(x, y) & 0xFFFFFFu)) {
                if (differing++ == 0) firstX = x, firstY = y;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    actual.save(QString::fromStdString(saved.string()));
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, first at (" << firstX << ", "
                                         << firstY << ") (rendering saved as " << saved << ")";
}

}  // namespace controlstest
