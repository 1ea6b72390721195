// The scanner client over libsane and its "test" backend.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sane/sane.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "services/TwainSane.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SaneConfig.h"

using namespace twain;

namespace {

// Connects the real CTwain client to a SANE source manager and keeps whatever it delivers. The
// base class gets a factory for the manager, so a test chooses the library, the source chooser or
// the whole interface through the constructor.
class SaneTwain : public CTwain {
public:
    // The library name is a parameter so that a test can name one that is missing or is not SANE.
    explicit SaneTwain(TwainSourceChooser chooser = {}, const std::string& library = "libsane.so.1")
        : CTwain(reinterpret_cast<void*>(1), [=] {
              return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load(library, chooser));
          }) {}
    // The factory captures a copy of ui, so a test may change its own ui afterwards and build a
    // second client from it without affecting this one.
    explicit SaneTwain(const SaneSourceInterface& ui)
        : CTwain(reinterpret_cast<void*>(1), [=] {
              return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load("libsane.so.1", ui));
          }) {}
    void ReceiveImage(const TW_BLOCK& dib, const TW_IMAGEINFO& info) override {
        // The bytes are copied and both vectors grow together, so images[i] belongs to infos[i].
        images.push_back(dib.bytes);
        infos.push_back(info);
    }
    // One acquisition, with events until the source asked to be closed (the
    // image is read on the source's thread meanwhile).
    bool Scan() { return Acquire(1) && Events(); }
    // Passes empty events to the client until the source has closed or the limit is over. True
    // means that the source closed, not that an image arrived: a cancelled or failed scan gives
    // true as well.
    bool Events(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        // The steady clock cannot jump when the system time is changed, so the limit holds.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (IsSourceOpen() && std::chrono::steady_clock::now() < end) {
            FilterMessage(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !IsSourceOpen();
    }
    std::vector<std::vector<uint8_t>> images;
    std::vector<TW_IMAGEINFO> infos;
};

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    // memcpy avoids a misaligned read. The bytes are taken in the machine's own order, and the
    // caller makes sure that four of them are there.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

struct ScanCase {
    const char* name;
    std::vector<std::string> options;
    // The depth of the delivered bitmap, not of the scan: a 16-bit grey scan is expected as 8
    // bits.
    int bits;
    TW_INT16 pixelType;
};

class SaneScans : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SaneScans, DeliverOneBitmapOfTheAnnouncedSize) {
    const ScanCase& c = GetParam();
    std::vector<std::string> options = c.options;
    options.push_back("test-picture \"Color pattern\"");
    // Declared before the client, so the configuration is in place when the client starts and is
    // removed after the client is gone.
    testsupport::SaneConfig config(options);
    SaneTwain t;
    ASSERT_TRUE(t.IsSourceManagerOpen());
    ASSERT_TRUE(t.Scan());
    ASSERT_EQ(t.images.size(), 1u);
    const auto& dib = t.images[0];
    const TW_IMAGEINFO& info = t.infos[0];
    // A bitmap starts with a 40-byte BITMAPINFOHEADER: its size at byte 0, the width at 4, the
    // height at 8 and the bit count at 14. Checking the length first keeps the reads below inside
    // the data.
    ASSERT_GE(dib.size(), 40u);
    EXPECT_EQ(Le32(dib, 0), 40);
    const int w = Le32(dib, 4), h = Le32(dib, 8);
    // The unary plus hands the macro a plain value instead of a reference to the structure's
    // field.
    EXPECT_EQ(w, +info.ImageWidth);
    EXPECT_GT(w, 0);
    // A negative length means that the number of rows was not known in advance, so there is
    // nothing to compare the height with.
    if (info.ImageLength >= 0) EXPECT_EQ(h, +info.ImageLength);
    else EXPECT_GT(h, 0);  // a hand scanner: the rows read to the end
    EXPECT_EQ(dib[14], c.bits);
    EXPECT_EQ(info.BitsPerPixel, c.bits);
    EXPECT_EQ(info.PixelType, c.pixelType);
    // The colour table has one 4-byte entry per possible pixel value: 2 for one bit, 256 for
    // eight, none for 24-bit colour.
    const size_t entries = c.bits == 1 ? 2 : (c.bits == 8 ? 256 : 0);
    // Rows are padded to a multiple of 4 bytes. For 157 pixels of 24 bits, (3768 + 31) / 32 is
    // 118, times 4 gives 472 bytes for 471 bytes of samples.
    const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(c.bits) + 31) / 32 * 4;
    EXPECT_EQ(dib.size(), 40 + 4 * entries + stride * static_cast<size_t>(h));
}

