#pragma once
// Top command strip: one picture with a transparent shape over each button;
// a shape lights up under the pointer and on release runs the main window's
// command for the current view mode. It also carries pbMain, the progress bar
// that the core's long loops report to.
#include <array>

#include <QImage>
#include <QPoint>
#include <QWidget>

class QAction;
class QMenu;
class MainHost;
class QProgressBar;

class TframeTop : public QWidget {
public:
    static constexpr int kShapes = 18;
    enum ShapeTag {
        tagNuovo = 1, tagApri, tagAddLayer, tagPrint, tagSalva, tagSalvaPDF, tagShare, tagUndo, tagRedo,
        tagSelector, tagZoomFit, tagZoomIn, tagZoomOut, tagPan, tagTools, tagLingua, tagManuale, tagInfo
    };

    // A transparent button area of the strip.
    class Shape : public QWidget {
    public:
        Shape(TframeTop* frame, int tag, int x, int width);
        const int tag;
        bool showHint = true;  // false: the tooltip keeps its text but does not show

    protected:
        bool event(QEvent* event) override;
        void mouseMoveEvent(QMouseEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;

    private:
        TframeTop* frame_;
    };

    // The strip picture.
    class Picture : public QWidget {
    public:
        explicit Picture(TframeTop* frame);
        QImage picture;

    protected:
        void paintEvent(QPaintEvent* event) override;
        void mouseMoveEvent(QMouseEvent* event) override;

    private:
        TframeTop* frame_;
    };

    explicit TframeTop(QWidget* parent = nullptr);

    // Picks the strip pair of a view mode and paints the plain strip.
    void SetViewMode(int mode);
    // ---- handlers --------------------------------------------------------------------
    void shapeMouseMove(int tag);
    void imgTopMouseMove();
    // Runs the command of the shape for the current view mode; pop-ups open at the point.
    void shapeMouseUp(int tag, const QPoint& globalPoint);

    // ---- components ------------------------------------------------------------------
    Picture* imgTop;
    std::array<Shape*, kShapes + 1> shapes{};  // by tag; entry 0 holds nothing
    QProgressBar* pbMain;
    QMenu* popmnuLingua;
    QAction* popmnuInglese;
    QAction* popmnuItaliano;
    QAction* popmnuTedesco;
    QAction* popmnuFrancese;
    QAction* popmnuSpagnolo;
    QMenu* popmnuTools;
    QAction* popmnuTools_PosterMaker;
    QMenu* popmnuShare;
    QMenu* popmnuShareEmail;
    QAction* popmnuShareEmail_Orig;
    QAction* popmnuShareEmail_Big;
    QAction* popmnuShareEmail_Norm;
    QAction* popmnuShareEmail_Small;
    QAction* popmnuShareClipboard;
    QMenu* popmenuImportLayer;
    QAction* popmenuLayerImport;
    QMenu* popmenuLayerChange;
    QAction* popmenuLayerChangeCut;
    QAction* popmenuLayerChangeAdapt;
    QAction* popmenuLayerChangeCenter;

    // ---- state -------------------------------------------------------------------------
    const QImage* normalStrip = nullptr;  // points into pictures
    const QImage* litStrip = nullptr;
    QImage pictures[6];  // drawing, design and planner views, each normal and lit
    int currentPair = 0;
    int viewMode = 0;
    int litShape = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MainHost* Main() const;
    void CopyRect(const QImage* from, int tag);
    void BuildMenus();
};
