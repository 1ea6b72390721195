// Commands that cannot get their memory answer failure, show the allocator's
// message and leave the document as it was; the program goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/MemoryUse.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Caps the address space at what the process holds now plus `spare` while it lives.
class AddressLimit {
public:
    explicit AddressLimit(long spareKilobytes) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit capped = old_;
        capped.rlim_cur = static_cast<rlim_t>(testsupport::StatusKilobytes("VmSize") + spareKilobytes) * 1024;
        setrlimit(RLIMIT_AS, &capped);
    }
    ~AddressLimit() { setrlimit(RLIMIT_AS, &old_); }

private:
    rlimit old_{};
};

class OutOfMemoryTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard{&box};
    CMireloZUV engine{nullptr};

    void SetUp() override {
        if (testsupport::kSanitizedAllocator) {
            GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
        }
        // No swap files either: the row store finds no folder for them.
        std::filesystem::remove_all(home / "tmp");
        std::ofstream(home / "tmp") << "not a folder";
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    int Busy() { return *static_cast<int*>(engine.Command(0x1000000, nullptr)); }
    bool OutOfMemoryShown() const {
        for (const auto& c : box.calls)
            if (c.text == "OUT OF MEMORY") return true;
        return false;
    }
};

TEST_F(OutOfMemoryTest, FiltersOfALayerTooLargeForMemoryLeaveTheLayer) {
    // The background becomes 6000 x 6000 (144 MB); no copy of it fits into 64 MB more.
    CSurfaceData big(6000, 6000, 4);
    big.Fill(10, 10, 10, 255);
    CSurfaceData* slot = &big;
    s_MireloLayer* layer = engine.GetCurrentLayer();
    layer->surface->AssignData(&slot);
    CSurfaceData* pixels = layer->surface->GetData();
    int16_t negative = 19;
    for (int code : {0xf, 0xe}) {  // the filter's copy; the filter with its history entry
        box.calls.clear();
        int status;
        {
            AddressLimit limit(64 * 1024);
            status = *static_cast<int*>(engine.Command(code, "commandFilter", &negative));
        }
        if (code == 0xf) EXPECT_EQ(status, 0x20000);  // the filter run itself keeps its status
        EXPECT_TRUE(OutOfMemoryShown()) << code;
        EXPECT_EQ(Busy(), 0);
        ASSERT_EQ(engine.GetLayers()->Count(), 1);
        EXPECT_EQ(layer->surface->GetData(), pixels);
        EXPECT_EQ(pixels->PixelPtr(5, 5)[0], 10);
        EXPECT_EQ(layer->filterBrush, nullptr);
    }
    // With its memory back the same command runs.
    EXPECT_EQ(*static_cast<int*>(engine.Command(0xe, "commandFilterPrj", &negative)), 1);
    EXPECT_EQ(layer->surface->GetData()->PixelPtr(5, 5)[0], 255 - 10);
}

TEST_F(OutOfMemoryTest, RenderThatCannotGetItsMemoryAnswersFailure) {
    // A working size whose picture (256 MB) does not fit into 64 MB more.
    engine.m_Project.workWidth = engine.m_Project.workHeight = 8192;
    const std::string path = (home / "picture.png").string();
    int status;
    {
        AddressLimit limit(64 * 1024);
        status = *static_cast<int*>(engine.Command(0x6, "commandSaveImage", const_cast<char*>(path.c_str())));
    }
    EXPECT_NE(status, 1);
    EXPECT_TRUE(OutOfMemoryShown());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(engine.m_Project.workWidth, 8192);
    engine.m_Project.workWidth = 64;
    engine.m_Project.workHeight = 48;
    EXPECT_EQ(*static_cast<int*>(engine.Command(0x6, "commandSaveImage", const_cast<char*>(path.c_str()))), 1);
}

}  // namespace
