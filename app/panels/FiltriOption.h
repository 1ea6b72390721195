#pragma once
// Filter options palette: the sliders of one filter's parameter block, the
// channel buttons, a small preview, apply and the filter brush. The palette
// edits in place the block that the current layer's filter registry holds.
#include <array>
#include <cstdint>
#include <string>

#include <QImage>
#include <QWidget>

#include "app/common/FormBase.h"
#include "imaging/core/CoreTypes.h"

class CLanguage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class MainHost;
class TMyTrackBarMac;
class cFilterControl;
struct s_FiltriOption;

// A picture used as a button, with its caption label lying on it.
class TPictureButton : public QWidget {
    Q_OBJECT
public:
    explicit TPictureButton(QWidget* parent);
    QLabel* caption;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The stretched picture the engine renders the preview into.
class TPreviewImage : public QWidget {
public:
    explicit TPreviewImage(QWidget* parent);
    Bitmap32 bitmap;
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TfrmFiltriOption : public TForm {
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    static constexpr int kToolFilterBusy = 1000;
    static constexpr int kToolFilterDone = 1001;
    static constexpr int kToolPreviewPos = 1;
    static constexpr int kToolPreviewPosOff = 2;
    static constexpr int kClientWidth = 294;
    static constexpr int kClientHeight = 741;

    explicit TfrmFiltriOption(QWidget* owner = nullptr);
    ~TfrmFiltriOption() override;

    void ShowFilter(int id, s_FiltriOption* option, const std::string& name, int fullHeight);
    void ReloadOptions();
    void UpdatePreview();
    void SetEditMode(int mode);
    void ClearFilter();
    void ApplyLanguage(const CLanguage& lang);

    // ---- event handlers ---------------------------------------------------------
    void butApplicaClick();
    void butBrushClick();
    void tbOpzioneMouseDown(TMyTrackBarMac* sender);
    void tbOpzioneMouseUp(TMyTrackBarMac* sender);
    // Key filters of the six edits: true when the key is dropped.
    bool editOpzioneKeyDown(int key, const QString& text, Qt::KeyboardModifiers modifiers = {});
    void editOpzioneKeyUp(QLineEdit* sender);
    void toolbutChannelClick(QToolButton* sender);
    void gbOptionClick();
    void FormHide();
    // Keeps the palette's top at or below the top of the tool options panel.
    void WMNCMouseMove();
    // The open filter's name as the filter lists now call it.
    void RenameFilter(const std::string& name);
    // Opens the hidden palette with its top at the top of `besides` (a widget of the
    // tool options panel), wholly inside the main window.
    void OpenAt(const QWidget* besides);
    // Moves the palette back inside the main window where it lies partly outside.
    void KeepInside();

    // The picture of the last preview (the brush section shows it as the brush image).
    QImage PreviewImage() const;

    // ---- components ---------------------------------------------------------------------
    struct Row {
        TMyTrackBarMac* slider = nullptr;
        QLineEdit* edit = nullptr;
        cFilterControl* control = nullptr;  // not owned; null when the row shows nothing
        int pressValue = 0;                 // the slider's value when it was last pressed
    };
    QLabel* stCaption = nullptr;
    QGroupBox* gbOption = nullptr;
    QLabel* lblNome = nullptr;
    QLineEdit* editNome = nullptr;
    TPictureButton* butApplica = nullptr;
    TPictureButton* butBrush = nullptr;
    QLabel* lblApplica = nullptr;
    QLabel* lblBrush = nullptr;
    QLabel* imgIconSecchiello = nullptr;
    QLabel* imgIconPennello = nullptr;
    QWidget* toolbarChannel = nullptr;
    QToolButton* toolbutChannel_All = nullptr;
    QToolButton* toolbutChannel_Red = nullptr;
    QToolButton* toolbutChannel_Green = nullptr;
    QToolButton* toolbutChannel_Blu = nullptr;
    TPreviewImage* imgPreview = nullptr;

    // ---- state ---------------------------------------------------------------------------------
    s_FiltriOption* current = nullptr;  // owned by the layer's filter registry
    int filterId = -1;
    int currentLivePreview = 0;  // the live-preview flag of the block when it was loaded
    int updating = 0;
    int rowsInUse = 0;
    std::array<int, kRows + 1> rowHeights{};
    std::array<Row, kRows> rows{};

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Esc belongs to the running filter: the palette never closes on it.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainHost* Main() const;
    void* Send(int code, const char* name, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr);
    int16_t Tool() const;
    void SetTool(int16_t tool);
    void RenderPreviews();
    void LayOutLower();
    void AfterPreviewTool();
    void WriteSlot(const cFilterControl* control, int value);
    void BuildComponents();

    QPoint dragFrom_;
    bool dragging_ = false;
    bool placed_ = false;
};

// The palette of the running program (the window makes it at start-up).
extern TfrmFiltriOption* frmFiltriOption;
