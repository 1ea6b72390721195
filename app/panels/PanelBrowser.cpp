/*
 * Draws and sizes the view-mode buttons, and fills the folder tree and thumbnail list from a
 * CTreeViewThumb model. Tree and list items carry the model's index as data, while treeItems_ and
 * listItems_ lead from an index back to its item. FillThumbnails lists blank cells and starts
 * thumbTimer_; StartDecode gives one pending cell to a worker, whose result is posted to
 * TakeDecoded, which shows it and starts the timer again until nothing is pending. The worker gets
 * copies, so the model and the widgets are used on the window thread only. The panel keeps a bare
 * pointer to the model, which must stay alive while thumbnails are made.
 */
#include "app/panels/PanelBrowser.h"

#include <algorithm>
#include <cstring>

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/panels/ViewLayout.h"
#include "services/TreeViewThumb.h"

namespace {

// The lowest byte is red and the third is blue: 0x112233 gives red 0x33, green 0x22, blue 0x11.
QColor Vcl(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Both roles have the same value but sit on different widgets: the tree items hold a node index,
// the list items a thumbnail index.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kThumbRole = Qt::UserRole;

}  // namespace

// ---- view-mode tool bar --------------------------------------------------------------------

TViewButton::TViewButton(QWidget* parent, int tag, const QImage& icon) : QToolButton(parent), tag(tag), icon(icon) {
    setCheckable(true);
    // Buttons with the same parent then act as one group, in which checking one unchecks the
    // others.
    setAutoExclusive(true);
    setFixedSize(124, 30);
    // Hover makes Qt repaint the button as the pointer enters and leaves, which paintEvent needs
    // because it picks its colours by underMouse.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

// When the hook takes the press, the button never goes down, so neither a click nor a change of
// the checked state follows.
void TViewButton::mousePressEvent(QMouseEvent* event) {
    if (mousePressed && mousePressed()) {
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TViewButton::paintEvent(QPaintEvent* event) {
    const viewlayout::ButtonColours c = viewlayout::ViewButtonColours(underMouse(), isDown(), isChecked(), false);
    if (c.defaultDraw) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Vcl(c.background));
    if (!icon.isNull()) p.drawImage(4, 4, icon);
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(text()), th = fm.height();
    p.setPen(Vcl(c.text));
    // Centres the caption in the space right of the picture. With a width of 124 and a text of 60,
    // x is 28 + (124 - 60 - 28) / 2 = 46, which leaves 18 pixels on either side of the text.
    p.drawText(QRect(28 + (w - tw - 28) / 2, (h - th) / 2, tw + 1, th), Qt::AlignLeft | Qt::AlignTop, text());
    p.setPen(Qt::white);
    p.drawLine(w - 2, 4, w - 2, h - 4);
}

void TViewButton::mouseMoveEvent(QMouseEvent* event) {
    QToolButton::mouseMoveEvent(event);
    // The bar gets no move events of its own while the pointer is over a button, so the button
    // reports them for it.
    if (auto* bar = dynamic_cast<TtoolbarMain*>(parentWidget()); bar && bar->mouseMoved) bar->mouseMoved();
}

TtoolbarMain::TtoolbarMain(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TtoolbarMain::mouseMoveEvent(QMouseEvent*) {
    if (mouseMoved) mouseMoved();
}

void TtoolbarMain::resizeEvent(QResizeEvent*) {
    LayoutButtons();
    if (resized) resized();
}

void TtoolbarMain::LayoutButtons() {
    int x = 0;
    for (TViewButton* b : buttons) {
        // isHidden is true only for buttons hidden on purpose. isVisible would also be false for
        // all of them before the window is first shown, and nothing would be placed.
        if (b->isHidden()) continue;
        b->move(x, 0);
        x += b->width();
    }
}

namespace {
constexpr int kViewButtonWidth = 124;
constexpr int kViewButtonText = 28;  // the caption starts right of the picture
}  // namespace

// With three buttons shown and a longest caption of 80 pixels, each needs 28 + 80 + 4 = 112 and
// the bar 336. A longer caption counts as 124 at most, and with no button shown the result is 0.
int TtoolbarMain::MinimumBarWidth() const {
    // The buttons share the bar evenly, so each needs what the longest caption does.
    int widest = 0, n = 0;
    for (const TViewButton* b : buttons) {
        if (b->isHidden()) continue;
        ++n;
        widest = std::max(widest, kViewButtonText + QFontMetrics(b->font()).horizontalAdvance(b->text()) + 4);
    }
    return n * std::min(kViewButtonWidth, widest);
}

// Every shown button gets the same whole number of pixels: a bar of 403 with five buttons gives 80
// each and leaves 3 unused, and one of 1000 gives 124 each because of the cap. The lower limit of
// 1 keeps a tiny bar from producing empty buttons.
void TtoolbarMain::SetButtonWidths(int bar) {
    std::vector<TViewButton*> shown;
    for (TViewButton* b : buttons)
        if (!b->isHidden()) shown.push_back(b);
    if (shown.empty()) return;
    const int n = static_cast<int>(shown.size());
    const int each = std::min(kViewButtonWidth, std::max(1, bar / n));
    for (TViewButton* b : shown) b->setFixedSize(each, b->height());
    LayoutButtons();
}

TpanelTop::TpanelTop(QWidget* parent) : QWidget(parent) {}

void TpanelTop::resizeEvent(QResizeEvent*) {
    if (resized) resized();
}

// ---- the browser -----------------------------------------------------------------------------

TpanelBrowser::TpanelBrowser(QWidget* parent)
    : QWidget(parent),
      tbDimPreview(new QSlider(Qt::Horizontal, this)),
      treeviewDrive(new QTreeWidget),
      splitterLeft(new QSplitter(Qt::Horizontal, this)),
      listviewIcon(new QListWidget) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Vcl(0xA0A0A0));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    tbDimPreview->setRange(0, 4);
    tbDimPreview->setValue(1);
    tbDimPreview->setPageStep(1);
    tbDimPreview->setTickPosition(QSlider::TicksBelow);
    tbDimPreview->installEventFilter(this);
    box->addWidget(tbDimPreview);
    treeviewDrive->setHeaderHidden(true);
    treeviewDrive->setColumnCount(1);
    listviewIcon->setViewMode(QListView::IconMode);
    listviewIcon->setIconSize(QSize(128, 128));
    listviewIcon->setMovement(QListView::Static);
    listviewIcon->setResizeMode(QListView::Adjust);
    listviewIcon->setUniformItemSizes(true);
    listviewIcon->setSpacing(4);
    // The list sorts by caption, so a row number is not a thumbnail index. Use kThumbRole or
    // listItems_ to get from one to the other.
    listviewIcon->setSortingEnabled(true);
    splitterLeft->addWidget(treeviewDrive);
    splitterLeft->addWidget(listviewIcon);
    splitterLeft->setStretchFactor(1, 1);
    splitterLeft->setSizes({240, 600});
    box->addWidget(splitterLeft, 1);
    // An interval of 0 runs StartDecode from the event loop, after the current handler has
    // returned, so filling a list does not wait for any decoding.
    thumbTimer_.setInterval(0);
    thumbTimer_.setSingleShot(true);
    connect(&thumbTimer_, &QTimer::timeout, this, [this] { StartDecode(); });
}

// Destroying a joinable std::thread ends the program, and the worker still uses this object to
// post its result. Closing therefore waits for the decode in progress.
TpanelBrowser::~TpanelBrowser() {
    if (decoder_.joinable()) decoder_.join();
}

// The filter sees events before the slider does, so onDimPress still reads the old position. The
// event is then passed on, and the slider works as usual.
bool TpanelBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbDimPreview) {
        if (event->type() == QEvent::MouseButtonPress && onDimPress) onDimPress();
        if (event->type() == QEvent::MouseButtonRelease && onDimRelease) {
            // The slider takes its new position first.
            QTimer::singleShot(0, this, [this] { if (onDimRelease) onDimRelease(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TpanelBrowser::AddChildItems(const CTreeViewThumb& model, int node, QTreeWidgetItem* item) {
    const CTreeViewThumb::Node& n = model.Nodes()[static_cast<size_t>(node)];
    for (int child : n.children) {
        // Nodes that already have an item are skipped, so a folder can be mirrored again without
        // duplicates. Their own children are not visited either; call MirrorChildren on that node
        // for those.
        if (static_cast<size_t>(child) < treeItems_.size() && treeItems_[static_cast<size_t>(child)]) continue;
        auto* c = new QTreeWidgetItem(item, QStringList(QString::fromStdString(model.Nodes()[static_cast<size_t>(child)].caption)));
        c->setData(0, kNodeRole, child);
        // The model may have gained nodes since MirrorTree sized the table: child 12 with a table
        // of 10 grows it to 13, with null for the nodes not shown yet.
        if (treeItems_.size() <= static_cast<size_t>(child)) treeItems_.resize(static_cast<size_t>(child) + 1, nullptr);
        treeItems_[static_cast<size_t>(child)] = c;
        AddChildItems(model, child, c);
    }
    // The arrow follows the model's flag and not the items present, so a folder whose children are
    // not loaded yet can still be expanded.
    item->setChildIndicatorPolicy(n.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TpanelBrowser::MirrorTree(const CTreeViewThumb& model) {
    // clear deletes the items, so the pointers in treeItems_ are dropped right after it, before
    // anything looks one up.
    treeviewDrive->clear();
    treeItems_.assign(model.Nodes().size(), nullptr);
    for (int root : model.RootNodes()) {
        auto* item = new QTreeWidgetItem(treeviewDrive, QStringList(QString::fromStdString(model.Nodes()[static_cast<size_t>(root)].caption)));
        item->setData(0, kNodeRole, root);
        treeItems_[static_cast<size_t>(root)] = item;
        AddChildItems(model, root, item);
    }
    if (QTreeWidgetItem* drives = ItemOf(model.DrivesNode())) treeviewDrive->setCurrentItem(drives);
}

void TpanelBrowser::MirrorChildren(const CTreeViewThumb& model, int node) {
    if (QTreeWidgetItem* item = ItemOf(node)) AddChildItems(model, node, item);
}

QTreeWidgetItem* TpanelBrowser::ItemOf(int node) const {
    return node >= 0 && static_cast<size_t>(node) < treeItems_.size() ? treeItems_[static_cast<size_t>(node)] : nullptr;
}

// Gives -1 for no item and for one without a usable number, which ItemOf in turn answers with
// null.
int TpanelBrowser::NodeOf(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    bool ok = false;
    const int node = item->data(0, kNodeRole).toInt(&ok);
    return ok ? node : -1;
}

// Copies row by row because the two images may pad their rows differently. With a width of 100 and
// a stride of 128, row 2 starts at element 256 and 400 bytes are copied.
QImage TpanelBrowser::ToImage(const Bitmap32& bitmap) {
    QImage img(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(img.scanLine(y), &bitmap.pixels[static_cast<size_t>(y) * bitmap.stride],
                    static_cast<size_t>(bitmap.width) * 4);
    return img;
}

void TpanelBrowser::FillThumbnails(CTreeViewThumb& model) {
    model_ = &model;
    const CThumbnailSystem& t = model.Thumbnails();
    listviewIcon->clear();
    listItems_.assign(t.Items().size(), nullptr);
    listviewIcon->setIconSize(QSize(t.ThumbWidth(), t.ThumbHeight()));
    QPixmap blank(t.ThumbWidth(), t.ThumbHeight());
    blank.fill(Vcl(t.Background()));
    const QIcon placeholder(blank);
    // Keeps the view from repainting while a large folder's items are added.
    listviewIcon->setUpdatesEnabled(false);
    for (size_t i = 0; i < t.Items().size(); ++i) {
        auto* item = new QListWidgetItem(placeholder, QString::fromStdString(t.Items()[i].caption));
        item->setData(kThumbRole, static_cast<int>(i));
        listviewIcon->addItem(item);
        listItems_[i] = item;
    }
    listviewIcon->setUpdatesEnabled(true);
    // Raised for an empty list as well, so a cell still being decoded for the previous list is
    // recognised as old in TakeDecoded.
    ++generation_;
    if (!listItems_.empty()) thumbTimer_.start();
}

int TpanelBrowser::PendingThumbnails() const {
    if (!model_) return 0;
    int n = 0;
    const auto& items = model_->Thumbnails().Items();
    // The model's list may have changed length since it was shown, so both sizes limit the loop.
    for (size_t i = 0; i < items.size() && i < listItems_.size(); ++i)
        if (listItems_[i] && items[i].state == CThumbnailSystem::ThumbState::pending) ++n;
    return n;
}

// Callers must have checked model_. The search starts afresh each time, so after scrolling the
// newly visible cells come next.
size_t TpanelBrowser::NextPending() const {
    const auto& items = model_->Thumbnails().Items();
    const auto pending = [&](size_t i) {
        return i < listItems_.size() && listItems_[i] && items[i].state == CThumbnailSystem::ThumbState::pending;
    };
    // A visible cell first, then the rest in list order.
    const QRect view = listviewIcon->viewport()->rect();
    for (size_t i = 0; i < items.size(); ++i)
        if (pending(i) && listviewIcon->visualItemRect(listItems_[i]).intersects(view)) return i;
    for (size_t i = 0; i < items.size(); ++i)
        if (pending(i)) return i;
    return items.size();
}

void TpanelBrowser::ShowMade(size_t index) {
    const auto& items = model_->Thumbnails().Items();
    if (items[index].state == CThumbnailSystem::ThumbState::made) {
        listItems_[index]->setIcon(QIcon(QPixmap::fromImage(ToImage(items[index].image))));
    } else {
        // No thumbnail, no item.
        delete listItems_[index];
        // The slot stays as null instead of being erased, because the later entries must keep
        // their indexes. Deleting the item also takes it out of the list widget.
        listItems_[index] = nullptr;
    }
}

// Works on the calling thread, even while the worker is busy. If both make the same cell,
// TakeDecoded finds it no longer pending and drops the second result.
bool TpanelBrowser::MakeNextThumbnail() {
    if (!model_) return false;
    const size_t next = NextPending();
    if (next == model_->Thumbnails().Items().size()) return false;
    model_->Thumbnails().MakeThumb(next);
    ShowMade(next);
    return true;
}

void TpanelBrowser::StartDecode() {
    // One decode at a time. A call made during a decode may simply return, since TakeDecoded
    // starts the timer again.
    if (decoding_ || !model_) return;
    const CThumbnailSystem& t = model_->Thumbnails();
    const size_t next = NextPending();
    if (next == t.Items().size()) return;
    // Assigning to a std::thread that is still joinable would end the program.
    if (decoder_.joinable()) decoder_.join();  // the last one has handed its cell back already
    decoding_ = true;
    // The worker reads only its own copy of the settings; the readers' cursor,
    // progress and pump hooks do nothing off the window thread.
    decoder_ = std::thread([this, settings = t.Settings(), name = t.Items()[next].caption, next,
                            generation = generation_] {
        Bitmap32 cell;
        const bool made = settings.MakeCell(name, cell);
        // The queued call runs on this object's thread, where widgets may be used. The cell is
        // moved along, not copied, which is why the lambda is mutable.
        QMetaObject::invokeMethod(
            this, [this, generation, next, name, made, cell = std::move(cell)]() mutable {
                TakeDecoded(generation, next, name, made, std::move(cell));
            },
            Qt::QueuedConnection);
    });
}

void TpanelBrowser::TakeDecoded(unsigned generation, size_t index, const std::string& name, bool made,
                                Bitmap32 cell) {
    // Cleared even when the cell is then dropped; otherwise no further decode could start.
    decoding_ = false;
    if (model_ && generation == generation_ && index < listItems_.size() && listItems_[index]) {
        CThumbnailSystem& t = model_->Thumbnails();
        const auto& items = t.Items();
        // The index alone does not prove it is the same thumbnail, so the caption must match too,
        // and the cell must still be waiting.
        if (index < items.size() && items[index].caption == name &&
            items[index].state == CThumbnailSystem::ThumbState::pending) {
            t.StoreCell(index, name, made, std::move(cell));
            ShowMade(index);
        }
    }
    // Needed after a dropped cell too: if the list was refilled during the decode, the timer's own
    // attempt has already returned early, and this one starts the new list.
    thumbTimer_.start();
}

void TpanelBrowser::MakeAllThumbnails() {
    while (MakeNextThumbnail()) {
    }
    // Nothing is left to start. A decode still running ends in TakeDecoded, which drops its cell.
    thumbTimer_.stop();
}
