/*
 * Checks how the registry maps a path to a format kind and what it answers before or instead of a
 * reader or writer. The kind tests are pure string lookups. The dispatch tests load and save
 * through a CFileFormat of their own, so switching a kind off in one does not affect the others,
 * and they also check what is left in the slot, the source surface and the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::Slot;
using fmttest::TempPath;

TEST(FileFormatKind, ExtensionTable) {
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"a.JpG", 1},          {"a.jpeg", 1},        {"paper/x.j__", 1},     {"b.bmp", 2},
        {"c.pcd", 7},          {"d.pcx", 8},         {"d.xtp", 8},           {"e.png", 9},
        {"retini/e.pnx", 9},   {"f.pgm", 10},        {"g.tga", 11},          {"h.raw", 12},
        {"i.nef", 13},         {"i.ARW", 13},        {"j.iff", 14},          {"k.psd", 15},
        {"l.wbmp", 17},        {"m.wmf", 18},        {"n.ras", 19},          {"o.hdr", 20},
        {"p.h", 21},           {"q.abr", 22},        {"r.tif", 23},          {"r.TIFF", 23},
        {"s.gif", 0},          {"photos.old/image", 0}, {".png", 0},         {"noext", 0},
        {"", 0},               {"x.dwg", 0},         {"a.png.", 0},
    };
    // Case is ignored and only a dot inside the last path part counts, so "photos.old/image" has
    // no extension. A name that is nothing but ".png" and one that ends in a dot also give 0.
    for (const auto& c : cases) EXPECT_EQ(CFileFormat::GetFormatKind(c.path), c.kind) << c.path;
}

// No file is needed, since only the string is examined; the extension at the very end must survive
// 2000 characters before it.
TEST(FileFormatKind, LongPathsAreNotCut) {
    const std::string path = std::string(2000, 'a') + ".png";
    EXPECT_EQ(CFileFormat::GetFormatKind(path), 9);
}

TEST(FileFormatDispatch, KindsWithoutReaderOrWriter) {
    CFileFormat reg;
    auto surface = fmttest::Pattern(3, 2);
    // Save takes the address of a surface pointer, so a named pointer is needed beside the owning
    // one.
    CSurfaceData* src = surface.get();
    const struct {
        const char* name;
        FileFormatResult load;
        FileFormatResult save;
    } cases[] = {
        {"dotted.dir/file", fmt::kUnsupported, fmt::kDisabled},
        {"x.gif", fmt::kUnsupported, fmt::kDisabled},
        {"x.pcd", fmt::kDisabled, fmt::kDisabled},
        {"x.h", 0, -1},
        {"x.psd", -1, fmt::kDisabled},
        {"x.nef", -1, fmt::kDisabled},
        {"x.raw", -1, fmt::kDisabled},
        {"x.pnm", -1, fmt::kDisabled},
        {"x.wbmp", -1, fmt::kDisabled},
        {"x.wmf", -1, fmt::kDisabled},
        {"x.abr", -1, fmt::kDisabled},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(c.name);
        // -1 in the table means that this direction is not checked; 0 is a real expected result,
        // as for "x.h".
        if (c.load != -1) {
            Slot slot;
            EXPECT_EQ(reg.Load(slot.in(), path), c.load) << c.name;
            EXPECT_EQ(slot.get(), nullptr) << c.name;
        }
        if (c.save != -1) {
            EXPECT_EQ(reg.Save(&src, path), c.save) << c.name;
            // A refused save must not leave even an empty file behind.
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        }
    }
}

TEST(FileFormatDispatch, DisabledKindAnswersBeforeTheReader) {
    CFileFormat reg;
    auto surface = fmttest::Pattern(2, 2);
    CSurfaceData* src = surface.get();
    const std::string path = TempPath("x.bmp");
    reg.SetEnabled(2, 0);
    EXPECT_EQ(reg.Save(&src, path), fmt::kDisabled);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The kind is switched on only to create the file, so the refused load that follows cannot be
    // blamed on a missing one.
    reg.SetEnabled(2, 1);
    ASSERT_EQ(reg.Save(&src, path), fmt::kOk);
    reg.SetEnabled(2, 0);
    Slot slot;
    EXPECT_EQ(reg.Load(slot.in(), path), fmt::kDisabled);
}

TEST(FileFormatDispatch, GreySurfaceIsSavedAsConvertedCopy) {
    CFileFormat reg;
    CSurfaceData grey(3, 2, 1);
    grey.Fill(77, 0, 0, 0);
    // 150 dpi is 5905.5 pixels per metre, stored as 5906. Converted back, 5906 x 0.0254 is
    // 150.0124, and the value expected after loading lies 0.5 above that.
    grey.SetDpi(150, 150);
    CSurfaceData* src = &grey;
    const std::string path = TempPath("grey.bmp");
    ASSERT_EQ(reg.Save(&src, path), fmt::kOk);
    // The caller's pointer and its one-channel surface must be unchanged, although the file loads
    // with four channels.
    EXPECT_EQ(src, &grey);
    EXPECT_EQ(grey.depth, 1);
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    EXPECT_EQ(back->depth, 4);
    // The last pixel of the 3 x 2 surface: the grey value is repeated in all three colours and
    // alpha is opaque.
    EXPECT_EQ(fmttest::At(back.get(), 2, 1), (fmttest::Rgba{77, 77, 77, 255}));
    EXPECT_NEAR(back->dpiX, 150.5124, 1e-3);  // 5906 pixels per metre
}

TEST(FileFormatDispatch, MissingFileAndJpegObject) {
    CFileFormat reg;
    Slot slot;
    // Three kinds are tried so that their readers must agree on the status for a missing file.
    EXPECT_EQ(reg.Load(slot.in(), TempPath("missing.png")), fmt::kOpenFailed);
    EXPECT_EQ(reg.Load(slot.in(), TempPath("missing.jpg")), fmt::kOpenFailed);
    EXPECT_EQ(reg.Load(slot.in(), TempPath("missing.bmp")), fmt::kOpenFailed);
    ASSERT_NE(reg.GetJpeg(), nullptr);
    EXPECT_EQ(reg.GetJpeg()->GetQuality(), 80);
}

TEST(FileFormatDispatch, SaveIntoMissingFolderFailsCleanly) {
    CFileFormat reg;
    auto surface = fmttest::Pattern(2, 2);
    CSurfaceData* src = surface.get();
    for (const char* ext : {".bmp", ".png", ".jpg"}) {
        // None of these folders is created, so opening the output has to fail for each writer.
        const std::string path = TempPath("no/such/folder/x") + ext;
        EXPECT_EQ(reg.Save(&src, path), fmt::kOpenFailed) << ext;
    }
}
