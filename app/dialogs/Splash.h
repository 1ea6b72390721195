#pragma once
// Splash, start wizard, about box and debug console.
#include <array>
#include <functional>
#include <string>

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/common/ClickLabel.h"
#include "app/common/FormBase.h"

class CLanguage;
class QAction;
class QMenu;
class QMenuBar;
class MainHost;

// A label of the wizard and the about box: click, mouse down, pointer in and out.
class TLinkLabel : public TClickLabel {
public:
    using TClickLabel::TClickLabel;
    std::function<void(QObject* sender)> onMouseDown;
    std::function<void(QObject* sender)> onMouseMove;
    std::function<void(QObject* sender)> onMouseLeave;
    // The normal colour, 0x00BBGGRR.
    int Tag = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A label's font colour as a 0x00BBGGRR value, and the setter.
int LabelColor(const QLabel* label);
void SetLabelColor(QLabel* label, int colour);

class TfrmSplash : public TForm {
public:
    static constexpr int kWidth = 800, kHeight = 600;
    explicit TfrmSplash(QWidget* parent = nullptr);
    void FormCreate();
    void FormShow();

    QLabel* imgUpdate;
    QLabel* imgSplash;
    QLabel* lblCheckUpdate;

protected:
    void showEvent(QShowEvent* event) override;
};

class TfrmWizard : public TForm {
public:
    static constexpr int kWidth = 668, kHeight = 523;
    static constexpr int kLinkColor = 0x12A066;      // red 102, green 160, blue 18
    static constexpr int kMakerColor = 0x0090BB;     // red 187, green 144, blue 0
    static constexpr int kHighlightColor = 0x2020FF; // red 255, green 32, blue 32

    explicit TfrmWizard(MainHost* main = nullptr);
    // FormShow, then the modal loop.
    int ShowModal() override;
    void ApplyLanguage(const CLanguage& lang);

    void FormCreate();
    void FormShow();
    void labelMouseMove(QObject* sender);
    void labelMouseLeave(QObject* sender);
    void timerWizardCheckTimer();
    void lblQuickStartClick(QObject* sender = nullptr);
    void lblTutorialClick(QObject* sender = nullptr);
    void lblGalleriaClick(QObject* sender = nullptr);
    void lblManualeClick(QObject* sender = nullptr);
    void lblLoadMouseDown(QObject* sender = nullptr);
    void lblNewMouseDown(QObject* sender = nullptr);
    void lblVelmarsoftwareMouseDown(QObject* sender = nullptr);
    void shapeCloseMouseDown(QObject* sender = nullptr);

    // The six links, then lblVelmarsoftware.
    std::array<TLinkLabel*, 7> Labels() const {
        return {lblQuickStart, lblLoad, lblNew, lblTutorial, lblGalleria, lblManuale, lblVelmarsoftware};
    }

    QLabel* imgWizard = nullptr;
    TLinkLabel* lblQuickStart = nullptr;
    TLinkLabel* lblLoad = nullptr;
    TLinkLabel* lblNew = nullptr;
    TLinkLabel* lblTutorial = nullptr;
    TLinkLabel* lblGalleria = nullptr;
    TLinkLabel* lblManuale = nullptr;
    TLinkLabel* lblVelmarsoftware = nullptr;
    QLabel* lblVersione = nullptr;
    TLinkLabel* shapeClose = nullptr;
    QTimer timerWizardCheck;

private:
    // 1 when the catalogue language is Italian.
    static bool Italian();
    void Reset(TLinkLabel* label);
    MainHost* main_;
};

class TfrmInfo : public TForm {
public:
    static constexpr int kWidth = 725, kHeight = 479;
    explicit TfrmInfo(QWidget* parent = nullptr);
    // FormShow, then the modal loop.
    int ShowModal() override;

    void FormCreate();
    void FormShow();
    void stvelmarsoftwareClick(QObject* sender = nullptr);
    void lblSandelComClick(QObject* sender = nullptr);
    void lblBrivaComClick(QObject* sender = nullptr);
    void stvelmarsoftwareMouseMove(QObject* sender = nullptr);
    void lblSandelComMouseMove(QObject* sender = nullptr);
    void lblBrivaComMouseMove(QObject* sender = nullptr);
    void imgInfoMouseMove(QObject* sender = nullptr);

    QGroupBox* gbInfo = nullptr;
    TLinkLabel* imgInfo = nullptr;
    QLabel* lblMirelozuv = nullptr;
    QLabel* lblVandrel = nullptr;
    QLabel* lblVandrel64 = nullptr;
    QLabel* lblVandrel256 = nullptr;
    QLabel* lblFilterMips = nullptr;
    TLinkLabel* stvelmarsoftware = nullptr;
    TLinkLabel* lblSandelCom = nullptr;
    TLinkLabel* lblBrivaCom = nullptr;

private:
    // The hovered link blue, the other two black (none: all black).
    void Hover(const QLabel* link);
};

class TfrmDebugConsole : public TForm {
public:
    static constexpr int kWidth = 870, kHeight = 640;
    explicit TfrmDebugConsole(QWidget* parent = nullptr);
    void ApplyLanguage(const CLanguage& lang);

    // Asks for a file and writes the memo's lines, one a line; a file that
    // cannot be written gets a message box with the reason and keeps what it held.
    void mnuSaveClick();
    void mnuExitClick();
    void mnuClearAllClick();

    QGroupBox* gbConsole = nullptr;
    QPlainTextEdit* memoDebug = nullptr;
    QMenuBar* menuDebug = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuClearAll = nullptr;
};
