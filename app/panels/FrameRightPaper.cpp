// Tool options panel: the paper section (the texture under the whole image) and
// the halftone section (tile, scale and colour of the current screen layer).
#include <cstdio>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/common/ColorBytes.h"
#include "app/common/Dialogs.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/panels/SectionParts.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "platform/ProgramFolder.h"

namespace {

// Builds the pictures, sliders and colour box of the two sections and turns their use into
// commands sent through MainHost. BuildPaperSections must run first, since the handlers use its
// widgets unchecked. A clicked picture gives its tag, the tag gives a relative file name, and the
// full path goes out with the load command, followed by a repaint. In the other direction,
// ReadPaperSection sets the sliders from the project and finds the picture to frame by comparing
// pixel digests gathered in paperPrints while the thumbnails were made. Without a host the
// selection frames still move, but no command is sent.
constexpr int kThumb = 64;
constexpr int kColumns = 4;
constexpr int kColumnX[kColumns] = {8, 88, 168, 248};
constexpr int kRowTop = 16, kRowPitch = 72;
const QColor kNoPicture(128, 128, 128);

// A decoded image as a picture: four bytes blue, green, red, alpha; three without alpha; one grey.
QImage PictureOf(const CSurfaceData& data) {
    // The pixel step is the image's own byte depth, while the result is always 32-bit ARGB. Only a
    // depth of exactly four supplies alpha; a depth below three reads just the first byte of each
    // pixel, as grey.
    const int w = data.GetWidth(), h = data.GetHeight();
    const int depth = data.GetBytesPerPixel();
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = data.RowPtr(y);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x, in += depth) {
            if (depth >= 3) out[x] = qRgba(in[2], in[1], in[0], depth == 4 ? in[3] : 255);
            else out[x] = qRgb(in[0], in[0], in[0]);
        }
    }
    return picture;
}

// A digest of an image's size and colours (alpha left out), so the project's
// paper can be matched with the texture file it was loaded from.
uint64_t PixelPrint(const CSurfaceData& data) {
    // Each value is xored in and then multiplied, so the order of pixels counts as well as their
    // values. The digest is compared only with others made by this same function.
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // The size goes in first so that equal pixel runs of different shape, such as 2 x 8 and 4 x 4,
    // start from different states.
    mix(static_cast<uint64_t>(data.GetWidth()));
    mix(static_cast<uint64_t>(data.GetHeight()));
    const int depth = data.GetBytesPerPixel();
    for (int y = 0; y < data.GetHeight(); ++y) {
        const uint8_t* p = data.RowPtr(y);
        // A grey pixel is spread over three channels, so 0x40 is mixed as 0x404040, exactly like a
        // colour pixel with three equal bytes. The same picture therefore matches whether it is
        // held as grey or as colour.
        for (int x = 0; x < data.GetWidth(); ++x, p += depth)
            mix(depth >= 3 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[0] | p[0] << 8 | p[0] << 16));
    }
    // Zero is reserved for a file that was not read, so a real image must never yield it.
    return h == 0 ? 1 : h;
}

