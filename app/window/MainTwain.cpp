// The scanner client of the main window and the import menu's scan commands.
#include "app/window/MainTwain.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include "app/common/Dialogs.h"
#include "app/window/MainWindow.h"
#include "app/dialogs/ScanSettings.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatBMP.h"
#include "platform/ProgramFolder.h"
#include "services/Language.h"
#include "services/TwainSane.h"

namespace {

const char* CatalogueText(int id) {
    const char* text = g_Engine ? g_Engine->GetLanguage()->GetString(id) : nullptr;
    return text ? text : "";
}

// A menu caption as a prompt: without its accelerator mark and trailing dots.
std::string Prompt(std::string text) {
    std::erase(text, '&');
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// Esc in the main window, or its close, stops a running scan.
bool CancelsScan(const TfrmMain* window, const void* message) {
    const auto* m = static_cast<const TMainTwain::Message*>(message);
    if (!m || !m->event) return false;
    if (m->event->type() == QEvent::Close) return m->target == window;
    if (m->event->type() != QEvent::KeyPress || static_cast<const QKeyEvent*>(m->event)->key() != Qt::Key_Escape)
        return false;
    const auto* w = qobject_cast<const QWidget*>(m->target);
    return w && w->window() == window;
}

TwainLoader SaneLoader(TfrmMain* window) {
    return [window] {
        SaneSourceInterface ui;
        ui.choose = [window](const std::vector<std::string>& sources, int current) {
            const auto chosen =
                Dialogs().Choice(window, TfrmMain::TitleString(), Prompt(CatalogueText(66)), sources, current);
            return chosen ? *chosen : -1;
        };
        ui.settings = [window](SaneSettings& settings) { return TfrmScanSettings::Edit(window, settings); };
        ui.cancels = [window](void* message) { return CancelsScan(window, message); };
        // From the reading thread (joined before the window goes): an event, so
        // that the source's message comes at once.
        ui.wake = [window] { QCoreApplication::postEvent(window, new QEvent(QEvent::User)); };
        return std::unique_ptr<CTwainSourceManager>(CSaneSourceManager::Load("libsane.so.1", std::move(ui)));
    };
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The packed bitmap as a 4-byte surface; null when the block does not hold
// the image its header describes.
std::unique_ptr<CSurfaceData> DecodeDib(const std::vector<uint8_t>& b, int tableEntries) {
    if (b.size() < 40) return nullptr;
    const uint32_t headerSize = Le32(b, 0);
    const auto width = static_cast<int32_t>(Le32(b, 4));
    const auto rawHeight = static_cast<int32_t>(Le32(b, 8));
    const int bits = b[14] | b[15] << 8;
    const uint32_t compression = Le32(b, 16);
    if (headerSize < 40 || headerSize > b.size() || width <= 0 || width > 0x7FFF || rawHeight == 0 ||
        rawHeight < -0x7FFF || rawHeight > 0x7FFF || compression != 0)
        return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    const size_t table = headerSize, rows = headerSize + 4 * static_cast<size_t>(tableEntries);
    if (rows > b.size() || (b.size() - rows) / stride < static_cast<size_t>(height)) return nullptr;
    std::unique_ptr<CSurfaceData> s;
    try {
        s = std::make_unique<CSurfaceData>(width, height, 4);
    } catch (...) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = b.data() + rows + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        uint8_t* out = s->RowPtr(y);
        for (int x = 0; x < width; ++x, out += 4) {
            if (bits >= 24) {
                const uint8_t* p = in + static_cast<size_t>(x) * (bits / 8);
                out[0] = p[0], out[1] = p[1], out[2] = p[2];
            } else {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                const int index = (in[x / perByte] >> shift) & ((1 << bits) - 1);
                if (index < tableEntries) {
                    const uint8_t* c = b.data() + table + 4 * static_cast<size_t>(index);
                    out[0] = c[0], out[1] = c[1], out[2] = c[2];
                } else {
                    out[0] = out[1] = out[2] = 0;
                }
            }
            out[3] = 255;
        }
    }
    return s;
}

}  // namespace

TMainTwain::TMainTwain(TfrmMain* window) : TMainTwain(window, SaneLoader(window)) {}

TMainTwain::TMainTwain(TfrmMain* window, TwainLoader loader) : CTwain(window, std::move(loader)) {}

void TMainTwain::FilterEvent(QObject* target, QEvent* event) {
    Message message{target, event};
    FilterMessage(&message);
}

int TMainTwain::PaletteSize(const TW_IMAGEINFO& info) {
    switch (info.BitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

void TMainTwain::ReceiveImage(const TW_BLOCK& dib, const TW_IMAGEINFO& info) {
    auto* main = static_cast<TfrmMain*>(parentWindow);
    std::unique_ptr<CSurfaceData> picture = DecodeDib(dib.bytes, PaletteSize(info));
    if (!main || !picture) return;
    const std::string path = platform::ProgramPath("share/scanner.bmp").string();
    CSurfaceData* slot = picture.get();
    if (CFormat_BMP().Save(&slot, path) != fmt::kOk) {
        // No earlier scan may stand in for this one.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    picture.reset();
    main->LoadProjectFile(path.c_str(), 0);
}

// ---- the import menu's scan items ----------------------------------------------------------

void TfrmMain::BuildScanMenu(QMenu* parent) {
    mnuImport_Twain = parent->addMenu(tr("Scanner"));
    Caption(mnuImport_Twain->menuAction(), 65);
    Caption(mnuImport_Twain->addAction(tr("Select the source..."), this, [this] { mnuImportTwainSourceClick(); }), 66);
    Caption(mnuImport_Twain->addAction(tr("Acquire an image..."), this, [this] { mnuImportTwain_StartClick(); }), 67);
}

void TfrmMain::mnuImportTwainSourceClick() {
    // A source still open keeps its identity until it is closed.
    if (scanner && !scanner->IsSourceOpen()) scanner->ChooseSource();
}

void TfrmMain::mnuImportTwain_StartClick() {
    // A SANE source shows no window of its own: no stay-on-top window needs lowering for it.
    SetTool(0);
    // Cancel cancels the scan, as it does new, open and close.
    if (!AskSaveChanges()) return;
    // The source's image is ready at the next event; post one so it comes at once.
    if (scanner && scanner->Acquire(1)) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}