// The 16-bit cases expect half the depth per sample, and the three-pass case expects its separate
// colour frames joined into one 24-bit image. The case name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Twain, SaneScans,
    ::testing::Values(ScanCase{"Gray1", {"mode Gray", "depth 1"}, 1, TWPT_BW},
                      ScanCase{"Gray8", {"mode Gray", "depth 8"}, 8, TWPT_GRAY},
                      ScanCase{"Gray16", {"mode Gray", "depth 16"}, 8, TWPT_GRAY},
                      ScanCase{"Color8", {"mode Color", "depth 8"}, 24, TWPT_RGB},
                      ScanCase{"Color16", {"mode Color", "depth 16"}, 24, TWPT_RGB},
                      ScanCase{"ThreePass", {"mode Color", "depth 8", "three-pass true"}, 24, TWPT_RGB},
                      ScanCase{"HandScanner", {"mode Gray", "depth 8", "hand-scanner true"}, 8, TWPT_GRAY}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> ScanWith(const std::vector<std::string>& options) {
    testsupport::SaneConfig config(options);
    SaneTwain t;
    t.Scan();
    // Anything but exactly one image gives an empty vector, which callers have to rule out before
    // they read from the result.
    return t.images.size() == 1 ? t.images[0] : std::vector<uint8_t>();
}

TEST(SaneTwain, FramesJoinAndSamplesReduceToTheSamePicture) {
    const auto single = ScanWith({"mode Color", "depth 8", "test-picture \"Color pattern\""});
    ASSERT_FALSE(single.empty());
    const auto threePass = ScanWith({"mode Color", "depth 8", "three-pass true", "test-picture \"Color pattern\""});
    EXPECT_EQ(threePass, single);
    // The frames now arrive blue first, so they have to be placed by their colour and not by their
    // order of arrival.
    const auto otherOrder = ScanWith({"mode Color", "depth 8", "three-pass true", "three-pass-order BGR",
                                      "test-picture \"Color pattern\""});
    EXPECT_EQ(otherOrder, single);
    // 16-bit white is 255 by its high byte; line-art black is entry 1, black.
    const auto white16 = ScanWith({"mode Color", "depth 16", "test-picture \"Solid white\""});
    ASSERT_GT(white16.size(), 40u);
    const size_t w = static_cast<size_t>(Le32(white16, 4)), h = static_cast<size_t>(Le32(white16, 8));
    // Three bytes per pixel, rounded up to a multiple of 4. The loop below stops at w * 3, so the
    // padding bytes are not compared.
    const size_t stride = (w * 3 + 3) / 4 * 4;
    ASSERT_EQ(white16.size(), 40 + stride * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w * 3; ++x) ASSERT_EQ(white16[40 + y * stride + x], 255) << x << "," << y;
    const auto black1 = ScanWith({"mode Gray", "depth 1", "test-picture \"Solid black\""});
    ASSERT_GT(black1.size(), 48u);
    // Entry 0 of the colour table is white and entry 1 is black, four bytes each at 40 to 47. The
    // pixels begin at byte 48, where 0xFF is eight pixels of entry 1.
    EXPECT_EQ((std::vector<uint8_t>(black1.begin() + 40, black1.begin() + 48)),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(black1[48], 0xFF);
}

TEST(SaneTwain, ReadErrorOrCancelDeliversNothingAndEndsTheTransfers) {
    for (const char* status : {"SANE_STATUS_IO_ERROR", "SANE_STATUS_CANCELLED", "SANE_STATUS_JAMMED"}) {
        SCOPED_TRACE(status);
        testsupport::SaneConfig config({"mode Color", std::string("read-status-code \"") + status + "\""});
        SaneTwain t;
        // A failed read still ends the transfers and closes the source, so Scan is true although
        // no image came.
        EXPECT_TRUE(t.Scan());  // the source asks to be closed afterwards
        EXPECT_TRUE(t.images.empty());
        // Closing the source leaves the manager open, which is what lets the next acquisition
        // begin at once.
        EXPECT_TRUE(t.IsSourceManagerOpen());
        // The next acquisition starts afresh.
        EXPECT_TRUE(t.Acquire(1));
    }
}

TEST(SaneTwain, BackendThreadsAskingForAsynchronousCancellationGetDeferred) {
    // As a backend finds it: through the process's dynamic symbols.
    using SetCancelType = int (*)(int, int*);
    // RTLD_DEFAULT searches the program first and then its libraries, so a definition exported by
    // the program is found before the system's own.
    const auto set = reinterpret_cast<SetCancelType>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
    ASSERT_NE(set, nullptr);
    int asked = -1, now = -1;
    // The cancellation type belongs to a thread, so a separate thread is used and the test's own
    // thread keeps its setting.
    std::thread([&] {
        // The request is answered with success, yet the type reported by the second call is still
        // deferred: it was accepted without being carried out.
        asked = set(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
        set(PTHREAD_CANCEL_DEFERRED, &now);
    }).join();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(now, PTHREAD_CANCEL_DEFERRED);
}

TEST(SaneTwain, SourceChoiceListsTheDevicesAndOpensTheChosenOne) {
    testsupport::SaneConfig config;
    std::vector<std::string> offered;
    int shownFirst = -1;
    SaneTwain t([&](const std::vector<std::string>& names, int current) {
        offered = names;
        shownFirst = current;
        // Picks the second of the two offered devices, so the result differs from the default at
        // index 0.
        return 1;
    });
    EXPECT_TRUE(t.ChooseSource());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered[0].find("(test:0)"), std::string::npos) << offered[0];
    EXPECT_NE(offered[1].find("(test:1)"), std::string::npos) << offered[1];
    EXPECT_EQ(shownFirst, 0);
    EXPECT_STREQ(t.SourceIdentity().ProductName, "test:1");
    // Acquiring must use the chosen device and not fall back to the first one.
    ASSERT_TRUE(t.Acquire(1));
    EXPECT_STREQ(t.SourceIdentity().ProductName, "test:1");
    // Headless, the choice is cancelled and the default stays.
    SaneTwain headless;
    EXPECT_TRUE(headless.ChooseSource());
    EXPECT_STREQ(headless.SourceIdentity().ProductName, "test:0");
}

TEST(SaneTwain, WithoutLibraryEntryPointsOrDeviceNothingHappens) {
    testsupport::SaneConfig config;
    // Load answers null both for a library that cannot be loaded and for one that loads but lacks
    // the SANE functions.
    EXPECT_EQ(CSaneSourceManager::Load("libmirelo-no-such-library.so.1"), nullptr);
    EXPECT_EQ(CSaneSourceManager::Load("libz.so.1"), nullptr);  // loads, but is no SANE
    for (const char* name : {"libmirelo-no-such-library.so.1", "libz.so.1"}) {
        bool asked = false;
        // The comma expression records that the chooser was called and then returns index 0; it
        // must not be called when no manager could be loaded.
        SaneTwain t([&](const std::vector<std::string>&, int) { return asked = true, 0; }, name);
        EXPECT_FALSE(t.IsSourceManagerLoaded());
        EXPECT_FALSE(t.ChooseSource());
        EXPECT_FALSE(t.Acquire(1));
        EXPECT_FALSE(asked);
    }
    // The library is present but no device is configured. The manager opens this time, and the
    // failure is reported as TWCC_NODS, which tells this case from a missing library.
    testsupport::SaneConfig noDevice({}, false);
    bool asked = false;
    SaneTwain t([&](const std::vector<std::string>&, int) { return asked = true, 0; });
    EXPECT_TRUE(t.IsSourceManagerOpen());
    EXPECT_FALSE(t.ChooseSource());
    EXPECT_FALSE(t.Acquire(1));
    EXPECT_EQ(t.LastCondition(), TWCC_NODS);
    EXPECT_FALSE(asked);
}

TEST(SaneTwain, PackingRefusesFramesThatMakeNoImage) {
    TW_BLOCK dib;
    TW_IMAGEINFO info;
    // No frame at all gives no image.
    EXPECT_FALSE(PackSaneImage({}, dib, info));
    SaneFrame narrow{0, 2, 100, 4, 8, std::vector<uint8_t>(8)};  // 2 bytes for 100 grey pixels
    EXPECT_FALSE(PackSaneImage({narrow}, dib, info));
    // A frame of type 2 is red in SANE's numbering and holds one of three colours, so it cannot
    // make an image alone.
    SaneFrame red{2, 4, 4, 2, 8, std::vector<uint8_t>(8)};
    EXPECT_FALSE(PackSaneImage({red}, dib, info));  // green and blue missing
    SaneFrame empty{0, 4, 4, -1, 8, {}};
    EXPECT_FALSE(PackSaneImage({empty}, dib, info));  // a hand scan of no row
    // Short data: the rows announced, those not delivered left black.
    SaneFrame shortGrey{0, 4, 4, 3, 8, std::vector<uint8_t>(4, 200)};
    ASSERT_TRUE(PackSaneImage({shortGrey}, dib, info));
    EXPECT_EQ(Le32(dib.bytes, 8), 3);
    // The pixels start after the header and 256 table entries, at 40 + 1024 = 1064. Rows are
    // stored bottom up, so the top row is the third one, 8 bytes further, and the bottom row at
    // 1064 was never delivered.
    const size_t rows = 40 + 4 * 256;
    EXPECT_EQ(dib.bytes[rows + 2 * 4], 200);  // the top row is stored last
    EXPECT_EQ(dib.bytes[rows], 0);
}

// The pointer leads into settings.options and is good until that vector is replaced or resized. An
// unknown name gives null.
SaneOption* Find(SaneSettings& settings, const std::string& name) {
    for (SaneOption& o : settings.options)
        if (o.name == name) return &o;
    return nullptr;
}

// A settings answer that sets options by name (numbers or a text) and says OK.
struct Choice {
    std::string name;
    // Used for options that are neither text nor button; a button ignores both the number and the
    // text.
    double number = 0;
    std::string text;
};
std::function<bool(SaneSettings&)> Choose(std::vector<Choice> choices, bool ok = true) {
    // Captures copies, so the function can be called long after Choose has returned. With ok false
    // it acts as a cancelled dialog.
    return [=](SaneSettings& settings) {
        for (const Choice& c : choices) {
            SaneOption* o = Find(settings, c.name);
            EXPECT_NE(o, nullptr) << c.name;
            // EXPECT_NE does not stop the function, so a missing option has to be skipped before
            // it is dereferenced.
            if (!o) continue;
            // For a numeric option each value becomes the same number. An inactive option is shown
            // without values, so it is given one here: max(0, 1) is 1.
            if (o->type == SANE_TYPE_STRING) o->text = c.text;
            else if (o->type == SANE_TYPE_BUTTON) o->press = true;
            else o->values.assign(std::max<size_t>(o->values.size(), 1), c.number);
        }
        return ok;
    };
}

// The options the settings answer is shown: their kinds, constraints and
// activity as the test backend describes them.
TEST(SaneSettings, OfferTheDevicesOptionsAsItDescribesThem) {
    testsupport::SaneConfig config({"enable-test-options true"});
    SaneSettings seen;
    SaneSourceInterface ui;
    // Copies the offered settings for the checks below, then answers false, which cancels the
    // scan.
    ui.settings = [&](SaneSettings& s) { return seen = s, false; };
    SaneTwain t(ui);
    ASSERT_TRUE(t.Acquire(1));
    EXPECT_NE(seen.device.find("Noname"), std::string::npos) << seen.device;
    ASSERT_FALSE(seen.options.empty());
    EXPECT_EQ(seen.options[0].type, SANE_TYPE_GROUP);  // the first group header, option 0 left out
    struct Expected {
        const char* name;
        int type, constraint, unit;
        bool active, settable;
        std::vector<std::string> strings;
        std::vector<double> words;
        double min, max, quant;
        size_t values;
    };
    // The device starts in Gray mode, where three-pass is inactive: it is offered in the list, but
    // without a value and not settable. Text options and buttons also show no numeric values,
    // while int-constraint-array has six.
    const std::vector<Expected> table = {
        {"mode", SANE_TYPE_STRING, SANE_CONSTRAINT_STRING_LIST, SANE_UNIT_NONE, true, true, {"Gray", "Color"}, {},
         0, 0, 0, 0},
        {"depth", SANE_TYPE_INT, SANE_CONSTRAINT_WORD_LIST, SANE_UNIT_NONE, true, true, {}, {1, 8, 16}, 0, 0, 0, 1},
        {"resolution", SANE_TYPE_FIXED, SANE_CONSTRAINT_RANGE, SANE_UNIT_DPI, true, true, {}, {}, 1, 1200, 1, 1},
        {"hand-scanner", SANE_TYPE_BOOL, SANE_CONSTRAINT_NONE, SANE_UNIT_NONE, true, true, {}, {}, 0, 0, 0, 1},
        {"three-pass", SANE_TYPE_BOOL, SANE_CONSTRAINT_NONE, SANE_UNIT_NONE, false, false, {}, {}, 0, 0, 0, 0},
        {"tl-x", SANE_TYPE_FIXED, SANE_CONSTRAINT_RANGE, SANE_UNIT_MM, true, true, {}, {}, 0, 200, 1, 1},
        {"br-y", SANE_TYPE_FIXED, SANE_CONSTRAINT_RANGE, SANE_UNIT_MM, true, true, {}, {}, 0, 200, 1, 1},
        {"int-constraint-range", SANE_TYPE_INT, SANE_CONSTRAINT_RANGE, SANE_UNIT_PIXEL, true, true, {}, {}, 4, 192, 2,
         1},
        {"int-constraint-array", SANE_TYPE_INT, SANE_CONSTRAINT_NONE, SANE_UNIT_MM, true, true, {}, {}, 0, 0, 0, 6},
        {"bool-soft-detect", SANE_TYPE_BOOL, SANE_CONSTRAINT_NONE, SANE_UNIT_NONE, true, false, {}, {}, 0, 0, 0, 1},
        {"fixed-constraint-range", SANE_TYPE_FIXED, SANE_CONSTRAINT_RANGE, SANE_UNIT_MICROSECOND, true, true, {}, {},
         -42.17, 32768, 2, 1},
        {"button", SANE_TYPE_BUTTON, SANE_CONSTRAINT_NONE, SANE_UNIT_NONE, true, true, {}, {}, 0, 0, 0, 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const SaneOption* o = Find(seen, e.name);
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->title.empty());
        EXPECT_EQ(o->type, e.type);
        EXPECT_EQ(o->constraint, e.constraint);
        EXPECT_EQ(o->unit, e.unit);
        EXPECT_EQ(o->Active(), e.active);
        EXPECT_EQ(o->Settable(), e.settable);
        EXPECT_EQ(o->values.size(), e.values);
        // The count is compared just where values are expected, since an inactive option shows
        // none.
        if (e.values > 0) EXPECT_EQ(o->count, e.values);
        if (!e.strings.empty()) EXPECT_EQ(o->strings, e.strings);
        EXPECT_EQ(o->words, e.words);
        if (e.constraint == SANE_CONSTRAINT_RANGE) {
            // SANE stores fixed-point numbers in steps of 1/65536, so -42.17 cannot be exact and
            // needs a tolerance.
            EXPECT_NEAR(o->min, e.min, 0.01);
            EXPECT_NEAR(o->max, e.max, 0.01);
            EXPECT_NEAR(o->quant, e.quant, 0.01);
        }
    }
    // The values as they stand.
    EXPECT_EQ(Find(seen, "mode")->text, "Gray");
    // The offered values are the device's current ones: 50 dpi, and a right edge at 80 mm.
    EXPECT_EQ(Find(seen, "resolution")->values, std::vector<double>{50});
    EXPECT_EQ(Find(seen, "br-x")->values, std::vector<double>{80});
    // Cancel: nothing is read and the source asks to be closed.
    EXPECT_TRUE(t.Events());
    EXPECT_TRUE(t.images.empty());
}

// What the user chose reaches the image: its mode, depth, resolution and area
// give the size and the bits the bitmap has, as SANE's own scanimage sees them.
TEST(SaneSettings, ChosenValuesReachTheDeliveredImage) {
    struct Case {
        const char* name;
        std::vector<Choice> choices;
        // scanimage takes a width for -x where the device option br-x is a right edge, so 10 to 60
        // mm becomes -l 10 -x 50.
        std::string scanimage;  // the same choice as scanimage's options
        int bits;
        TW_INT16 pixelType;
        // Millimetres / 25.4 * dpi, with the fraction cut off: 80 mm at 100 dpi is 314.96, so 314,
        // and 100 mm gives 393. From 10 to 60 mm at 75 dpi is 147.6, so 147.
        int width, height;  // at (br - tl) mm and the resolution chosen
    };
    const std::vector<Case> cases = {
        {"ColourAt100", {{"mode", 0, "Color"}, {"resolution", 100}}, "--mode Color --resolution 100", 24, TWPT_RGB,
         314, 393},
        {"GreyAt75", {{"resolution", 75}}, "--mode Gray --resolution 75", 8, TWPT_GRAY, 236, 295},
        {"LineArtArea", {{"depth", 1}, {"tl-x", 10}, {"br-x", 60}, {"resolution", 75}},
         "--mode Gray --depth 1 --resolution 75 -l 10 -x 50", 1, TWPT_BW, 147, 295},
        {"Colour16", {{"mode", 0, "Color"}, {"depth", 16}, {"br-y", 50}}, "--mode Color --depth 16 -y 50", 24, TWPT_RGB,
         157, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SaneConfig config({"test-picture \"Color pattern\""});
        SaneSourceInterface ui;
        ui.settings = Choose(c.choices);
        SaneTwain t(ui);
        ASSERT_TRUE(t.Scan());
        ASSERT_EQ(t.images.size(), 1u);
        const auto& dib = t.images[0];
        EXPECT_EQ(Le32(dib, 4), c.width);
        EXPECT_EQ(Le32(dib, 8), c.height);
        EXPECT_EQ(dib[14], c.bits);
        EXPECT_EQ(t.infos[0].PixelType, c.pixelType);
        // An independent check that runs where both tools are installed; elsewhere the sizes in
        // the table are the whole test.
        if (testsupport::HasTool("scanimage") && testsupport::HasTool("identify"))
            EXPECT_EQ(testsupport::RunCommand("scanimage -d test:0 " + c.scanimage +
                                              " --format=pnm 2>/dev/null | identify -format '%w %h' -"),
                      std::to_string(c.width) + " " + std::to_string(c.height));
        // The next scan shows the values chosen now.
        SaneSettings again;
        // Changes the local ui after t took its copy, so the new answer, which records the
        // settings and cancels, applies to the next client.
        ui.settings = [&](SaneSettings& s) { return again = s, false; };
        SaneTwain next(ui);
        ASSERT_TRUE(next.Acquire(1));
        // A new client opens the device and must be offered the values the previous one set, not
        // the defaults.
        for (const Choice& choice : c.choices) {
            const SaneOption* o = Find(again, choice.name);
            ASSERT_NE(o, nullptr);
            if (o->type == SANE_TYPE_STRING) EXPECT_EQ(o->text, choice.text);
            else EXPECT_EQ(o->values, std::vector<double>{choice.number}) << choice.name;
        }
    }
}

// A value the device reloads its options for: the options it makes active are
// set after the reload (three-pass is inactive until the mode is Color).
TEST(SaneSettings, OptionsAReloadMakesActiveAreSetToo) {
    testsupport::SaneConfig config;
    SaneSourceInterface ui;
    // The answer is given while the mode is still Gray, so it holds values for two options that
    // are inactive at that moment. The mode has to be set first and the options loaded again
    // before the other two can be set.
    ui.settings = Choose({{"mode", 0, "Color"}, {"three-pass", 1}, {"three-pass-order", 0, "BGR"}, {"button", 0}});
    SaneTwain t(ui);
    ASSERT_TRUE(t.Scan());
    ASSERT_EQ(t.images.size(), 1u);
    SaneSettings after;
    ui.settings = [&](SaneSettings& s) { return after = s, false; };
    SaneTwain next(ui);
    ASSERT_TRUE(next.Acquire(1));
    ASSERT_NE(Find(after, "three-pass"), nullptr);
    EXPECT_TRUE(Find(after, "three-pass")->Active());
    // Reading the options through a second client shows that the values reached the device and not
    // just the answer.
    EXPECT_EQ(Find(after, "three-pass")->values, std::vector<double>{1});
    EXPECT_EQ(Find(after, "three-pass-order")->text, "BGR");
}

// A slowed scan (about 4.6 s): events go on while it reads; the cancelling event
// stops it through sane_cancel long before its end, nothing is delivered, and
// the source closes the device (it opens again at once).
TEST(SaneSettings, ACancellingEventStopsASlowScan) {
    // The delay makes the scan long enough that a prompt stop can be told from a normal end.
    testsupport::SaneConfig config({"mode Color", "resolution 200", "read-delay true", "read-delay-duration 200000"});
    // The address alone identifies the cancelling event; the value is not used.
    int escape = 0;
    // Atomic because wake is called from the reading thread while the test's thread looks at the
    // count.
    std::atomic<int> wakes{0};
    std::thread::id wokenOn;
    SaneSourceInterface ui;
    ui.cancels = [&](void* event) { return event == &escape; };
    // The thread id is stored before the counter goes up. The test reads the counter before the
    // id, so once it has seen 1, the plain wokenOn can be read without a race.
    ui.wake = [&] { wokenOn = std::this_thread::get_id(), ++wakes; };
    SaneTwain t(ui);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.Acquire(1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));  // the read goes on elsewhere
    // The limit runs out with the source still open: events that are not the cancelling one do not
    // disturb the scan.
    EXPECT_FALSE(t.Events(std::chrono::milliseconds(400)));  // other events: still reading
    EXPECT_EQ(wakes.load(), 0);
    t.FilterMessage(&escape);
    EXPECT_TRUE(t.Events(std::chrono::seconds(2)));
    // Three seconds in all is well short of the full scan, so the source cannot have closed by
    // finishing normally.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(t.images.empty());
    // wake must be called exactly once, by the reading thread as it stops, so a waiting event loop
    // learns that there is something to do.
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_NE(wokenOn, std::this_thread::get_id());
    EXPECT_TRUE(t.Acquire(1));
}

// Several images: each is read while the events go on and reported ready in
// turn, until the count is reached or the feeder runs out of pages (the test
// backend's holds 10).
TEST(SaneSettings, FurtherImagesComeOneAfterAnother) {
    struct Case {
        const char* source;
        int count, images;
    };
    // A count of -1 sets no limit, so the feeder delivers until it is empty, while the flatbed
    // stops at the three images asked for.
    for (const Case& c : std::vector<Case>{{"Flatbed", 3, 3}, {"Automatic Document Feeder", -1, 10}}) {
        SCOPED_TRACE(c.source);
        testsupport::SaneConfig config;
        SaneSourceInterface ui;
        ui.settings = Choose({{"source", 0, c.source}});
        SaneTwain t(ui);
        ASSERT_TRUE(t.Acquire(c.count));
        EXPECT_TRUE(t.Events());
        // Events returned when the source closed, so the number of images is final here.
        EXPECT_EQ(t.images.size(), static_cast<size_t>(c.images));
    }
}

// Closing the client while a slowed scan reads ends it at once.
TEST(SaneSettings, ClosingDuringASlowScanStopsIt) {
    testsupport::SaneConfig config({"mode Color", "resolution 200", "read-delay true", "read-delay-duration 200000"});
    const auto start = std::chrono::steady_clock::now();
    {
        SaneTwain t;
        ASSERT_TRUE(t.Acquire(1));
        // No events are passed on during this pause, so the client goes out of scope with the read
        // under way and its destructor has to stop it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The time includes starting the client and the 300 ms pause; waiting for the scan to finish
    // would take more than twice the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    SaneTwain again;
    EXPECT_TRUE(again.Acquire(1));  // the device was closed
}

}  // namespace
