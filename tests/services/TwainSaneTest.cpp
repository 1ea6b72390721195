// The scanner client over libsane and its "test" backend.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "services/TwainSane.h"
#include "tests/support/SaneConfig.h"

using namespace twain;

namespace {

class SaneTwain : public CTwain {
public:
    explicit SaneTwain(TwainSourceChooser chooser = {}, const std::string& library = "libsane.so.1")
        : CTwain(reinterpret_cast<void*>(1), [=] {
              return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load(library, chooser));
          }) {}
    void ReceiveImage(const TW_BLOCK& dib, const TW_IMAGEINFO& info) override {
        images.push_back(dib.bytes);
        infos.push_back(info);
    }
    // One acquisition, with events until the source asked to be closed.
    bool Scan() {
        if (!Acquire(1)) return false;
        for (int i = 0; i < 4 && IsSourceOpen(); ++i) FilterMessage(nullptr);
        return !IsSourceOpen();
    }
    std::vector<std::vector<uint8_t>> images;
    std::vector<TW_IMAGEINFO> infos;
};

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

struct ScanCase {
    const char* name;
    std::vector<std::string> options;
    int bits;
    TW_INT16 pixelType;
};

class SaneScans : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SaneScans, DeliverOneBitmapOfTheAnnouncedSize) {
    const ScanCase& c = GetParam();
    std::vector<std::string> options = c.options;
    options.push_back("test-picture \"Color pattern\"");
    testsupport::SaneConfig config(options);
    SaneTwain t;
    ASSERT_TRUE(t.IsSourceManagerOpen());
    ASSERT_TRUE(t.Scan());
    ASSERT_EQ(t.images.size(), 1u);
    const auto& dib = t.images[0];
    const TW_IMAGEINFO& info = t.infos[0];
    ASSERT_GE(dib.size(), 40u);
    EXPECT_EQ(Le32(dib, 0), 40);
    const int w = Le32(dib, 4), h = Le32(dib, 8);
    EXPECT_EQ(w, +info.ImageWidth);
    EXPECT_GT(w, 0);
    if (info.ImageLength >= 0) EXPECT_EQ(h, +info.ImageLength);
    else EXPECT_GT(h, 0);  // a hand scanner: the rows read to the end
    EXPECT_EQ(dib[14], c.bits);
    EXPECT_EQ(info.BitsPerPixel, c.bits);
    EXPECT_EQ(info.PixelType, c.pixelType);
    const size_t entries = c.bits == 1 ? 2 : (c.bits == 8 ? 256 : 0);
    const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(c.bits) + 31) / 32 * 4;
    EXPECT_EQ(dib.size(), 40 + 4 * entries + stride * static_cast<size_t>(h));
}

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
    return t.images.size() == 1 ? t.images[0] : std::vector<uint8_t>();
}

