#pragma once
// Tool options panel.
#include <array>
#include <string>
#include <utility>

#include <QImage>
#include <QWidget>

class QGroupBox;
class QScrollArea;
class QToolButton;
class TClickLabel;

class TframeRight : public QWidget {
public:
    explicit TframeRight(QWidget* parent = nullptr) : QWidget(parent) { BuildFilterSections(); }
    void SetBrushFromImage(int /*fromImage*/) {}
    void SetBrushColor(int /*colour*/) {}
    void colorpickerMainColorChange(QObject* /*sender*/) {}
    void toolbutModifySizeClick(QObject* /*sender*/) {}
    void toolbutModifyCanvasSizeClick(QObject* /*sender*/) {}
    bool toolbutLayerDown = false;
    QImage toolPictures[2];

    // ---- filter lists, thumbnails and the photo section -----------------------------
    struct s_gestFiltri {
        std::string caption;  // the filter's display name
        int id = 0;           // filter id (read as 16 bits)
    };
    static constexpr int kFilterSlots = 20;      // category slots of the entry table
    static constexpr int kFilterEntries = 50;    // entries a slot holds
    static constexpr int kFilterListsUsed = 15;  // the slots that take entries (0 ... 14)
    static constexpr int kThumbSlots = 30;
    static constexpr int kThumbWidth = 160, kThumbHeight = 120, kThumbPitch = 128;
    static constexpr int kCategoryTexts = 8;
    static constexpr int kPhotoButtons = 12;
    static constexpr int kPhotoTags = 22;

    void ClearFilterLists();
    // Appends (caption, id) to a category; a category outside 0 ... 14 or a
    // full list refuses the entry.
    void AddFilter(int category, const std::string& caption, int id);
    void ShowFilterCategory(int category);
    void stCategorieFiltriClick(QObject* sender);
    void imgImgClick(QObject* sender);
    void butAggiornaClick(QObject* sender);
    void toolbutPhoto_Click(QObject* sender);

    int FilterCount(int category) const;
    // Null outside the category's entries.
    const s_gestFiltri* FilterEntry(int category, int index) const;

    std::array<std::array<s_gestFiltri, kFilterEntries>, kFilterSlots> filterEntries{};
    std::array<int, kFilterSlots> filterCounts{};
    int currentFilterCategory = 0;
    std::array<std::pair<int, int>, kPhotoTags> photoTable{};  // tag -> (category, entry)

    QGroupBox* gbFiltri = nullptr;
    TClickLabel* butAggiorna = nullptr;
    TClickLabel* lblAggiorna = nullptr;
    std::array<TClickLabel*, kCategoryTexts> stCategorieFiltri{};  // stNessuno ... stMediaBagnati, Tag = slot
    QScrollArea* scrollboxPreview = nullptr;
    std::array<TClickLabel*, kThumbSlots> imgImg{};  // imgImg1 ... imgImg30
    std::array<QImage, kThumbSlots> thumbPictures;   // what each slot shows, captioned
    QGroupBox* gbPhoto = nullptr;
    QWidget* toolbarPhoto = nullptr;  // the photo buttons in two rows
    std::array<QToolButton*, kPhotoButtons> toolbutPhoto{};

private:
    // Fills the filter and photo boxes (made here when the constructor has none yet).
    void BuildFilterSections();
    void SetCategoryLook(TClickLabel* text, bool highlighted);
    // Steps shared by the thumbnail and the photo clicks: opens the palette on an entry.
    void OpenFilterEntry(int category, int index);
    TClickLabel* highlightedCategory_ = nullptr;
};
