#pragma once
// The poster window on the offscreen platform in a fresh program folder: its
// catalogues, its own hand-over socket, a PDF printer of a chosen page and a
// recording message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/TestDoubles.h"
#include "poster/MainWindow.h"
#include "tests/app/support/PosterTestReceiver.h"
#include "tests/support/TempProgramFolder.h"
#include "ui/Printer.h"

namespace postertest {

namespace fs = std::filesystem;

// A PDF printer at 72 dpi whose printable area is w x h pixels, `margin` pixels from the paper's edges.
inline std::unique_ptr<ui::CPrinter> PdfPrinter(int w = 500, int h = 700, int margin = 20) {
    auto printer = ui::CPrinter::Pdf({QPageSize(QSizeF(w + 2 * margin, h + 2 * margin), QPageSize::Point), 72});
    printer->Printer().setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
    return printer;
}

// A 24-bit bitmap of w x h: red grows along x, green along y, blue 0x40.
inline fs::path WriteImage(const fs::path& path, int w, int h) {
    auto surface = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = surface->PixelPtr(x, y);
            p[0] = 0x40;
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[3] = 255;
        }
    CFileFormat formats;
    CSurfaceData* slot = surface.get();
    EXPECT_EQ(formats.Save(&slot, path.string()), 1) << path;
    return path;
}

class PosterTest : public ::testing::Test {
protected:
    PosterTest() : runtime(folder / "run"), box(&messages) {
        fs::create_directories(folder / "cat");
        for (const char* name : {"cat/poster.cat", "cat/error.cat"})
            fs::copy_file(fs::path(MIRELO_PROGRAM_DIR) / name, folder / name, fs::copy_options::overwrite_existing);
    }
    std::unique_ptr<poster::TfrmMain> MakeWindow(std::unique_ptr<ui::CPrinter> printer = PdfPrinter()) {
        auto w = std::make_unique<poster::TfrmMain>(std::move(printer));
        w->resize(870, 640);
        w->show();
        Settle();
        return w;
    }
    void WriteFile(const std::string& relative, const std::string& text) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << text;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    std::string Texts() const {
        std::string all;
        for (const auto& c : messages.calls) all += c.text + "|" + c.caption + ";";
        return all;
    }

    testsupport::TempProgramFolder folder;
    apptest::ScopedRuntimeDir runtime;
    platform::fakes::RecordingMessageBox messages;
    platform::fakes::ScopedMessageBox box;
};

}  // namespace postertest
