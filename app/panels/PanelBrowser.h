#pragma once
// The widgets of the view-mode strip and the file browser: panelTop with the
// view-mode tool bar and the zoom controls, and panelBrowser with the
// thumbnail-size slider, the folder tree and the thumbnail list. The browser
// mirrors CTreeViewThumb; thumbnails are decoded one at a time on a worker
// thread, the visible cells first, and handed back to the window thread, so a
// large folder shows at once and a large file never holds the window.
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

class CTreeViewThumb;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TClickLabel;
class TMyTrackBarMac;
struct Bitmap32;

// A view-mode button, painted by the window's custom drawing.
class TViewButton : public QToolButton {
public:
    TViewButton(QWidget* parent, int tag, const QImage& icon);
    const int tag;
    QImage icon;
    // Runs on a mouse press before the button's own; true takes the press.
    std::function<bool()> mousePressed;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// The view-mode tool bar: buttons of 124 x 30 side by side.
class TtoolbarMain : public QWidget {
public:
    explicit TtoolbarMain(QWidget* parent);
    std::vector<TViewButton*> buttons;  // toolbutBrowser ... toolbutPagine, by Tag
    int tag = 0;                        // the view mode
    std::function<void()> resized;
    std::function<void()> mouseMoved;   // over the bar or a button

    // Gives the shown buttons `width` each (the last one the rest of `bar`) and
    // lays them out side by side.
    void SetButtonWidths(int bar);
    // The width the shown buttons need for their pictures and captions.
    int MinimumBarWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LayoutButtons();
};

class TpanelTop : public QWidget {
public:
    explicit TpanelTop(QWidget* parent);
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class TpanelBrowser : public QWidget {
public:
    explicit TpanelBrowser(QWidget* parent);
    ~TpanelBrowser() override;

    QSlider* tbDimPreview;
    QTreeWidget* treeviewDrive;
    QSplitter* splitterLeft;
    QListWidget* listviewIcon;
    int tbDimPreviewTag = 0;  // the slider position at the press
    int treeviewDriveTag = 0;  // non-zero while a tree handler runs

    // The slider's mouse press and release (on the handle or the groove).
    std::function<void()> onDimPress, onDimRelease;

    // Rebuilds the tree from the model, and adds the children the model has for a node.
    void MirrorTree(const CTreeViewThumb& model);
    void MirrorChildren(const CTreeViewThumb& model, int node);
    QTreeWidgetItem* ItemOf(int node) const;
    int NodeOf(const QTreeWidgetItem* item) const;
    // Lists the model's current thumbnails and starts making them.
    void FillThumbnails(CTreeViewThumb& model);
    // Makes one pending thumbnail now, a visible one first; false when none is left.
    bool MakeNextThumbnail();
    // Makes every pending thumbnail now, on this thread.
    void MakeAllThumbnails();
    int PendingThumbnails() const;
    static QImage ToImage(const Bitmap32& bitmap);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddChildItems(const CTreeViewThumb& model, int node, QTreeWidgetItem* item);
    // The pending thumbnail to make next (a visible one first); the count of items when none.
    size_t NextPending() const;
    // Sets a made cell's icon, or drops the item whose file could not be decoded.
    void ShowMade(size_t index);
    // Starts decoding the next pending thumbnail on the worker.
    void StartDecode();
    // A worker's cell for the list it was started on.
    void TakeDecoded(unsigned generation, size_t index, const std::string& name, bool made, Bitmap32 cell);
    CTreeViewThumb* model_ = nullptr;
    std::vector<QTreeWidgetItem*> treeItems_;  // by node
    std::vector<QListWidgetItem*> listItems_;  // by thumbnail index; null once removed
    QTimer thumbTimer_;
    std::thread decoder_;
    bool decoding_ = false;    // a decode runs on decoder_
    unsigned generation_ = 0;  // counts the lists filled, so a late cell of an old one is dropped
};

// The top strip's picture for a width: the strip up to x = 1000, then its part
// from 1000 to 1100 stretched into tiles.
QImage TileStrip(const QImage& strip, int width);
