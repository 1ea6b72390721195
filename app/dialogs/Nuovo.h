#pragma once
// New project dialog: the page size from a paper standard or typed in a unit,
// the resolution, a bleed, one page or a double page, portrait or landscape,
// kept in whole pixels; two tabs of templates that open as the project at once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/FormBase.h"
#include "app/common/PageUnits.h"

class QComboBox;
class QKeyEvent;
class QString;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTabWidget;
class CNuovoTemplates;
class TClickLabel;
class MainHost;

class TfrmNuovo : public TForm, public PageUnits {
public:
    static constexpr int kClientWidth = 695, kClientHeight = 465;
    static constexpr int kPaperWidth = 370, kPaperHeight = 317;  // imgPaper
    static constexpr int kPaperSlots = 20;
    static constexpr int kCells = 10;
    static constexpr int kColumns = 4;
    static constexpr int kThumbSide = 128;
    static constexpr int kCellLabelHeight = 16;
    enum Category { categoryPhotoAlbum = 0, categoryBusinessCard = 1 };

    explicit TfrmNuovo(QWidget* owner = nullptr);
    ~TfrmNuovo() override;

    // Centred on the main window: FormShow, then mrOk, mrCancel or mrYes (a template opened).
    int ShowModal() override;

    int GetResolution() const { return resolution_; }
    int GetWidthPx() const { return widthPx_; }
    int GetHeightPx() const { return heightPx_; }
    int GetBleedPx() const { return bleedPx_; }
    int GetPages() const { return pages_; }
    uint8_t GetUnit() const;
    int GetOrientation() const { return orientation_; }

    // A size converted between units through whole pixels; dpi 0 is the dialog's resolution.
    double ConvertUnit(double value, int fromUnit, int toUnit, int dpi = 0) const;

    void DrawPaper();
    void cbStandardChange();
    void cbResolutionChange();
    void cbUnitChange();
    void editAbbondanzaChange();
    void editWidthExit();
    void editHeightExit();
    void imgNumPagesClick(QObject* sender);
    void imgOrientationClick(QObject* sender);
    void FormShow();
    void butOkClick();
    void butCancelClick();
    void FillBusinessCards(int columns, int rows);
    void FillPhotoAlbums(int columns, int rows);
    void scrollbarBCChange();
    void scrollbarPAChange();
    void BusinessCard_Click(QObject* sender);
    void lblPhotoAlbum_Click(QObject* sender);

    const s_PaperFeatures& Paper(int index) const { return papers_.at(static_cast<size_t>(index)); }
    const std::string& UnitName(int unit) const { return unitNames_.at(static_cast<size_t>(unit)); }
    const std::vector<std::string>& BusinessCardNames() const { return businessCardNames_; }
    const std::vector<std::string>& PhotoAlbumNames() const { return photoAlbumNames_; }
    int BusinessCardRows() const { return bcRows_; }
    int PhotoAlbumRows() const { return paRows_; }

    QTabWidget* pageNuovo = nullptr;
    QWidget* tabCustom = nullptr;
    QWidget* tabTemplatePhotoAlbum = nullptr;
    QWidget* tabTempleteBigliettiVisita = nullptr;

    QGroupBox* gbPage = nullptr;
    QLabel* lblResolution = nullptr;
    QComboBox* cbResolution = nullptr;
    QLabel* lblUnit = nullptr;
    QComboBox* cbUnit = nullptr;
    QLabel* lblStandard = nullptr;
    QComboBox* cbStandard = nullptr;
    QLabel* lblWidth = nullptr;
    QLineEdit* editWidth = nullptr;
    QLabel* lblHeight = nullptr;
    QLineEdit* editHeight = nullptr;
    QLabel* lblAbbondanza = nullptr;
    QLineEdit* editAbbondanza = nullptr;
    QLabel* lblPages = nullptr;
    TClickLabel* imgSingle = nullptr;  // Tag 1
    TClickLabel* imgDouble = nullptr;  // Tag 2
    QFrame* shapePages = nullptr;
    QLabel* lblOrientation = nullptr;
    TClickLabel* imgOriz = nullptr;  // Tag 0
    TClickLabel* imgVert = nullptr;  // Tag 1
    QFrame* shapeOrientation = nullptr;
    QLabel* imgPaper = nullptr;
    TClickLabel* butOk = nullptr;
    TClickLabel* lblOk = nullptr;
    TClickLabel* butCancel = nullptr;
    TClickLabel* lblCancel = nullptr;

    QGroupBox* gbPhotoAlbum = nullptr;
    QGroupBox* gbBusinessCard = nullptr;
    QScrollBar* scrollbarBC = nullptr;
    QScrollBar* scrollbarPA = nullptr;
    std::array<TClickLabel*, kCells> imgBusinessCard{};
    std::array<TClickLabel*, kCells> lblBusinessCard{};
    std::array<TClickLabel*, kCells> imgPhotoAlbum{};
    std::array<TClickLabel*, kCells> lblPhotoAlbum{};
    std::array<TClickLabel*, kCells> lblPhotoAlbumDesc{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainHost* Main() const;
    int Unit() const;
    // A text read as a number in the chosen unit, in whole pixels at the resolution.
    int TextToPixels(const QString& text, int dpi) const;
    void BuildCustom();
    void BuildTemplates();
    void LayOutCells(QGroupBox* box, QScrollBar* bar, int& rows, bool photoAlbum);
    // Fills cells from the names of one tab from the scroll position on.
    void FillCells(int category, int columns, int rows);
    // Opens the template of the sender's Tag in the category; false when there is none.
    bool OpenTemplate(QObject* sender, int category);

    std::array<s_PaperFeatures, kPaperSlots> papers_{};
    std::array<std::string, 4> unitNames_{};
    int resolution_ = 150;
    int widthPx_ = 0;
    int heightPx_ = 0;
    int bleedPx_ = 0;
    int pages_ = 1;
    int orientation_ = 1;  // 1 portrait, 0 landscape
    // The texts DrawPaper last wrote: leaving an edit that still shows it keeps the size.
    QString shownWidth_, shownHeight_;

    std::unique_ptr<CNuovoTemplates> templates_;
    std::vector<std::string> businessCardNames_;
    std::vector<std::string> photoAlbumNames_;
    int bcRows_ = 0;
    int paRows_ = 0;
    bool opening_ = false;  // a template is being opened
};
