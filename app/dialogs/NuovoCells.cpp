// The template tabs of the new project dialog: the cells, their filling from
// the catalogue and the click that opens a template.
#include <algorithm>
#include <filesystem>

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/common/ClickLabel.h"
#include "app/common/FilterThumbnail.h"
#include "app/common/MainHost.h"
#include "app/dialogs/Nuovo.h"
#include "app/dialogs/NuovoTemplates.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr int kScrollBarWidth = 16;
constexpr int kTitleHeight = 16;  // the group box's caption strip above its client area

// Gives the folder with a closing slash. The test for empty comes first because back() must not be
// called on an empty string.
std::string FolderOf(const char* relative) {
    std::string folder = platform::ProgramPath(relative).string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// A cell starts hidden, and FillCells shows it once it has a template. The parent widget owns it.
TClickLabel* Cell(QWidget* parent, const std::string& name, int w, int h) {
    auto* label = new TClickLabel(parent);
    label->setObjectName(QString::fromStdString(name));
    label->resize(w, h);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

}  // namespace

// The steps depend on each other: the cells must exist before LayOutCells moves them, LayOutCells
// sets the row counts that the fills use, and the fills need the scanned names. The scroll bars
// are connected last, so nothing refills the cells during the build.
void TfrmNuovo::BuildTemplates() {
    auto group = [](QWidget* tab, const char* name) {
        auto* box = new QGroupBox(tab);
        box->setObjectName(name);
        box->setGeometry(8, 4, 671, 370);
        return box;
    };
    gbPhotoAlbum = group(tabTemplatePhotoAlbum, "gbPhotoAlbum");
    gbBusinessCard = group(tabTempleteBigliettiVisita, "gbBusinessCard");
    scrollbarPA = new QScrollBar(Qt::Vertical, gbPhotoAlbum);
    scrollbarPA->setObjectName("scrollbarPA");
    scrollbarBC = new QScrollBar(Qt::Vertical, gbBusinessCard);
    scrollbarBC->setObjectName("scrollbarBC");
    for (int k = 0; k < kCells; ++k) {
        const std::string n = std::to_string(k + 1);
        const size_t i = static_cast<size_t>(k);
        imgBusinessCard[i] = Cell(gbBusinessCard, "imgBusinessCard_" + n, kThumbSide, kThumbSide);
        lblBusinessCard[i] = Cell(gbBusinessCard, "lblBusinessCard_" + n, kThumbSide, kCellLabelHeight);
        imgPhotoAlbum[i] = Cell(gbPhotoAlbum, "imgPhotoAlbum_" + n, kThumbSide, kThumbSide);
        lblPhotoAlbum[i] = Cell(gbPhotoAlbum, "lblPhotoAlbum_" + n, kThumbSide, kCellLabelHeight);
        lblPhotoAlbumDesc[i] = Cell(gbPhotoAlbum, "lblPhotoAlbum_" + n + "desc", kThumbSide, kCellLabelHeight);
        // The picture and the texts of a cell share one handler, so a click anywhere on the cell's
        // labels opens the same template.
        for (TClickLabel* l : {imgBusinessCard[i], lblBusinessCard[i]})
            l->onClick = [this](QObject* s) { BusinessCard_Click(s); };
        for (TClickLabel* l : {imgPhotoAlbum[i], lblPhotoAlbum[i], lblPhotoAlbumDesc[i]})
            l->onClick = [this](QObject* s) { lblPhotoAlbum_Click(s); };
    }
    LayOutCells(gbBusinessCard, scrollbarBC, bcRows_, false);
    LayOutCells(gbPhotoAlbum, scrollbarPA, paRows_, true);

    // The folders are read once; scrolling refills the cells from these lists.
    templates_->Scan(FolderOf("templates/bc/"), categoryBusinessCard, businessCardNames_);
    templates_->Scan(FolderOf("templates/pa/"), categoryPhotoAlbum, photoAlbumNames_);
    FillBusinessCards(kColumns, bcRows_);
    FillPhotoAlbums(kColumns, paRows_);
    connect(scrollbarBC, &QScrollBar::valueChanged, this, [this] { scrollbarBCChange(); });
    connect(scrollbarPA, &QScrollBar::valueChanged, this, [this] { scrollbarPAChange(); });
}

// Places all cells of a tab and returns in rows how many rows fit. A box of 671 x 370 leaves 354
// below the caption strip: 354 / 144 gives 2 rows with a gap of 33. The columns get gaps of (671 -
// 16 - 512) / 5 = 28 and start at x 28, 184, 340 and 496.
void TfrmNuovo::LayOutCells(QGroupBox* box, QScrollBar* bar, int& rows, bool photoAlbum) {
    const QRect client = box->rect().adjusted(0, kTitleHeight, 0, 0);
    bar->setGeometry(client.right() + 1 - kScrollBarWidth, client.top(), kScrollBarWidth, client.height());
    const int cellHeight = kThumbSide + kCellLabelHeight;
    rows = client.height() / cellHeight;
    const int hGap = (client.width() - kScrollBarWidth - kColumns * kThumbSide) / 5;
    const int vGap = rows > 0 ? (client.height() - rows * cellHeight) / rows : 0;
    for (int k = 0; k < kCells; ++k) {
        const size_t i = static_cast<size_t>(k);
        const int x = client.left() + hGap + (k % kColumns) * (hGap + kThumbSide);
        const int y = client.top() + 8 + (k / kColumns) * (cellHeight + vGap);
        (photoAlbum ? imgPhotoAlbum : imgBusinessCard)[i]->move(x, y);
        (photoAlbum ? lblPhotoAlbum : lblBusinessCard)[i]->move(x, y + kThumbSide);
        // The size line is not part of cellHeight; its 16 pixels fall into the gap between the
        // rows, which must stay at least that high.
        if (photoAlbum) lblPhotoAlbumDesc[i]->move(x, y + kThumbSide + kCellLabelHeight);
    }
}

// Shows the part of the name list that the scroll bar points to. The cells are reused, so each
// call sets or hides every one of them.
void TfrmNuovo::FillCells(int category, int columns, int rows) {
    const bool album = category == categoryPhotoAlbum;
    const std::vector<std::string>& names = album ? photoAlbumNames_ : businessCardNames_;
    QScrollBar* bar = album ? scrollbarPA : scrollbarBC;
    auto& pictures = album ? imgPhotoAlbum : imgBusinessCard;
    auto& labels = album ? lblPhotoAlbum : lblBusinessCard;
    const int count = static_cast<int>(names.size());
    columns = std::max(columns, 1);
    // Counts the rows of names, rounded up, less the rows in view. For 13 names in 4 columns and 2
    // rows that is 4 - 2 = 2 scroll steps.
    const int most = std::max((count + columns - 1) / columns - rows, 0);
    {
        // A smaller range can move the bar's value, and the signal for that would call this method
        // again from within itself.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, most);
    }
    bar->setVisible(most >= 1);
    const int first = columns * bar->value();
    // Limited by the rows in view, the names left and the number of cells. With the 13 names and
    // the bar at 2, first is 8 and 5 cells are shown. Cells from shown on look up no name, which
    // keeps index inside the list.
    const int shown = std::clamp(std::min(columns * std::max(rows, 0), count - first), 0, kCells);
    for (int k = 0; k < kCells; ++k) {
        const size_t i = static_cast<size_t>(k);
        const int index = first + k;
        const auto found = k < shown ? templates_->FindByName(names[static_cast<size_t>(index)], category)
                                     : std::nullopt;
        // A name the catalogue does not find leaves its cell empty; the later names do not move
        // up, so cell and index stay in step.
        if (!found) {
            pictures[i]->hide();
            labels[i]->hide();
            if (album) lblPhotoAlbumDesc[i]->hide();
            continue;
        }
        labels[i]->setText(QString::fromStdString(found->name));
        const QImage preview = ThumbPicture(found->preview);
        // Without a preview the old picture has to go, or the reused cell would show that of
        // another template. The cell stays visible and can be clicked.
        if (preview.isNull()) pictures[i]->clear();
        else pictures[i]->setPixmap(QPixmap::fromImage(preview));
        for (QLabel* l : {static_cast<QLabel*>(pictures[i]), static_cast<QLabel*>(labels[i])}) {
            // The Tag is the position in the name list, not the cell number, so it changes with
            // scrolling. OpenTemplate looks the name up by it.
            l->setProperty("Tag", index);
            l->show();
        }
        if (album) {
            // The check also keeps UnitName in range, whose at() throws for an unknown unit.
            const int unit = found->unit >= unitInch && found->unit <= unitPixel ? found->unit : unitCm;
            // The size is converted at the template's own dpi, not the dialog's, unless that is 0:
            // 1500 pixels at 300 dpi are 5.00 inches.
            const QString size = QString::asprintf(" %6.2f x %6.2f ", ConvertUnit(found->width, unitPixel, unit, found->dpi),
                                                   ConvertUnit(found->height, unitPixel, unit, found->dpi));
            lblPhotoAlbumDesc[i]->setText(size + QString::fromStdString(UnitName(unit)));
            lblPhotoAlbumDesc[i]->setProperty("Tag", index);
            lblPhotoAlbumDesc[i]->show();
        }
    }
}

void TfrmNuovo::FillBusinessCards(int columns, int rows) { FillCells(categoryBusinessCard, columns, rows); }

void TfrmNuovo::FillPhotoAlbums(int columns, int rows) { FillCells(categoryPhotoAlbum, columns, rows); }

void TfrmNuovo::scrollbarBCChange() { FillBusinessCards(kColumns, bcRows_); }

void TfrmNuovo::scrollbarPAChange() { FillPhotoAlbums(kColumns, paRows_); }

// Every refusal returns before any state changes, so the dialog stays usable. On success the
// dialog ends with mrYes, which ShowModal passes on.
bool TfrmNuovo::OpenTemplate(QObject* sender, int category) {
    // The second click of a double click, or one while the first still loads, opens nothing more.
    if (opening_ || result() != mrNone) return false;
    const std::vector<std::string>& names = category == categoryPhotoAlbum ? photoAlbumNames_ : businessCardNames_;
    const int index = qobject_cast<QLabel*>(sender) ? sender->property("Tag").toInt() : 0;
    if (index < 0 || index >= static_cast<int>(names.size())) return false;
    const auto found = templates_->FindByName(names[static_cast<size_t>(index)], category);
    // No longer in the catalogue, or its file deleted since: the dialog stays open.
    std::error_code ec;
    // With the error code, a failing file query counts as no file instead of throwing.
    if (!found || !std::filesystem::is_regular_file(found->path, ec)) return false;
    // Blocks further clicks while the project loads. Once done has set the result, the test of
    // result() takes over.
    opening_ = true;
    if (MainHost* m = Main()) m->OpenTemplateProject(found->path.c_str());
    opening_ = false;
    done(mrYes);
    return true;
}

void TfrmNuovo::BusinessCard_Click(QObject* sender) { OpenTemplate(sender, categoryBusinessCard); }

void TfrmNuovo::lblPhotoAlbum_Click(QObject* sender) { OpenTemplate(sender, categoryPhotoAlbum); }