// The thumbnail of a paper texture (its middle, halved) or of a screen tile
// (repeated at its own size over white); grey when the file cannot be read.
// `print`, when given, receives the digest of the file's pixels (0 unread).
QImage Thumbnail(const std::string& relative, bool tile, uint64_t* print = nullptr) {
    QImage thumb(kThumb, kThumb, QImage::Format_RGB32);
    thumb.fill(kNoPicture);
    CFileFormat format;
    CSurfaceData* loaded = nullptr;
    const FileFormatResult status = format.Load(&loaded, platform::ProgramPath(relative).string());
    // Ownership is taken before the status is looked at, so an image handed back by a failed load
    // is freed too.
    const std::unique_ptr<CSurfaceData> owned(loaded);
    // Success is status 1 with a non-empty, unaborted image. Any other outcome returns the grey
    // square and leaves *print untouched, so the caller's starting value stands.
    if (status != 1 || !owned || owned->GetWidth() <= 0 || owned->GetHeight() <= 0 || owned->aborted) return thumb;
    if (print) *print = PixelPrint(*owned);
    const QImage picture = PictureOf(*owned);
    QPainter p(&thumb);
    if (tile) {
        p.fillRect(thumb.rect(), Qt::white);
        p.drawTiledPixmap(thumb.rect(), QPixmap::fromImage(picture));
    } else {
        // The square cut from the middle is at most 128 pixels wide. A 512 x 512 texture gives
        // side 128 at (192, 192), drawn at half size; a 100 x 80 one gives side 80 at (10, 0),
        // shrunk to 64.
        const int side = std::min({picture.width(), picture.height(), 2 * kThumb});
        const QRect middle((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(thumb.rect(), picture, middle);
    }
    return thumb;
}

// The no-paper picture: a white sheet crossed out.
QImage NoPaperPicture() {
    QImage img(kThumb, kThumb, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawRect(0, 0, kThumb - 1, kThumb - 1);
    p.setPen(QPen(QColor(200, 40, 40), 3));
    p.drawLine(12, 12, kThumb - 12, kThumb - 12);
    p.drawLine(kThumb - 12, 12, 12, kThumb - 12);
    return img;
}

// The number is stored as a dynamic property because click handlers receive only a QObject; the
// picture itself has to carry its file number. The parent owns the label.
TClickLabel* MakePicture(QWidget* parent, const QString& name, int tag, int x, int y, const QImage& picture) {
    auto* img = new TClickLabel(parent);
    img->setObjectName(name);
    img->setProperty("Tag", tag);
    img->setGeometry(x, y, kThumb, kThumb);
    img->setPixmap(QPixmap::fromImage(picture));
    return img;
}

// Only the palette's Window role changes, which a plain widget paints only when its background is
// filled automatically. The palette is also where shapeRetiniColorMouseUp reads the current colour
// back from.
void ShowColour(QWidget* shape, const QColor& colour) {
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
    shape->update();
}

}  // namespace

// ---- shared parts -----------------------------------------------------------------------------

// ---- files ------------------------------------------------------------------------------------

std::string TframeRight::PaperFile(int tag) {
    char name[32];
    // The tags run through two file series: 1 to 4 are the c_ files, and from 5 on the t_ files
    // start again at 1, so tag 5 gives paper/t_001.j__. Tag 0, the no-paper picture, falls through
    // to the empty name.
    if (tag >= 1 && tag <= 4) std::snprintf(name, sizeof name, "paper/c_%03d.j__", tag);
    else if (tag >= 5 && tag <= kPaperImages) std::snprintf(name, sizeof name, "paper/t_%03d.j__", tag - 4);
    else return {};
    return name;
}

std::string TframeRight::RetiniFile(int tag) {
    // An empty name tells imgRetiniClick that the tag has no tile.
    if (tag < 1 || tag > kRetiniTags) return {};
    char name[32];
    std::snprintf(name, sizeof name, "retini/ret_%03d.pnx", tag);
    return name;
}

// ---- construction -----------------------------------------------------------------------------

void TframeRight::BuildPaperSections() {
    gbPaper->setObjectName("gbPaper");
    for (int i = 0; i < kPaperImages; ++i) {
        const int tag = i + 1;
        // Pictures fill rows of four: index 5 lands in column 1 of row 1, at x 88 and y 16 + 72 =
        // 88. Paper pictures also record their digest at the same index, which is how
        // ReadPaperSection gets from a digest to a picture.
        TClickLabel* img = MakePicture(gbPaper, QString("imgPaper%1").arg(tag), tag, kColumnX[i % kColumns],
                                       kRowTop + kRowPitch * (i / kColumns),
                                       Thumbnail(PaperFile(tag), false, &paperPrints[static_cast<size_t>(i)]));
        img->onClick = [this](QObject* s) { imgPaperClick(s); };
        imgPaper[static_cast<size_t>(i)] = img;
    }
    // The division counts full rows only, so this row is free as long as kPaperImages is a
    // multiple of four. With 12 pictures it would start at 16 + 72 * 3 = 232.
    const int noneTop = kRowTop + kRowPitch * (kPaperImages / kColumns);
    imgPaperNone = MakePicture(gbPaper, "imgPaperNone", 0, kColumnX[0], noneTop, NoPaperPicture());
    imgPaperNone->onClick = [this](QObject* s) { imgPaperClick(s); };
    imgPaperNone->installEventFilter(this);
    // No paper at start: the frame lies over the no-paper picture.
    shapePaperSelect = new TSelectFrame(gbPaper, QColor(255, 0, 0), 3);
    shapePaperSelect->setObjectName("shapePaperSelect");
    shapePaperSelect->move(imgPaperNone->pos());
    const int sliders = noneTop + kThumb + 8;
    tbPaperOpacity = MakeSectionSlider(gbPaper, "tbPaperOpacity", QRect(8, sliders, 300, 36), 0, 100, 1, 100, true);
    tbPaperSize = MakeSectionSlider(gbPaper, "tbPaperSize", QRect(8, sliders + 44, 300, 36), 0.25, 4, 0.25, 0.5, false);
    // The signal is connected after the sliders have their starting values, so building the
    // section sends no paper commands.
    for (TMyTrackBarMac* s : {tbPaperOpacity, tbPaperSize})
        connect(s, &TMyTrackBarMac::changed, this, [this, s] { tbPaperChange(s); });

    gbRetini->setObjectName("gbRetini");
    for (int i = 0; i < kRetiniImages; ++i) {
        const int tag = i + 1;
        TClickLabel* img = MakePicture(gbRetini, QString("imgRetini%1").arg(tag), tag, kColumnX[i % kColumns],
                                       kRowTop + kRowPitch * (i / kColumns), Thumbnail(RetiniFile(tag), true));
        img->onClick = [this](QObject* s) { imgRetiniClick(s); };
        imgRetini[static_cast<size_t>(i)] = img;
    }
    shapeRetinoSelect = new TSelectFrame(gbRetini, QColor(255, 0, 0), 3);
    shapeRetinoSelect->setObjectName("shapeRetinoSelect");
    shapeRetinoSelect->hide();
    const int below = kRowTop + kRowPitch * (kRetiniImages / kColumns) + 8;
    auto* colour = new TClickLabel(gbRetini);
    colour->setObjectName("shapeRetiniColor");
    colour->setGeometry(8, below, 64, 36);
    colour->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this the label would not paint its Window colour and the chosen colour would stay
    // invisible.
    colour->setAutoFillBackground(true);
    colour->onClick = [this](QObject* s) { shapeRetiniColorMouseUp(s); };
    colour->installEventFilter(this);
    shapeRetiniColor = colour;
    ShowColour(shapeRetiniColor, Qt::black);
    tbRetiniSize = MakeSectionSlider(gbRetini, "tbRetiniSize", QRect(80, below, 228, 36), 0.1, 2.5, 0.1, 1, false);
    connect(tbRetiniSize, &TMyTrackBarMac::changed, this, [this] { tbRetiniSizeChange(tbRetiniSize); });

    // Parts without behaviour, kept hidden.
    shapeRetiniSelect = new QWidget(gbRetini);
    shapeRetiniSelect->setObjectName("shapeRetiniSelect");
    butCreateRetinoMask = new QToolButton(gbRetini);
    butCreateRetinoMask->setObjectName("butCreateRetinoMask");
    lblCreateRetinoMask = new QLabel(gbRetini);
    lblCreateRetinoMask->setObjectName("lblCreateRetinoMask");
    tbRetinoColorTollerance = MakeSectionSlider(gbRetini, "tbRetinoColorTollerance", QRect(8, below + 44, 300, 36), 0,
                                                255, 1, 10, true);
    // Qt shows children together with their parent unless they were hidden explicitly. The casts
    // give the list a single element type, which the loop needs.
    for (QWidget* w : {shapeRetiniSelect, butCreateRetinoMask, static_cast<QWidget*>(lblCreateRetinoMask),
                       static_cast<QWidget*>(tbRetinoColorTollerance)})
        w->hide();
}

// ---- paper --------------------------------------------------------------------------------------

void TframeRight::imgPaperClick(QObject* sender) {
    MainHost* const host = Host();
    // The frame follows only senders that lie directly in gbPaper, because its position is
    // relative to that box.
    if (auto* image = qobject_cast<QWidget*>(sender); image && image->parentWidget() == gbPaper) {
        shapePaperSelect->move(image->pos());
        shapePaperSelect->show();
        shapePaperSelect->raise();
    }
    if (!host) return;
    const std::string file = PaperFile(SectionTag(sender));
    // The path is kept in a named string so that the pointer passed below stays valid during the
    // call. For no paper a null pointer is sent instead of an empty path.
    const std::string path = file.empty() ? std::string() : platform::ProgramPath(file).string();
    host->Send(0x30000, "commandLoadPaper", file.empty() ? nullptr : const_cast<char*>(path.c_str()));
    host->SetTool(0);
    host->PaintView(0);
}

void TframeRight::ReadPaperSection() {
    if (!g_Engine || !g_Engine->HasDocument()) return;
    const s_MireloArtProject& project = g_Engine->GetProject();
    tbPaperOpacity->SetDProperty(TMyTrackBarMac::idPosition, project.paperOpacity);
    tbPaperSize->SetDProperty(TMyTrackBarMac::idPosition, project.paperScale);
    QWidget* chosen = imgPaperNone;
    if (project.paper) {
        // A paper of no texture of the section (a file since replaced) frames nothing.
        chosen = nullptr;
        // This walks every pixel of the project's paper on each call. If two texture files hold
        // the same pixels, the later picture is framed, as the loop does not stop at a match.
        const uint64_t print = PixelPrint(*project.paper);
        for (int i = 0; i < kPaperImages; ++i)
            if (paperPrints[static_cast<size_t>(i)] == print) chosen = imgPaper[static_cast<size_t>(i)];
    }
    shapePaperSelect->setVisible(chosen != nullptr);
    if (chosen) {
        shapePaperSelect->move(chosen->pos());
        shapePaperSelect->raise();
    }
}

// Either slider sends both values. The variable types matter, since the commands receive bare
// addresses: an int for opacity and a double for scale.
void TframeRight::tbPaperChange(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    int opacity = static_cast<int>(tbPaperOpacity->Position());
    double scale = tbPaperSize->Position();
    host->Send(0x30004, "commandSetOpacityPaper", &opacity);
    host->Send(0x30002, "commandSetSizePaper", &scale);
    host->PaintView(0);
}

// ---- halftone -----------------------------------------------------------------------------------

void TframeRight::imgRetiniClick(QObject* sender) {
    MainHost* const host = Host();
    if (auto* image = qobject_cast<QWidget*>(sender); image && image->parentWidget() == gbRetini) {
        shapeRetinoSelect->move(image->pos());
        shapeRetinoSelect->raise();
        shapeRetinoSelect->show();
    }
    if (!host) return;
    const std::string file = RetiniFile(SectionTag(sender));
    // With no tile, only the null load is sent; the make command, the tool change and the repaint
    // are skipped.
    if (file.empty()) {
        host->Send(0x35000, "commandLoadRetini", nullptr);
        return;
    }
    const std::string path = platform::ProgramPath(file).string();
    host->Send(0x35000, "commandLoadRetini", const_cast<char*>(path.c_str()));
    // Loading a tile, changing its size and changing its colour are each followed by this command,
    // and it has to come after the new setting.
    host->Send(0x35001, "commandMakeRetini");
    host->SetTool(0);
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
}

void TframeRight::tbRetiniSizeChange(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    double size = tbRetiniSize->Position();
    host->Send(0x35002, "commandSetSizeRetini", &size);
    host->Send(0x35001, "commandMakeRetini");
    host->RefreshLayersPanel(0, 0, 1, 1);
    host->PaintView(0);
}

void TframeRight::shapeRetiniColorMouseUp(QObject* /*sender*/) {
    MainHost* const host = Host();
    const QColor shown = shapeRetiniColor->palette().color(QPalette::Window);
    // The dialog takes red in the low byte: orange (255, 128, 0) becomes 0x0080FF.
    const uint32_t initial = static_cast<uint32_t>(shown.red()) | static_cast<uint32_t>(shown.green()) << 8 |
                             static_cast<uint32_t>(shown.blue()) << 16;
    const std::optional<uint32_t> chosen = Dialogs().Colour(this, initial);
    if (!chosen) return;  // cancelled: every colour stays
    std::array<uint8_t, 4> bytes = ColorToRGBA(static_cast<int32_t>(*chosen & 0xFFFFFFu));
    // The converted bytes hold blue first and red third, hence the reversed indexes. The box is
    // updated even without a host; only the commands need one.
    ShowColour(shapeRetiniColor, QColor(bytes[2], bytes[1], bytes[0]));
    if (!host) return;
    host->Send(0x35004, "commandSetColorRetini", bytes.data());
    host->Send(0x35001, "commandMakeRetini");
    host->PaintView(0);
}
