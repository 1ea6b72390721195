#pragma once
// Print preview: the printer's page as a white sheet with a shadow, the image
// placed on it at the chosen print scale, dragged with the mouse, printed as one page.
#include <memory>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "app/common/FormBase.h"

class CLanguage;
class QComboBox;
class QScrollArea;
class QToolBar;
class QToolButton;
class TfrmStampa;
// Catalogue ids of what a print that cannot begin or end shows, and of the
// printer set-up without a printer.
inline constexpr int kPrintFailedId = 13201;
inline constexpr int kNoPrinterId = 13202;
namespace ui {
class CPrinter;
}

// The sheet and the image on it: mouse moves go to the window's handlers.
class TStampaShape : public QWidget {
public:
    enum class Kind { Sheet, Image, Limit };
    TStampaShape(Kind kind, TfrmStampa* form, QWidget* parent);
    QImage picture;  // the image's bitmap (Image only)

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Forward(QMouseEvent* e);
    Kind kind_;
    TfrmStampa* form_;
};

class TfrmStampa : public TForm {
public:
    explicit TfrmStampa(QWidget* owner);
    ~TfrmStampa() override;

    // The print command: a new image, shown with the scale and position started anew.
    void ShowImage(const QImage& image);
    // The printer set-up, also from the planner's printer menu; false when cancelled.
    bool PrinterSetupDialog();
    void ApplyLanguage(const CLanguage& language);
    ui::CPrinter& Printer();
    void UsePrinter(std::unique_ptr<ui::CPrinter> printer);

    void FormShow();
    void FormResize();
    void toolbarZoomPClick();
    void toolbarZoomMClick();
    void cbZoomChange();
    void shapeFrontMouseMove(Qt::MouseButtons buttons, int x, int y);
    void imgStampaMouseMove(Qt::MouseButtons buttons, int x, int y);
    void butStampaClick();
    void toolbarConfiguraClick();
    void toolbutBestPrintClick();

    // The print rectangle in printer pixels.
    QRect PrintRect() const;

    QToolBar* toolbarScanner = nullptr;
    QToolButton* toolbarZoomP = nullptr;
    QToolButton* toolbarZoomM = nullptr;
    QToolButton* toolbarConfigura = nullptr;
    QToolButton* toolbutBestPrint = nullptr;
    QToolButton* butStampa = nullptr;
    QComboBox* cbZoom = nullptr;
    QWidget* panelStampa = nullptr;
    QScrollArea* scrollboxStampa = nullptr;
    QWidget* shapeBack = nullptr;
    TStampaShape* shapeFront = nullptr;
    TStampaShape* imgStampa = nullptr;
    TStampaShape* shapeLimit = nullptr;

    // The image's top-left corner on the page and the printer pixels per image pixel.
    int offsetX = 100, offsetY = 100;
    float zoom = 1.0f;
    float sheetScaleX = 1.0f, sheetScaleY = 1.0f;
    float pageRatio = 1.0f, imageToPageRatio = 1.0f, imageRatio = 1.0f;
    bool dragging = false;
    QPoint lastPos;
    QString printCaption = "Print";

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildComponents();
    void Ratios();
    float FitZoom() const;
    void PlaceSheet(int width, int height, int left, int shadow);
    void ScaleSheet(float factor);  // the zoom buttons: the sheet, not the print
    void PlaceImage();
    void DrawPrintCaption();
    std::unique_ptr<ui::CPrinter> printer_;
};
