// The main window's scanner client: received bitmaps become "share/scanner.bmp"
// and the document; the scan commands over SANE's test backend.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "app/MainTwain.h"
#include "services/TwainSane.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SaneConfig.h"

namespace apptest {
namespace {

using ScannerTest = AppTest;

void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A packed bitmap of w x h: header, the given colour table, rows made by pixel(x, y) (y from the top).
TW_BLOCK MakeDib(int w, int h, int bits, const std::vector<uint32_t>& table, int (*pixel)(int x, int y)) {
    // Rows are padded to 4 bytes: 7 pixels of 24 bits are 21 bytes and take 24.
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    TW_BLOCK dib{std::vector<uint8_t>(40 + 4 * table.size() + stride * h, 0)};
    auto& b = dib.bytes;
    // The fields are header size, width, height, planes and bits per pixel; the rest stay 0, which
    // means no compression. A positive height means that the bottom row comes first, hence h - 1 -
    // y below.
    Put32(b, 0, 40);
    Put32(b, 4, w);
    Put32(b, 8, h);
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bits);
    for (size_t i = 0; i < table.size(); ++i) std::memcpy(b.data() + 40 + 4 * i, &table[i], 4);
    uint8_t* rows = b.data() + 40 + 4 * table.size();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = rows + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const int v = pixel(x, y);
            // A 24-bit pixel is stored blue, green, red, so the low byte of v is blue.
            if (bits == 24) {
                row[3 * x] = static_cast<uint8_t>(v), row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            } else if (bits == 8) {
                row[x] = static_cast<uint8_t>(v);
            } else if (v) {
                // The leftmost pixel sits in the highest bit: x = 0 sets 0x80 and x = 6 sets 0x02.
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return dib;
}

TW_IMAGEINFO Info(int bits) {
    TW_IMAGEINFO info{};
    info.BitsPerPixel = static_cast<TW_INT16>(bits);
    return info;
}

std::vector<uint32_t> GreyTable() {
    std::vector<uint32_t> t(256);
    // Index 5 becomes 0x050505, so each index shows as its own grey level.
    for (uint32_t i = 0; i < 256; ++i) t[i] = i | i << 8 | i << 16;
    return t;
}

TEST_F(ScannerTest, PaletteSizeByDepth) {
    // The depths 1, 4 and 8 have 2 to the power of bits entries and the deeper ones none; 0 is a
    // case of its own, since the power would give 1.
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
        int (*pixel)(int, int);
        int (*expected)(int, int);  // 0x00RRGGBB
    };
    // Width 7 leaves padding in each of the three depths (1 of 4, 7 of 8 and 21 of 24 bytes used),
    // so a reader that ignores the row stride fails. The line-art table has white at 0 and black
    // at 1. The greys go up to 6 x 20 + 4 = 124 and so fit a byte.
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
        scanner.ReceiveImage(MakeDib(7, 5, c.bits, c.table, c.pixel), Info(c.bits));
        const std::string path = (folder / "share/scanner.bmp").string();
        const SentCommand* open = m->Find(0x2);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->name, "commandNuovoPrjFromFile");
        EXPECT_EQ(open->text, path);
        EXPECT_EQ(m->documentPath, path);
        if (testsupport::HasTool("identify"))
            EXPECT_EQ(testsupport::RunCommand("identify -format '%m %w %h %z %[channels]' '" + path + "'"),
                      "BMP3 7 5 8 srgb");
        const QImage saved(QString::fromStdString(path));
        ASSERT_EQ(saved.width(), 7);
        ASSERT_EQ(saved.height(), 5);
        // The mask drops the alpha byte, which QImage fills in for a picture without one.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFF, static_cast<QRgb>(c.expected(x, y)));
        const std::string bytes = ReadFile("share/scanner.bmp");
        ASSERT_GE(bytes.size(), 30u);
        // The file header takes 14 bytes and the depth field lies 14 bytes into the header after
        // it, which gives 28.
        EXPECT_EQ(bytes[28], 24);  // bits per pixel
    }
}

