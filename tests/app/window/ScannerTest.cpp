// The main window's scanner client: received bitmaps become "share/scanner.bmp"
// and the document; the scan commands over SANE's test backend.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <sane/sane.h>

#include "app/window/MainTwain.h"
#include "app/dialogs/ScanSettings.h"
#include "services/TwainSane.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SaneConfig.h"

namespace apptest {
namespace {

using ScannerTest = AppTest;

// Answers the scanner's settings dialog whenever it comes up: the script, then
// a click on OK (or Cancel), as the user would.
class SettingsAnswer {
public:
    // Polls from a timer because the command that opens the dialog blocks in the dialog's own
    // event loop, where timer events still run. The object must therefore exist before the command
    // is called, and it stops answering when it goes out of scope, since the timer is its member.
    explicit SettingsAnswer(std::function<void(TfrmScanSettings&)> script = {}, bool ok = true) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, script, ok] {
            auto* dialog = qobject_cast<TfrmScanSettings*>(QApplication::activeModalWidget());
            // A tick that finds no dialog, another kind of modal window or a dialog not yet
            // visible does nothing; the next tick tries again 10 ms later.
            if (!dialog || !dialog->isVisible()) return;
            ++shown;
            if (script) script(*dialog);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            // A failed ASSERT here returns from this lambda, not from the test body, which goes on
            // to its own checks.
            ASSERT_NE(buttons, nullptr);
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            // If the click left the dialog open, it is rejected, so the modal loop ends and the
            // test cannot hang in it. This also keeps shown at one for each time the dialog comes
            // up.
            if (dialog->isVisible()) dialog->reject();
        });
        timer_.start();
    }
    // Counts the dialogs answered, so a test can tell that the settings came up exactly once.
    int shown = 0;

private:
    QTimer timer_;
};

