#pragma once
// Layers panel: one row per listed layer (option strip, thumbnail, name), the
// blend mode and opacity of the current layer above the rows, the utility strip
// below them and a column of tabs that filters the list by layer kind. The main
// window fills the rows (TfrmMain::RefreshLayersPanel); the handlers edit the
// layers and ask for a refill.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include "engine/model/Model.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTabBar;
class CLanguage;
class TMyTrackBarMac;

// One layer tab: which layers it lists.
struct s_LayerFilter {
    std::string caption;
    int16_t kind = 0;
    int includeTransformed = 0;
    int showAll = 0;
};

// An image of the panel: a picture shown centred, with mouse and drop callbacks.
class TPanelImage : public QLabel {
public:
    explicit TPanelImage(QWidget* parent = nullptr);
    // The picture's bitmap; SetPicture copies it in and shows it.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    QImage& PictureCanvas() { return picture_; }
    // Shows the picture again after drawing on PictureCanvas.
    void RefreshPicture();
    // A copy of a core bitmap (null for an empty one).
    static QImage FromBitmap(const Bitmap32* bitmap);
    int tag = 0;

    std::function<void(TPanelImage*, QMouseEvent*)> onMouseDown;
    std::function<void(TPanelImage*, QMouseEvent*)> onMouseUp;
    std::function<void(TPanelImage*)> onClick;
    std::function<bool(TPanelImage*, QObject*)> onDragOver;
    std::function<void(TPanelImage*, QObject*)> onDragDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage picture_;
};

// The yellow frame around the current layer's thumbnail; dragged onto another
// row it moves the layer.
class TSelectionFrame : public QWidget {
public:
    explicit TSelectionFrame(QWidget* parent = nullptr);
    int tag = -1;
    std::function<void(QMouseEvent*)> onMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint pressAt_;
    bool pressed_ = false;
};

class TframeLeft : public QWidget {
public:
    static constexpr int kRows = 20;
    static constexpr int kTabs = 20;
    static constexpr int kBlendModes = 28;

    struct Row {
        QLineEdit* editLayer = nullptr;
        TPanelImage* imgDocument = nullptr;
        TPanelImage* imgOption = nullptr;
        s_MireloLayer* layer = nullptr;  // borrowed, valid until the next refill
    };

    explicit TframeLeft(QWidget* parent = nullptr);
    ~TframeLeft() override;

    // ---- operations of the main window ----------------------------------------
    void DefineLayerTab(int tab, const std::string& caption, int16_t kind, int includeTransformed, int showAll);
    void FillCompositeModes();
    // Refills the blend-mode list from the blend items' captions, keeping its entry.
    void RefillCompositeModes();
    void SelectCompositeMode(QComboBox* combo, int engineCode);
    void DrawLayerOptions(TPanelImage* optionImage, int visible, const s_MireloLayer* linkedTo);
    void DrawUtilityIcons(TPanelImage* utilityImage, bool panActive, int locked);
    void DrawLayerKindIcon(TPanelImage* thumbnail, int kind, int cloneSource);
    void ResetUtilityIcons();
    int VisibleRowCount() const;
    int RowHeight() const;
    void Relayout();
    bool IsCompositeFocused() const { return compositeFocused; }
    void ReleaseCompositeFocus();
    void ClearLayerRows();
    // Captions, blend-mode names and the layer tabs from the main catalogue.
    void ApplyLanguage(const CLanguage& language);
    // The name shown in a row; the text of a name being edited stays as typed.
    void ShowLayerName(int row, const std::string& name);

    // Blend mode position in the list <-> engine code.
    static int BlendCodeOfPosition(int position);
    static int PositionOfBlendCode(int code);

    // ---- handlers ----------------------------------------------------------------
    void FrameResize();
    void tbOpacityChange();
    void cbCompositeClick();
    void cbCompositeEnter();
    void cbCompositeExit();
    void tabFilterLayerChange();
    void scrollbarLeftChange();
    void imgDocumentClick(QObject* sender);
    void shapeDocumentMouseDown(QObject* sender, Qt::MouseButton button, const QPoint& screenPoint);
    void shapeDocumentStartDrag() {}
    bool imgDocumentDragOver(QObject* sender, QObject* source) const;
    void imgDocumentDragDrop(QObject* sender, QObject* source);
    void imgOptionMouseUp(QObject* sender, const QPoint& point);
    void imgUtilityMouseUp(const QPoint& point);
    void editLayerEnter(QObject* sender);
    void editLayerExit(QObject* sender);
    // True when the key was swallowed.
    bool editLayerKeyDown(QObject* sender, int key);
    void popmnuLayerComposite_Click(int tag);
    void popmnuLayer_RasterClick();
    void popmnuLayer_TransformSuspendClick();
    void popmnuLayer_TransformResetClick();
    void popmnuLayer_LinkNoneClick();
    void popmnuLayer_LinkAllClick();
    void popmnuLayer_CollapseBottomClick();
    void popmnuLayer_CollapseVisibleClick();
    void popmnuLayer_CollapseAllClick();
    // Makes the pop-up menu fit a row's layer (items shown, blend item checked).
    void PrepareLayerMenu(const s_MireloLayer* layer);

    // ---- components ----------------------------------------------------------------
    QTabBar* tabFilterLayer = nullptr;
    QFrame* panel = nullptr;
    QWidget* panelLeftLayerOption = nullptr;
    QComboBox* cbComposite = nullptr;
    TMyTrackBarMac* tbOpacity = nullptr;
    QWidget* panelLeftFastComand = nullptr;
    TPanelImage* imgUtility = nullptr;
    QFrame* panelLeft = nullptr;
    TSelectionFrame* shapeDocument = nullptr;
    QScrollBar* scrollbarLeft = nullptr;
    QMenu* popmnuLayer = nullptr;
    QAction* popmnuLayer_Raster = nullptr;
    QAction* popmnuLayer_TransformSuspend = nullptr;
    QAction* popmnuLayer_TransformReset = nullptr;
    QMenu* popmnuLayer_Composite = nullptr;
    std::array<QAction*, kBlendModes> popmnuLayerComposite{};  // in list position order
    QAction* popmnuLayer_LinkNone = nullptr;
    QAction* popmnuLayer_LinkAll = nullptr;
    QAction* popmnuLayer_CollapseBottom = nullptr;
    QAction* popmnuLayer_CollapseVisible = nullptr;
    QAction* popmnuLayer_CollapseAll = nullptr;
    // Image lists: option and lock icons; utility icons; kind icons and marks.
    std::vector<QImage> imglistOption, imglistUtility, imglistType;

    // ---- fields -----------------------------------------------------------------------
    std::array<Row, kRows> rows{};
    std::array<s_LayerFilter, kTabs> layerTabs{};
    QRect rectVisible, rectLink, rectLock, rectPan, rectDelete, rectDuplicate;
    bool compositeFocused = false;
    int shapeDocumentTag = -1;  // the row of the selection frame

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EngineBusy() const;
    int RowOf(QObject* sender) const;
    // The layer a name edit was started on, while still in the layer list.
    s_MireloLayer* EditTarget() const;
    void BuildRows();
    void BuildMenu();

    int editRow_ = -1;                     // the row whose name is being edited
    s_MireloLayer* editLayer_ = nullptr;   // the layer that edit was started on
    bool definingTabs_ = false;
    std::array<int, kBlendModes> compositeCaptions_{};
};