TEST_F(ScannerTest, ABlockShorterThanItsHeaderOpensNothing) {
    auto m = MakeMain();
    TMainTwain scanner(m.get(), {});
    TW_BLOCK dib = MakeDib(7, 5, 8, GreyTable(), [](int, int) { return 1; });
    dib.bytes.resize(dib.bytes.size() - 1);
    scanner.ReceiveImage(dib, Info(8));
    TW_BLOCK huge = MakeDib(2, 2, 24, {}, [](int, int) { return 0; });
    // The height now claims 32767 rows of 8 bytes while the block holds only 2, so the size has to
    // be compared before rows are read.
    Put32(huge.bytes, 8, 0x7FFF);
    scanner.ReceiveImage(huge, Info(24));
    EXPECT_FALSE(m->WasSent(0x2));
    EXPECT_TRUE(dialogs.messages.empty());
}

// With the test backend: the save question's Cancel cancels the scan; No scans
// and the colour pattern becomes the document.
TEST_F(ScannerTest, StartScansAfterTheSaveQuestionUnlessCancelled) {
    // Declared before the window, so the scanner settings are in place when it is made and are
    // still there when it is destroyed.
    testsupport::SaneConfig sane({"mode Color", "test-picture \"Color pattern\""});
    auto m = MakeMain();
    ASSERT_TRUE(m->scanner && m->scanner->IsSourceManagerOpen());
    m->modified = 1;
    // Starting a scan puts the tool back to 0 even if the question is then cancelled.
    m->SetTool(500);
    dialogs.answers = {platform::MsgAnswer::Cancel};
    m->mnuImportTwain_StartClick();
    EXPECT_EQ(m->GetTool(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_FALSE(m->scanner->IsSourceOpen());
    // A scan that had been started in spite of the cancel would deliver its image here.
    QApplication::processEvents();
    EXPECT_FALSE(m->WasSent(0x2));

    dialogs.answers = {platform::MsgAnswer::No};
    m->mnuImportTwain_StartClick();
    EXPECT_TRUE(m->scanner->IsSourceEnabled());
    // The image arrives through the event loop. The rounds are bounded so that a source that does
    // not close fails the test instead of hanging it.
    for (int i = 0; i < 5 && m->scanner->IsSourceOpen(); ++i) QApplication::processEvents();
    EXPECT_FALSE(m->scanner->IsSourceOpen());  // closed on the source's request
    const SentCommand* open = m->Find(0x2);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text, (folder / "share/scanner.bmp").string());
    EXPECT_EQ(g_Engine->HasDocument(), 1);
    const QImage saved(QString::fromStdString(open->text));
    EXPECT_GT(saved.width(), 100);
    EXPECT_GT(saved.height(), 100);
}

TEST_F(ScannerTest, SourceChoiceGoesThroughTheListChoice) {
    testsupport::SaneConfig sane;
    auto m = MakeMain();
    // One answer is queued, the index 1 counted from 0, which picks test:1, the second of two
    // devices. The next call finds the queue empty.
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
    m->mnuImportTwain_StartClick();
    // No events are processed after the start, so the image is still waiting and the source stays
    // open.
    ASSERT_TRUE(m->scanner->IsSourceEnabled());
    m->mnuImportTwainSourceClick();
    EXPECT_EQ(dialogs.choiceCalls.size(), 2u);
}

// No libsane, one without its entry points, or no device: nothing visible happens.
TEST_F(ScannerTest, WithoutManagerOrDeviceTheCommandsDoNothingVisible) {
    testsupport::SaneConfig noDevice({}, false);
    // The empty name keeps the window's own scanner, which finds no device; the second library
    // cannot be loaded; the third loads but lacks the SANE functions.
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

}  // namespace
}  // namespace apptest