// Events until the scanner closes its source (or the time runs out).
bool WaitForSourceClosed(TfrmMain& m, int ms = 20000) {
    // The image and the closing arrive through the event loop, so a plain sleep would not let the
    // scan advance. The time limit is checked between turns of up to 20 ms each.
    QElapsedTimer clock;
    clock.start();
    while (m.scanner->IsSourceOpen() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks the scanner again instead of looking at the clock, so a source closed in the very last
    // turn still counts as success.
    return !m.scanner->IsSourceOpen();
}

// Writes in the machine's byte order and checks no bounds: the caller must make sure that at + 4
// lies within the vector. The copy avoids an unaligned write.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A packed bitmap of w x h: header, the given colour table, rows made by pixel(x, y) (y from the top).
TW_BLOCK MakeDib(int w, int h, int bits, const std::vector<uint32_t>& table, int (*pixel)(int x, int y)) {
    // Rows are padded to whole 32-bit words. For a width of 7: 1 bit gives (7 + 31) / 32 * 4 = 4
    // bytes, 8 bits give 8, and 24 bits give (168 + 31) / 32 * 4 = 24.
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    // The zero fill matters: header fields not set below, the row padding and the clear bits of
    // 1-bit rows all rely on it.
    TW_BLOCK dib{std::vector<uint8_t>(40 + 4 * table.size() + stride * h, 0)};
    auto& b = dib.bytes;
    Put32(b, 0, 40);
    Put32(b, 4, w);
    // A positive height means that the rows are stored bottom-up, which the row loop below has to
    // follow.
    Put32(b, 8, h);
    // Planes and depth are 16-bit fields; setting the low byte is enough because the high byte is
    // already zero.
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bits);
    for (size_t i = 0; i < table.size(); ++i) std::memcpy(b.data() + 40 + 4 * i, &table[i], 4);
    uint8_t* rows = b.data() + 40 + 4 * table.size();
    for (int y = 0; y < h; ++y) {
        // The top row goes last in memory: with h = 5, y = 0 lands in stored row 4 and y = 4 in
        // stored row 0.
        uint8_t* row = rows + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const int v = pixel(x, y);
            if (bits == 24) {
                // The pixel value is 0x00RRGGBB and the bytes are stored blue, green, red.
                row[3 * x] = static_cast<uint8_t>(v), row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            } else if (bits == 8) {
                row[x] = static_cast<uint8_t>(v);
            } else if (v) {
                // The leftmost pixel is the highest bit of its byte: x = 0 sets 0x80, x = 6 sets
                // 0x02. Zero pixels need no write.
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return dib;
}

// Sets the depth alone; the other fields stay zero, so the width and height in here do not match
// the bitmap's header.
TW_IMAGEINFO Info(int bits) {
    TW_IMAGEINFO info{};
    info.BitsPerPixel = static_cast<TW_INT16>(bits);
    return info;
}

std::vector<uint32_t> GreyTable() {
    std::vector<uint32_t> t(256);
    // Equal blue, green and red for every index, for example entry 5 is 0x050505, so a pixel's
    // index is also its grey level.
    for (uint32_t i = 0; i < 256; ++i) t[i] = i | i << 8 | i << 16;
    return t;
}

TEST_F(ScannerTest, PaletteSizeByDepth) {
    // Up to 8 bits the table has two to the power of the depth entries; deeper images have none.
    // Depth 0 must give 0, not the 1 that the bare power would yield.
    for (const auto& [bits, entries] : std::vector<std::pair<int, int>>{{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0},
                                                                        {32, 0}, {0, 0}})
        EXPECT_EQ(TMainTwain::PaletteSize(Info(bits)), entries) << bits;
}

// Line art, grey and RGB scans: the colour table is skipped, the saved file is
// 24-bit with the scan's pixels, and it is opened as a new document.
TEST_F(ScannerTest, ReceivedImagesAreSavedAs24BitAndOpened) {
    struct Case {
        int bits;
        std::vector<uint32_t> table;
        // Plain function pointers, so the lambdas given for them must not capture anything.
        int (*pixel)(int, int);
        int (*expected)(int, int);  // 0x00RRGGBB
    };
    // The line-art table puts white at index 0 and black at index 1, so pixel (1, 0), a set bit,
    // must come out black; code that ignored the table would get it inverted. Grey values reach at
    // most 6 * 20 + 4 = 124 and the RGB parts at most 200, so each fits its byte. For example,
    // grey pixel (2, 1) is 41 and must be saved as 0x292929.
    const std::vector<Case> cases = {
        {1, {0xFFFFFF, 0}, [](int x, int y) { return (x + y) % 2; },
         [](int x, int y) { return (x + y) % 2 ? 0 : 0xFFFFFF; }},
        {8, GreyTable(), [](int x, int y) { return x * 20 + y; },
         [](int x, int y) { const int v = x * 20 + y; return v << 16 | v << 8 | v; }},
        {24, {}, [](int x, int y) { return x * 30 | y * 40 << 8 | 200 << 16; },
         [](int x, int y) { return 200 << 16 | y * 40 << 8 | x * 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        auto m = MakeMain();
        m->answers[0x2] = 1;
        TMainTwain scanner(m.get(), {});
        // Hands the block over directly, so this test covers the conversion, saving and opening
        // without a scan.
        scanner.ReceiveImage(MakeDib(7, 5, c.bits, c.table, c.pixel), Info(c.bits));
        const std::string path = (folder / "share/scanner.bmp").string();
        const SentCommand* open = m->Find(0x2);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->name, "commandNuovoPrjFromFile");
        EXPECT_EQ(open->text, path);
        EXPECT_EQ(m->documentPath, path);
        // An independent reading of the file, done only where the tool is installed. The 8 it
        // reports is the depth of one channel, not of the whole pixel.
        if (testsupport::HasTool("identify"))
            EXPECT_EQ(testsupport::RunCommand("identify -format '%m %w %h %z %[channels]' '" + path + "'"),
                      "BMP3 7 5 8 srgb");
        const QImage saved(QString::fromStdString(path));
        ASSERT_EQ(saved.width(), 7);
        ASSERT_EQ(saved.height(), 5);
        // The mask drops the alpha byte, which QImage::pixel reports as opaque and the expected
        // values leave at zero. Comparing by position also catches a flipped image or a wrong row
        // stride.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFF, static_cast<QRgb>(c.expected(x, y)));
        const std::string bytes = ReadFile("share/scanner.bmp");
        // Guards the index below. The depth field is at 14 bytes of file header plus 14 bytes into
        // the bitmap header, which is 28.
        ASSERT_GE(bytes.size(), 30u);
        EXPECT_EQ(bytes[28], 24);  // bits per pixel
    }
}

TEST_F(ScannerTest, ABlockShorterThanItsHeaderOpensNothing) {
    auto m = MakeMain();
    TMainTwain scanner(m.get(), {});
    TW_BLOCK dib = MakeDib(7, 5, 8, GreyTable(), [](int, int) { return 1; });
    // The full block is 40 + 4 * 256 + 8 * 5 = 1104 bytes; one byte less must already be refused.
    dib.bytes.resize(dib.bytes.size() - 1);
    scanner.ReceiveImage(dib, Info(8));
    TW_BLOCK huge = MakeDib(2, 2, 24, {}, [](int, int) { return 0; });
    // The header now claims 32767 rows of 8 bytes while the block holds two, so the size has to be
    // worked out from the header and compared with the block before any row is read.
    Put32(huge.bytes, 8, 0x7FFF);
    scanner.ReceiveImage(huge, Info(24));
    // Both blocks are refused silently: no open command and no message to the user.
    EXPECT_FALSE(m->WasSent(0x2));
    EXPECT_TRUE(dialogs.messages.empty());
}

// With the test backend: the save question's Cancel cancels the scan; No scans
// and the colour pattern becomes the document.
TEST_F(ScannerTest, StartScansAfterTheSaveQuestionUnlessCancelled) {
    // Declared before the window, so it is destroyed after it and the configuration lasts as long
    // as the window's scanner.
    testsupport::SaneConfig sane({"mode Color", "test-picture \"Color pattern\""});
    auto m = MakeMain();
    ASSERT_TRUE(m->scanner && m->scanner->IsSourceManagerOpen());
    m->modified = 1;
    // Selects a tool first, so that the 0 expected below shows that the command resets the tool
    // even when the user then cancels.
    m->SetTool(500);
    dialogs.answers = {platform::MsgAnswer::Cancel};
    m->mnuImportTwain_StartClick();
    EXPECT_EQ(m->GetTool(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_FALSE(m->scanner->IsSourceOpen());
    // Gives anything that the cancelled command might have queued a chance to run before the check
    // that nothing was opened.
    QApplication::processEvents();
    EXPECT_FALSE(m->WasSent(0x2));

    dialogs.answers = {platform::MsgAnswer::No};
    // Has to be in place before the click, which does not return until the settings dialog is
    // answered.
    SettingsAnswer ok;
    m->mnuImportTwain_StartClick();
    EXPECT_EQ(ok.shown, 1);
    // The command returns with the source enabled but the image still to come; the image is
    // delivered while WaitForSourceClosed runs the event loop.
    EXPECT_TRUE(m->scanner->IsSourceEnabled());
    EXPECT_TRUE(WaitForSourceClosed(*m));  // closed on the source's request
    const SentCommand* open = m->Find(0x2);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text, (folder / "share/scanner.bmp").string());
    EXPECT_EQ(g_Engine->HasDocument(), 1);
    const QImage saved(QString::fromStdString(open->text));
    // Only a lower bound, because this test leaves the resolution and the scan area as the dialog
    // offers them.
    EXPECT_GT(saved.width(), 100);
    EXPECT_GT(saved.height(), 100);
}

TEST_F(ScannerTest, SourceChoiceGoesThroughTheListChoice) {
    testsupport::SaneConfig sane;
    auto m = MakeMain();
    // The answer is an index into the offered list, so 1 picks the second of the two devices,
    // "test:1".
    dialogs.choices = {1};
    m->mnuImportTwainSourceClick();
    ASSERT_EQ(dialogs.choiceCalls.size(), 1u);
    EXPECT_EQ(dialogs.choiceCalls[0].size(), 2u);
    EXPECT_STREQ(m->scanner->SourceIdentity().ProductName, "test:1");
    // Headless (no answer) it cancels: nothing changes.
    m->mnuImportTwainSourceClick();
    EXPECT_EQ(dialogs.choiceCalls.size(), 2u);
    EXPECT_TRUE(dialogs.messages.empty());
    // While a source is open (enabled, its image not yet taken) no choice is offered.
    SettingsAnswer ok;
    m->mnuImportTwain_StartClick();
    // A precondition of the next check: without an open source the choice would be offered again.
    // No events are processed in between, so the image is still pending.
    ASSERT_TRUE(m->scanner->IsSourceEnabled());
    m->mnuImportTwainSourceClick();
    EXPECT_EQ(dialogs.choiceCalls.size(), 2u);
}

// No libsane, one without its entry points, or no device: nothing visible happens.
TEST_F(ScannerTest, WithoutManagerOrDeviceTheCommandsDoNothingVisible) {
    testsupport::SaneConfig noDevice({}, false);
    // The empty name keeps the scanner that the window was made with, which finds no device. The
    // second name cannot be loaded, and the third is a real library that has no SANE functions.
    for (const char* library : {"", "libmirelo-no-such-library.so.1", "libz.so.1"}) {
        SCOPED_TRACE(library);
        auto m = MakeMain();
        if (*library)
            m->scanner = std::make_unique<TMainTwain>(m.get(), [library] {
                return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load(library));
            });
        m->mnuImportTwainSourceClick();
        m->mnuImportTwain_StartClick();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.choiceCalls.empty());
        EXPECT_FALSE(m->WasSent(0x2));
        EXPECT_FALSE(m->scanner->IsSourceOpen());
    }
}

// The options of the test backend (its test options on) as the dialog shows them.
SaneSettings TestBackendSettings(TfrmMain* window) {
    SaneSettings seen;
    SaneSourceInterface ui;
    // Keeps a copy of the options and returns false, as the comma operator yields its right side,
    // so the settings are not accepted and nothing is scanned.
    ui.settings = [&](SaneSettings& s) { return seen = s, false; };
    TMainTwain scanner(window, [&] {
        return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load("libsane.so.1", ui));
    });
    // The callback has to run within this call, since its copy is returned right after it. If it
    // did not, the result would be empty and the caller's check on the number of options would
    // fail.
    EXPECT_TRUE(scanner.Acquire(1));
    return seen;
}

TEST_F(ScannerTest, TheSettingsDialogShowsEachOptionAsItsTypeAndConstraintCallFor) {
    testsupport::SaneConfig sane({"enable-test-options true"});
    auto m = MakeMain();
    const SaneSettings settings = TestBackendSettings(m.get());
    ASSERT_GT(settings.options.size(), 30u);
    TfrmScanSettings dialog(m.get(), settings);
    EXPECT_EQ(dialog.windowTitle().toStdString(), settings.device);
    // Every option: its widget's kind, its range or list, enabled only when it can be set.
    for (const SaneOption& o : settings.options) {
        SCOPED_TRACE(o.name);
        QWidget* w = dialog.OptionWidget(o.name);
        // A group has no value of its own, so it is looked for by title among the group boxes, and
        // the widget looked up above is not used.
        if (o.type == SANE_TYPE_GROUP) {
            bool found = false;
            for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
                found = found || box->title().toStdString() == o.title;
            EXPECT_TRUE(found) << o.title;
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isEnabled(), o.Settable());
        const QString unit = TfrmScanSettings::UnitText(o.unit);
        const QString suffix = unit.isEmpty() ? "" : " " + unit;
        const bool number = o.type == SANE_TYPE_INT || o.type == SANE_TYPE_FIXED;
        // The order of these branches is the rule for choosing a widget: button first, then
        // arrays, then the type and its constraint. An integer array with a range is therefore
        // expected as a text line, not as a spin box.
        if (o.type == SANE_TYPE_BUTTON) {
            EXPECT_NE(qobject_cast<QPushButton*>(w), nullptr);
        } else if (o.count > 1) {
            auto* line = qobject_cast<QLineEdit*>(w);
            ASSERT_NE(line, nullptr);
            // Array elements are separated by single spaces. Splitting an empty text still gives
            // one part, so the count is compared only when values are known.
            if (!o.values.empty()) EXPECT_EQ(static_cast<size_t>(line->text().split(' ').size()), o.count);
        } else if (o.type == SANE_TYPE_BOOL) {
            auto* check = qobject_cast<QCheckBox*>(w);
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->isChecked(), !o.values.empty() && o.values[0] != 0);
        } else if (o.constraint == SANE_CONSTRAINT_STRING_LIST || o.constraint == SANE_CONSTRAINT_WORD_LIST) {
            auto* box = qobject_cast<QComboBox*>(w);
            ASSERT_NE(box, nullptr);
            // String options keep their choices in strings, numeric ones in words.
            const size_t items = o.type == SANE_TYPE_STRING ? o.strings.size() : o.words.size();
            ASSERT_EQ(static_cast<size_t>(box->count()), items);
            for (int i = 0; i < box->count(); ++i)
                if (o.type == SANE_TYPE_STRING)
                    EXPECT_EQ(box->itemText(i).toStdString(), o.strings[static_cast<size_t>(i)]);
                else
                    EXPECT_EQ(box->itemData(i).toDouble(), o.words[static_cast<size_t>(i)]);
            // The selection is compared only for active options.
            if (o.type == SANE_TYPE_STRING && o.Active()) EXPECT_EQ(box->currentText().toStdString(), o.text);
        } else if (number && o.type == SANE_TYPE_INT) {
            auto* spin = qobject_cast<QSpinBox*>(w);
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->suffix(), suffix);
            if (o.constraint == SANE_CONSTRAINT_RANGE) {
                EXPECT_EQ(spin->minimum(), o.min);
                EXPECT_EQ(spin->maximum(), o.max);
                // A quantisation of 0 means no fixed step, and the spin box then moves by 1.
                EXPECT_EQ(spin->singleStep(), std::max(1.0, o.quant));
            }
        } else if (number) {
            auto* spin = qobject_cast<QDoubleSpinBox*>(w);
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->suffix(), suffix);
            if (o.constraint == SANE_CONSTRAINT_RANGE) {
                // Fixed-point limits are fractions, and the spin box rounds to its number of
                // decimals, so they are compared with a tolerance.
                EXPECT_NEAR(spin->minimum(), o.min, 0.01);
                EXPECT_NEAR(spin->maximum(), o.max, 0.01);
            }
            if (!o.values.empty()) EXPECT_NEAR(spin->value(), o.values[0], 0.01);
        } else {
            auto* line = qobject_cast<QLineEdit*>(w);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text().toStdString(), o.text);
        }
    }
    // What the test backend offers, as a user sees it.
    struct Shown {
        const char* name;
        const char* widget;
        bool enabled;
        QString text;  // the current text, the suffix of a spin box, or the items of a list
    };
    // The loop above compares the dialog with the settings it was given, so an error in reading
    // those settings would pass there. These rows give the expected widgets and texts literally.
    const std::vector<Shown> table = {
        {"mode", "QComboBox", true, "Gray|Color"},
        {"depth", "QComboBox", true, "1|8|16"},
        {"resolution", "QDoubleSpinBox", true, "50 dpi"},
        {"tl-x", "QDoubleSpinBox", true, "0 mm"},
        {"three-pass", "QCheckBox", false, ""},  // inactive in grey
        {"bool-soft-detect", "QCheckBox", false, ""},  // read-only
        {"int-constraint-range", "QSpinBox", true, "26 px"},
        {"int-constraint-word-list", "QComboBox", true,
         "-42 bit|-8 bit|0 bit|17 bit|42 bit|256 bit|65536 bit|16777216 bit|1073741824 bit"},
        {"fixed-constraint-range", "QDoubleSpinBox", true, "41.83 \u00b5s"},
        {"string", "QLineEdit", true, ""},
        {"button", "QPushButton", true, "(1/1) Button"},
    };
    for (const Shown& e : table) {
        SCOPED_TRACE(e.name);
        QWidget* w = dialog.OptionWidget(e.name);
        ASSERT_NE(w, nullptr);
        // Compares the exact class name, so a subclass with its own meta-object would not match.
        EXPECT_STREQ(w->metaObject()->className(), e.widget);
        EXPECT_EQ(w->isEnabled(), e.enabled);
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            text = items.join('|');
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            // The text of a spin box includes its suffix, so this checks number and unit together.
            text = spin->text();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
        }
        // An empty expected text means that the text is not compared. Check boxes and line edits
        // need it empty, because no text is collected for them above.
        if (!e.text.isEmpty()) EXPECT_EQ(text.toStdString(), e.text.toStdString());
    }
}