TEST(SaneTwain, FramesJoinAndSamplesReduceToTheSamePicture) {
    const auto single = ScanWith({"mode Color", "depth 8", "test-picture \"Color pattern\""});
    ASSERT_FALSE(single.empty());
    const auto threePass = ScanWith({"mode Color", "depth 8", "three-pass true", "test-picture \"Color pattern\""});
    EXPECT_EQ(threePass, single);
    const auto otherOrder = ScanWith({"mode Color", "depth 8", "three-pass true", "three-pass-order BGR",
                                      "test-picture \"Color pattern\""});
    EXPECT_EQ(otherOrder, single);
    // 16-bit white is 255 by its high byte; line-art black is entry 1, black.
    const auto white16 = ScanWith({"mode Color", "depth 16", "test-picture \"Solid white\""});
    ASSERT_GT(white16.size(), 40u);
    const size_t w = static_cast<size_t>(Le32(white16, 4)), h = static_cast<size_t>(Le32(white16, 8));
    const size_t stride = (w * 3 + 3) / 4 * 4;
    ASSERT_EQ(white16.size(), 40 + stride * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w * 3; ++x) ASSERT_EQ(white16[40 + y * stride + x], 255) << x << "," << y;
    const auto black1 = ScanWith({"mode Gray", "depth 1", "test-picture \"Solid black\""});
    ASSERT_GT(black1.size(), 48u);
    EXPECT_EQ((std::vector<uint8_t>(black1.begin() + 40, black1.begin() + 48)),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(black1[48], 0xFF);
}

TEST(SaneTwain, ReadErrorOrCancelDeliversNothingAndEndsTheTransfers) {
    for (const char* status : {"SANE_STATUS_IO_ERROR", "SANE_STATUS_CANCELLED", "SANE_STATUS_JAMMED"}) {
        SCOPED_TRACE(status);
        testsupport::SaneConfig config({"mode Color", std::string("read-status-code \"") + status + "\""});
        SaneTwain t;
        EXPECT_TRUE(t.Scan());  // the source asks to be closed afterwards
        EXPECT_TRUE(t.images.empty());
        EXPECT_TRUE(t.IsSourceManagerOpen());
        // The next acquisition starts afresh.
        EXPECT_TRUE(t.Acquire(1));
    }
}

TEST(SaneTwain, BackendThreadsAskingForAsynchronousCancellationGetDeferred) {
    // As a backend finds it: through the process's dynamic symbols.
    using SetCancelType = int (*)(int, int*);
    const auto set = reinterpret_cast<SetCancelType>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
    ASSERT_NE(set, nullptr);
    int asked = -1, now = -1;
    std::thread([&] {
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
        return 1;
    });
    EXPECT_TRUE(t.ChooseSource());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered[0].find("(test:0)"), std::string::npos) << offered[0];
    EXPECT_NE(offered[1].find("(test:1)"), std::string::npos) << offered[1];
    EXPECT_EQ(shownFirst, 0);
    EXPECT_STREQ(t.SourceIdentity().ProductName, "test:1");
    ASSERT_TRUE(t.Acquire(1));
    EXPECT_STREQ(t.SourceIdentity().ProductName, "test:1");
    // Headless, the choice is cancelled and the default stays.
    SaneTwain headless;
    EXPECT_TRUE(headless.ChooseSource());
    EXPECT_STREQ(headless.SourceIdentity().ProductName, "test:0");
}

TEST(SaneTwain, WithoutLibraryEntryPointsOrDeviceNothingHappens) {
    testsupport::SaneConfig config;
    EXPECT_EQ(CSaneSourceManager::Load("libmirelo-no-such-library.so.1"), nullptr);
    EXPECT_EQ(CSaneSourceManager::Load("libz.so.1"), nullptr);  // loads, but is no SANE
    for (const char* name : {"libmirelo-no-such-library.so.1", "libz.so.1"}) {
        bool asked = false;
        SaneTwain t([&](const std::vector<std::string>&, int) { return asked = true, 0; }, name);
        EXPECT_FALSE(t.IsSourceManagerLoaded());
        EXPECT_FALSE(t.ChooseSource());
        EXPECT_FALSE(t.Acquire(1));
        EXPECT_FALSE(asked);
    }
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
    EXPECT_FALSE(PackSaneImage({}, dib, info));
    SaneFrame narrow{0, 2, 100, 4, 8, std::vector<uint8_t>(8)};  // 2 bytes for 100 grey pixels
    EXPECT_FALSE(PackSaneImage({narrow}, dib, info));
    SaneFrame red{2, 4, 4, 2, 8, std::vector<uint8_t>(8)};
    EXPECT_FALSE(PackSaneImage({red}, dib, info));  // green and blue missing
    SaneFrame empty{0, 4, 4, -1, 8, {}};
    EXPECT_FALSE(PackSaneImage({empty}, dib, info));  // a hand scan of no row
    // Short data: the rows announced, those not delivered left black.
    SaneFrame shortGrey{0, 4, 4, 3, 8, std::vector<uint8_t>(4, 200)};
    ASSERT_TRUE(PackSaneImage({shortGrey}, dib, info));
    EXPECT_EQ(Le32(dib.bytes, 8), 3);
    const size_t rows = 40 + 4 * 256;
    EXPECT_EQ(dib.bytes[rows + 2 * 4], 200);  // the top row is stored last
    EXPECT_EQ(dib.bytes[rows], 0);
}

}  // namespace
