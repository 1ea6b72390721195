// Tool options panel: the per-category filter lists, the filter section with
// its rendered thumbnails, and the photo section's buttons.
#include <cstdint>

#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FiltriOption.h"
#include "app/common/FilterThumbnail.h"
#include "app/panels/FrameRight.h"
#include "app/common/MainHost.h"
#include "app/panels/SectionParts.h"

namespace {

// Doubles as a lock: while the host's tool has this value, thumbnail, photo-button and refresh
// clicks return at once, and ShowFilterCategory won't start a second run.
constexpr int16_t kToolFilterBusy = 1000;
constexpr int16_t kToolFilterDone = 1001;
constexpr int16_t kToolPreviewPos = 1;

// The index is the category number: it becomes the text's Tag and later selects the filter list,
// so this order must match kCategoryTops and the lists filled through AddFilter.
constexpr const char* kCategoryNames[TframeRight::kCategoryTexts] = {
    "stNessuno", "stMigliora", "stPulizia", "stSfuocatura", "stMediaSecchi", "stChina", "stPennarello", "stMediaBagnati"};
constexpr int kCategoryTops[TframeRight::kCategoryTexts] = {48, 78, 108, 138, 168, 198, 230, 262};

// The tag indexes photoTable; category and entry are the position in the filter lists that a click
// opens. Category must be 1 to 3, since category - 1 selects the tile colour and the toolbar
// group.
struct PhotoButton {
    const char* name;
    int tag;
    int category, entry;
    const char* glyph;  // drawn on the button's picture
};
// Row order matters: BuildFilterSections computes columns from the index, expecting six rows of
// category 1, then four of category 2, then two of category 3. Entry numbers need not follow that
// order.
constexpr PhotoButton kPhotoButtonTable[TframeRight::kPhotoButtons] = {
    {"toolbutPhoto_Gamma", 1, 1, 0, "\u03b3"},         {"toolbutPhoto_Luminosita", 2, 1, 1, "\u263c"},
    {"toolbutPhoto_Autocontrasto", 3, 1, 2, "A"},      {"toolbutPhoto_HueSat", 4, 1, 3, "H"},
    {"toolbutPhoto_AjustRGB", 5, 1, 4, "RGB"},         {"toolbutPhoto_Ravviva", 6, 1, 5, "\u2726"},
    {"toolbutPhoto_Ripara", 10, 2, 2, "\u271a"},       {"toolbutPhoto_Nagao", 11, 2, 3, "N"},
    {"toolbutPhoto_Deretinatura", 12, 2, 1, "\u2237"}, {"toolbutPhoto_RedEyeRemove", 13, 2, 4, "\u25c9"},
    {"toolbutPhoto_Gaussian", 20, 3, 0, "\u2248"},     {"toolbutPhoto_MotionBlur", 21, 3, 1, "\u21c9"},
};

// Red is in the low byte and blue in the third: Vcl(255) is pure red, and Vcl(0xFF8855) is red
// 0x55, green 0x88, blue 0xFF, a light blue.
QColor Vcl(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Without autoFillBackground a child widget would let its parent show through and the Window
// colour would not be painted.
void Fill(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

QFont Arial(int pixels, bool bold) {
    QFont f("Arial");
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A photo button's picture: a tile of its group's colour with a glyph.
QIcon PhotoPicture(const char* glyph, int group) {
    static const QColor colours[3] = {QColor(90, 140, 200), QColor(110, 170, 100), QColor(190, 130, 80)};
    QPixmap pm(32, 32);
    // A new pixmap holds undefined pixels; clearing it keeps the corners outside the rounded tile
    // transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[group]);
    p.setPen(colours[group].darker(140));
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    p.setPen(Qt::white);
    const QString text = QString::fromUtf8(glyph);
    // The size is that of the decoded text, not its UTF-8 bytes: "RGB" has length 3 and gets 10
    // pixels, while a two-byte gamma has length 1 and gets 18.
    p.setFont(Arial(text.size() > 1 ? 10 : 18, true));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
    return QIcon(pm);
}

// Gives -1 only for a null object; an object without a Tag property reads as 0.
int TagOf(const QObject* o) { return o ? o->property("Tag").toInt() : -1; }

}  // namespace

void TframeRight::BuildFilterSections() {
    // Filter section (the section machinery places and sizes the two boxes).
    // Boxes made here start hidden, as every section does until a mode shows it.
    if (!gbFiltri) {
        gbFiltri = new QGroupBox(this);
        gbFiltri->setGeometry(2, 0, 305, 570);
        gbFiltri->hide();
    }
    gbFiltri->setObjectName("gbFiltri");
    // The picture and the label above it share one rectangle. The label covers the picture and
    // would take its clicks, so both get the same handler.
    butAggiorna = new TClickLabel(gbFiltri);
    butAggiorna->setObjectName("butAggiorna");
    butAggiorna->setGeometry((305 - 170) / 2, 10, 170, 32);
    butAggiorna->setScaledContents(true);
    butAggiorna->setPixmap(SectionButtonPicture(170, 32));
    lblAggiorna = new TClickLabel(gbFiltri);
    lblAggiorna->setObjectName("lblAggiorna");
    lblAggiorna->setGeometry(butAggiorna->geometry());
    lblAggiorna->setAlignment(Qt::AlignCenter);
    lblAggiorna->setFont(Arial(13, true));
    lblAggiorna->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(lblAggiorna, Qt::black);
    butAggiorna->onClick = lblAggiorna->onClick = [this](QObject* s) { butAggiornaClick(s); };
    for (int i = 0; i < kCategoryTexts; ++i) {
        auto* st = new TClickLabel(gbFiltri);
        st->setObjectName(kCategoryNames[i]);
        st->setProperty("Tag", i);
        st->move(2, kCategoryTops[i]);
        // Sets size, font and colours but keeps the label's current y, so the move above has to
        // come first.
        SetCategoryLook(st, false);
        st->onClick = [this](QObject* s) { stCategorieFiltriClick(s); };
        stCategorieFiltri[static_cast<size_t>(i)] = st;
    }
    scrollboxPreview = new QScrollArea(gbFiltri);
    scrollboxPreview->setObjectName("scrollboxPreview");
    scrollboxPreview->setGeometry(107, 48, 190, 570 - 48 - 10);
    scrollboxPreview->setFrameShape(QFrame::NoFrame);
    scrollboxPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollboxPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent because setWidget below hands it to the scroll area. It starts with
    // height 0 and ShowFilterCategory grows it as thumbnails arrive.
    auto* strip = new QWidget;
    Fill(strip, Vcl(0x808080));
    strip->resize(kThumbWidth, 0);
    for (int k = 0; k < kThumbSlots; ++k) {
        auto* img = new TClickLabel(strip);
        // imgImgClick finds the slot by comparing object names, so these must stay unique.
        img->setObjectName(QString("imgImg%1").arg(k + 1));
        img->setScaledContents(true);
        img->setGeometry(0, kThumbPitch * k, kThumbWidth, kThumbHeight);
        img->hide();
        img->onClick = [this](QObject* s) { imgImgClick(s); };
        imgImg[static_cast<size_t>(k)] = img;
    }
    scrollboxPreview->setWidget(strip);
    // The strip covers only the thumbnails shown, so the viewport needs the same grey for the
    // space below them.
    Fill(scrollboxPreview->viewport(), Vcl(0x808080));

    // Photo section.
    if (!gbPhoto) {
        gbPhoto = new QGroupBox(this);
        gbPhoto->setGeometry(2, 0, 305, 132);
        gbPhoto->hide();
    }
    gbPhoto->setObjectName("gbPhoto");
    toolbarPhoto = new QWidget(gbPhoto);
    toolbarPhoto->setObjectName("toolbarPhoto");
    toolbarPhoto->setGeometry(4, 12, 297, 116);
    for (int i = 0; i < kPhotoButtons; ++i) {
        const PhotoButton& b = kPhotoButtonTable[i];
        const int group = b.category - 1;
        auto* but = new QToolButton(toolbarPhoto);
        but->setObjectName(b.name);
        but->setProperty("Tag", b.tag);
        but->setAutoRaise(true);
        but->setIconSize(QSize(32, 32));
        but->setIcon(PhotoPicture(b.glyph, group));
        // Adjustments on the first row; repairs, a separator and the blurs on the second.
        const int col = group == 0 ? i : group == 1 ? i - 6 : i - 10 + 4;
        // Repairs restart at column 0 and blurs at column 4. The first blur, index 10, lands at x
        // = 4 * 39 + 10 = 166, leaving room for the separator at 160 after the repairs end at 156.
        but->setGeometry(col * 39 + (group == 2 ? 10 : 0), group == 0 ? 0 : 46, 39, 38);
        connect(but, &QToolButton::clicked, this, [this, but] { toolbutPhoto_Click(but); });
        toolbutPhotoFilters[static_cast<size_t>(i)] = but;
        // Lets toolbutPhoto_Click go from tag to filter without searching: tag 12 gives category
        // 2, entry 1.
        photoTable[static_cast<size_t>(b.tag)] = {b.category, b.entry};
    }
    for (QRect r : {QRect(0, 41, 297, 2), QRect(4 * 39 + 4, 48, 2, 34)}) {
        auto* sep = new QFrame(toolbarPhoto);
        sep->setFrameShape(r.width() > r.height() ? QFrame::HLine : QFrame::VLine);
        sep->setFrameShadow(QFrame::Sunken);
        sep->setGeometry(r);
    }
}

// Each branch sets every property the other one changes, so a label can be switched back and
// forth; only y is carried over.
void TframeRight::SetCategoryLook(TClickLabel* text, bool highlighted) {
    if (!text) return;
    if (highlighted) {
        text->setGeometry(6, text->y(), 120, 24);
        Fill(text, Vcl(0xFFFFFF));
        SetTextColour(text, Vcl(0xFF8855));
        QFont f("Arial");
        f.setPointSize(12);
        text->setFont(f);
        text->setAlignment(Qt::AlignCenter);
    } else {
        text->setGeometry(2, text->y(), 106, 20);
        Fill(text, Vcl(0x808080));
        SetTextColour(text, Qt::black);
        QFont f("Arial");
        f.setPointSize(10);
        text->setFont(f);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// ---- lists ----------------------------------------------------------------------------

void TframeRight::ClearFilterLists() {
    // Resetting the counts is enough, because FilterEntry refuses any index at or beyond the
    // count. Old entries stay in memory until AddFilter overwrites them.
    for (int c = 0; c < kFilterListsUsed; ++c) filterCounts[static_cast<size_t>(c)] = 0;
}

// Appends in call order, so the order of calls fixes the index that thumbnails and photoTable use.
// An unknown category or a full list drops the entry silently.
void TframeRight::AddFilter(int category, const std::string& caption, int id) {
    if (category < 0 || category >= kFilterListsUsed) return;
    int& count = filterCounts[static_cast<size_t>(category)];
    if (count >= kFilterEntries) return;
    filterEntries[static_cast<size_t>(category)][static_cast<size_t>(count)] = {caption, id};
    ++count;
}

int TframeRight::FilterCount(int category) const {
    return category >= 0 && category < kFilterSlots ? filterCounts[static_cast<size_t>(category)] : 0;
}

// The pointer leads into the live table, and refilling the lists changes what it shows. Callers
// copy what they need before sending a host command.
const TframeRight::s_gestFiltri* TframeRight::FilterEntry(int category, int index) const {
    if (index < 0 || index >= FilterCount(category)) return nullptr;
    return &filterEntries[static_cast<size_t>(category)][static_cast<size_t>(index)];
}

// ---- thumbnails ---------------------------------------------------------------------------

void TframeRight::ShowFilterCategory(int category) {
    MainHost* const host = Host();
    if (!host || host->GetTool() == kToolFilterBusy) return;
    // Hiding all slots first keeps thumbnails of a longer category from remaining, and makes
    // RecaptionFilterThumbs skip the slots not refilled.
    for (TClickLabel* img : imgImg) img->hide();
    scrollboxPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // From here on the loop must leave by break, not return: the lines after it release the busy
    // tool and bring back the scroll bar.
    host->SetTool(kToolFilterBusy);
    QWidget* strip = scrollboxPreview->widget();
    strip->resize(kThumbWidth, 0);
    // The count is read again each time: a pumped language switch may rebind the lists.
    for (int k = 0; k < FilterCount(category) && k < kThumbSlots; ++k) {
        TClickLabel* img = imgImg[static_cast<size_t>(k)];
        img->setGeometry(0, kThumbPitch * k, kThumbWidth, kThumbHeight);
        int16_t id = static_cast<int16_t>(FilterEntry(category, k)->id);
        // Copied before the command, since the lists may be rebound while it runs and the entry
        // might then be different or gone.
        const std::string caption = FilterEntry(category, k)->caption;
        Bitmap32 bitmap;
        int mode = 0;
        const int* preview = static_cast<int*>(host->SendCommand(0x10, "commandFilterPrjPreview", &id, &bitmap, &mode));
        if (!preview) break;
        const int status = *preview;
        // A preview that was not made (status other than 1) may be the one-int
        // status cell of a refused command: its size is the bitmap's own.
        int w = bitmap.width, h = bitmap.height;
        // Only a finished preview has a position block to ask for; elements 4 and 5 are used as
        // the width and height for the caption.
        if (status == 1) {
            const int* pos = static_cast<int*>(host->SendCommand(0x20001, "commandGetPreviewPos"));
            if (!pos) break;
            w = pos[4];
            h = pos[5];
        }
        QImage picture = ThumbPicture(bitmap);
        // Stored before the caption is drawn, along with its category and size, so
        // RecaptionFilterThumbs can later put new text on a clean picture.
        thumbPlain_[static_cast<size_t>(k)] = {picture, w, h, category};
        if (!picture.isNull()) DrawThumbCaption(picture, caption, w, h);
        thumbPictures[static_cast<size_t>(k)] = picture;
        img->setPixmap(QPixmap::fromImage(picture));
        // The strip ends at the bottom of the last thumbnail: kThumbHeight for k = 0, kThumbPitch
        // + kThumbHeight for k = 1.
        if (strip->height() < kThumbPitch * k + kThumbHeight) strip->resize(kThumbWidth, kThumbPitch * k + kThumbHeight);
        img->show();
        // Paints immediately, so each thumbnail appears when ready instead of all of them after
        // the loop.
        scrollboxPreview->repaint();
        // A preview with another status is still shown, but it is the last one of this run.
        if (status != 1) break;
    }
    host->SetTool(kToolFilterDone);
    scrollboxPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The shown thumbnails with their captions as the lists now name them (after a
// language switch), without rendering them again.
void TframeRight::RecaptionFilterThumbs() {
    for (int k = 0; k < kThumbSlots; ++k) {
        const ThumbPlain& plain = thumbPlain_[static_cast<size_t>(k)];
        TClickLabel* img = imgImg[static_cast<size_t>(k)];
        // Uses the category saved with the thumbnail, not the current one, so the caption matches
        // the picture on display.
        const s_gestFiltri* entry = FilterEntry(plain.category, k);
        // isHidden tests the label's own hidden flag, so shown thumbnails are recaptioned even
        // while the whole section is out of sight.
        if (img->isHidden() || plain.picture.isNull() || !entry) continue;
        QImage picture = plain.picture;
        DrawThumbCaption(picture, entry->caption, plain.width, plain.height);
        thumbPictures[static_cast<size_t>(k)] = picture;
        img->setPixmap(QPixmap::fromImage(picture));
    }
}

// ---- handlers ---------------------------------------------------------------------------------

void TframeRight::stCategorieFiltriClick(QObject* sender) {
    // Before the first click nothing is recorded, so the first text is reset. Resetting before
    // highlighting also lets a second click on the same text leave it highlighted.
    TClickLabel* previous = highlightedCategory_ ? highlightedCategory_ : stCategorieFiltri[0];
    SetCategoryLook(previous, false);
    previous->repaint();
    // Only a category text names a category; anything else counts as no sender.
    TClickLabel* text = stCategorieFiltri[0];
    for (TClickLabel* st : stCategorieFiltri)
        if (st == sender) text = st;
    SetCategoryLook(text, true);
    // The highlighted text spans x 6 to 126 and the scroll area, created later and so stacked
    // higher, starts at 107; without raising, the text's right end would be covered.
    text->raise();
    text->repaint();
    highlightedCategory_ = text;
    const int tag = TagOf(text);
    if (tag < 0 || tag >= kFilterSlots) return;
    // Set before rendering because thumbnail clicks and the refresh button work on this category.
    currentFilterCategory = tag;
    ShowFilterCategory(tag);
}

void TframeRight::imgImgClick(QObject* sender) {
    MainHost* const host = Host();
    // While a filter or a rendering runs, a click on a filter returns at once.
    if (!sender || !host || host->GetTool() == kToolFilterBusy) return;
    // The slot number is also the entry index: a click on imgImg3 matches k = 2 and opens the
    // third filter of the category.
    for (int k = 0; k < FilterCount(currentFilterCategory) && k < kThumbSlots; ++k) {
        if (imgImg[static_cast<size_t>(k)]->objectName() == sender->objectName()) {
            OpenFilterEntry(currentFilterCategory, k);
            return;
        }
    }
}

void TframeRight::toolbutPhoto_Click(QObject* sender) {
    MainHost* const host = Host();
    if (!sender || !host || host->GetTool() == kToolFilterBusy) return;
    const int tag = TagOf(sender);
    if (tag < 0 || tag >= kPhotoTags) return;
    const auto [category, entry] = photoTable[static_cast<size_t>(tag)];
    OpenFilterEntry(category, entry);
}

// Both callers have checked the host before coming here, and it is used without another test. A
// position not in the lists opens nothing.
void TframeRight::OpenFilterEntry(int category, int index) {
    MainHost* const host = Host();
    const s_gestFiltri* entry = FilterEntry(category, index);
    if (!entry) return;
    // A full copy, because the command below may let the lists change while id and caption are
    // still needed.
    const s_gestFiltri chosen = *entry;
    int16_t id = static_cast<int16_t>(chosen.id);
    auto* option = static_cast<s_FiltriOption*>(host->SendCommand(0x20003, "commandGetFilterOption", &id));
    TfrmFiltriOption* const palette = host->FilterPalette();
    if (!option || !palette) return;
    palette->ShowFilter(chosen.id, option, chosen.caption.c_str(), 0);
    palette->SetEditMode(0);
    // The palette is filled first and opened only if hidden; one already on screen just switches
    // to the chosen filter.
    if (!palette->isVisible()) palette->OpenAt(scrollboxPreview);
}

void TframeRight::butAggiornaClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    // During a rendering the button renders nothing and leaves the busy tool in place.
    if (host && host->GetTool() == kToolFilterBusy) return;
    // Red text marks the rendering in progress. It is repainted at once because ShowFilterCategory
    // returns only when the run is over.
    SetTextColour(lblAggiorna, Vcl(255));
    lblAggiorna->repaint();
    ShowFilterCategory(currentFilterCategory);
    SetTextColour(lblAggiorna, Qt::black);
    lblAggiorna->repaint();
    // Comes after the rendering on purpose: it replaces the kToolFilterDone that
    // ShowFilterCategory leaves behind, which a category click keeps.
    if (host) host->SetTool(kToolPreviewPos);
}