// The mode and resolution chosen in the dialog give the document's size and colours.
TEST_F(ScannerTest, TheChosenModeAndResolutionReachTheDocument) {
    struct Case {
        const char* mode;
        double resolution;
        // Partial pixels are cut off: 80 mm at 100 dpi is 80 / 25.4 * 100 = 314.96, hence 314, and
        // 100 mm at 75 dpi is 295.3, hence 295.
        int width, height;  // 80 x 100 mm at the resolution
        bool colour;
    };
    for (const Case& c : std::vector<Case>{{"Color", 100, 314, 393, true}, {"Gray", 75, 236, 295, false}}) {
        SCOPED_TRACE(c.mode);
        testsupport::SaneConfig sane({"test-picture \"Color pattern\""});
        auto m = MakeMain();
        SettingsAnswer answer([&](TfrmScanSettings& d) {
            auto* mode = qobject_cast<QComboBox*>(d.OptionWidget("mode"));
            auto* resolution = qobject_cast<QDoubleSpinBox*>(d.OptionWidget("resolution"));
            // If this fails, only the script ends; OK is still clicked, and the size checks below
            // then see a scan with other settings.
            ASSERT_TRUE(mode && resolution);
            mode->setCurrentIndex(mode->findText(c.mode));
            resolution->setValue(c.resolution);
        });
        m->mnuImportTwain_StartClick();
        ASSERT_TRUE(WaitForSourceClosed(*m));
        EXPECT_EQ(answer.shown, 1);
        const SentCommand* open = m->Find(0x2);
        ASSERT_NE(open, nullptr);
        const QImage saved(QString::fromStdString(open->text));
        EXPECT_EQ(saved.width(), c.width);
        EXPECT_EQ(saved.height(), c.height);
        bool coloured = false;
        for (int y = 0; y < saved.height(); y += 3)
            for (int x = 0; x < saved.width(); x += 3) {
                const QRgb p = saved.pixel(x, y);
                // Grey scans are saved as 24-bit too, so the file's depth cannot tell the modes
                // apart. One sampled pixel with unequal channels proves colour; every third pixel
                // in each direction is enough for the pattern.
                coloured = coloured || qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            }
        EXPECT_EQ(coloured, c.colour);
    }
}

TEST_F(ScannerTest, CancelInTheSettingsDialogScansNothing) {
    testsupport::SaneConfig sane;
    auto m = MakeMain();
    SettingsAnswer cancel({}, false);
    m->mnuImportTwain_StartClick();
    EXPECT_EQ(cancel.shown, 1);
    EXPECT_TRUE(WaitForSourceClosed(*m, 2000));
    QApplication::processEvents();
    // Checked again after another turn of the event loop, so a dialog that came back after the
    // cancel would be noticed.
    EXPECT_EQ(cancel.shown, 1);
    EXPECT_FALSE(m->WasSent(0x2));
    EXPECT_FALSE(std::filesystem::exists(folder / "share/scanner.bmp"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    // The widget must outlive its use here; tests declare the counter after the window, so the
    // counter is destroyed first and Qt drops the filter.
    explicit PaintCount(QWidget* w) : watched_(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == watched_ && e->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on; with true the widget would no longer get its events
        // and could not paint.
        return false;
    }
    int paints = 0;

private:
    QWidget* watched_;
};

// A slowed scan (about 4.6 s): the window paints and its events go on while
// the image is read; Esc, or the window's close, stops the scan through the
// backend's cancel long before its end, and no image opens.
TEST_F(ScannerTest, EscOrTheWindowsCloseStopsASlowScanWhileTheWindowPaints) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "close");
        testsupport::SaneConfig sane({"mode Color", "resolution 200", "read-delay true", "read-delay-duration 200000"});
        auto m = MakeMain();
        m->show();
        // An unexposed window gets no paint events, so the count would mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        PaintCount count(m.get());
        SettingsAnswer ok;
        QElapsedTimer clock;
        // Started before the command, so the limit on the total time below includes the settings
        // dialog.
        clock.start();
        m->mnuImportTwain_StartClick();
        ASSERT_TRUE(m->scanner->IsSourceEnabled());
        // The longest time between two turns of the event loop while the scan reads.
        QTimer repaint;
        repaint.setInterval(20);
        qint64 last = clock.elapsed(), longest = 0;
        QObject::connect(&repaint, &QTimer::timeout, [&] {
            // Timer ticks are due every 20 ms, so a larger gap means that something held up the
            // event loop; the largest gap is kept.
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
            // Requests a paint on every tick. Qt may merge requests, which is why the paints are
            // checked against a low bound of 5 and not against the roughly 30 ticks in 600 ms.
            m->update();
        });
        repaint.start();
        QTest::qWait(600);
        EXPECT_TRUE(m->scanner->IsSourceOpen());  // still reading
        EXPECT_GT(count.paints, 5);
        EXPECT_LT(longest, 250);
        if (escape) {
            QTest::keyClick(m.get(), Qt::Key_Escape);
        } else {
            // Set before close(), which asks the question before it returns. The answer keeps the
            // window open, yet the scan must stop all the same.
            dialogs.answers = {platform::MsgAnswer::No};  // the exit question: the window stays
            m->close();
            EXPECT_TRUE(m->isVisible());
        }
        EXPECT_TRUE(WaitForSourceClosed(*m, 2000));
        // Well below the 4.6 s of the full scan, so the source closed because of the cancel and
        // not because the image was finished.
        EXPECT_LT(clock.elapsed(), 3000);
        // Checked a second time because the gap is still measured while the scan is being stopped:
        // waiting for the cancel must not freeze the window either.
        EXPECT_LT(longest, 250);
        EXPECT_FALSE(m->WasSent(0x2));
        EXPECT_FALSE(std::filesystem::exists(folder / "share/scanner.bmp"));
    }
}

}  // namespace
}  // namespace apptest
