// Main window: the hidden filter menu, whose items carry the translated filter
// names, and its binding to the tool options panel's filter lists.
#include <cstring>

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "services/Language.h"

namespace {

// The position of a row in kCategories is the category number itself: FilterItem::category refers
// to it, and it also indexes the panel's category labels. Moving a row therefore means renumbering
// the filter items.
struct FilterCategory {
    const char* item;
    int text;
    // English text the submenu is created with, before Caption is called for it.
    const char* fallback;
};
constexpr FilterCategory kCategories[] = {
    {"mnuFiltri_None", 231, "No filter"},        {"mnuFiltri_Aggiusta", 232, "Enhance"},
    {"mnuFiltri_Ripara", 233, "Clean up"},       {"mnuFiltri_Sfuocatura", 234, "Blur"},
    {"mnuFiltri_MediaSecchi", 235, "Dry media"}, {"mnuFiltri_China", 236, "Ink"},
    {"mnuFiltri_Pennarello", 237, "Marker"},     {"mnuFiltri_MediaBagnati", 238, "Wet media"},
};

// One filter. `text` is a catalogue id and `id` is the number handed to the panel, and the two
// must not be mixed up: Gamma has text 251 and id 27.
struct FilterItem {
    int category;
    const char* item;
    int text;
    int id;
    const char* fallback;
};
// In registration order: the order of the thumbnails of each category.
constexpr FilterItem kFilterItems[] = {
    {0, "mnuFiltri_None", 231, 0, "No filter"},
    {1, "mnuFiltriAdjust_Gamma", 251, 27, "Gamma"},
    {1, "mnuFiltriAdjust_LuminositaContrasto", 252, 28, "Brightness and contrast"},
    {1, "mnuFiltriAdjust_Autocontrast", 253, 29, "Auto contrast"},
    {1, "mnuFiltriAdjust_HUE", 254, 30, "Hue and saturation"},
    {1, "mnuFiltriAdjust_RGB", 255, 25, "RGB balance"},
    {1, "mnuFiltriAdjust_MiglioraColori", 256, 26, "Brighter colours"},
    {2, "mnuFiltriRipara_PulisciFoglio", 270, 43, "Clean a scanned page"},
    {2, "mnuFiltriRipara_Deretinatura", 271, 720, "Descreen"},
    {2, "mnuFiltriRipara_Repair", 272, 705, "Repair"},
    {2, "mnuFiltriRipara_PulisciImmagine", 273, 605, "Clean the image"},
    {2, "mnuFiltriRipara_RedEyes", 274, 17, "Red eyes"},
    {3, "mnuFiltriBlur_Blur", 280, 601, "Blur"},
    {3, "mnuFiltriBlur_MotionBlur", 281, 608, "Motion blur"},
    {3, "mnuFiltriBlur_RadialBlur", 282, 609, "Radial blur"},
    {4, "mnuFiltriMSecchi_Matita", 285, 129, "Pencil"},
    {4, "mnuFiltriMSecchi_MatitaColorata", 286, 130, "Coloured pencil"},
    {4, "mnuFiltriMSecchi_SchizzoAMatita", 287, 127, "Pencil sketch"},
    {4, "mnuFiltriMSecchi_SchizzoColorato", 288, 128, "Coloured sketch"},
    {4, "mnuFiltriMSecchi_Carboncino", 289, 170, "Charcoal"},
    {5, "mnuFiltriChina_China", 295, 133, "Ink"},
    {5, "mnuFiltriChina_Schizzo", 296, 134, "Black marker"},
    {5, "mnuFiltriChina_SchizzoColorato", 297, 135, "Colour marker"},
    {5, "mnuFiltriChina_ChinaRetino", 298, 108, "Ink and screen"},
    {5, "mnuFiltriChina_HalfTone", 299, 502, "Halftone"},
    {6, "mnuFiltriPennarello_Pennarello", 305, 136, "Felt-tip pen"},
    {6, "mnuFiltriPennarello_Cartoon", 306, 137, "Cartoon"},
    {7, "mnuFiltriMBagnati_Tempera", 315, 126, "Tempera"},
    {7, "mnuFiltriMBagnati_Olio", 316, 102, "Oil"},
    {7, "mnuFiltriMBagnati_Tampone", 317, 110, "Sponge"},
    {7, "mnuFiltriMBagnati_Pennellate", 318, 123, "Brush strokes"},
    {7, "mnuFiltriMBagnati_PennellateOlio", 319, 124, "Oil brush strokes"},
    {7, "mnuFiltriMBagnati_GoccieColore", 320, 125, "Colour drops"},
    {7, "mnuFiltriMBagnati_GoccieAcqua", 321, 901, "Water drops"},
};

// Catalogue texts of the photo buttons' hints, by button.
constexpr int kPhotoHints[TframeRight::kPhotoButtons] = {5950, 5951, 5952, 5953, 5954, 5955,
                                                         5960, 5961, 5962, 5963, 5970, 5971};

}  // namespace

// Builds the menu from the two tables and records each filter's action in filterMenuItems. It has
// to run before BindFilterMenu, which reads the names back from those actions.
void TfrmMain::BuildFilterMenu() {
    // Never shown: it is not on the menu bar.
    mnuFiltri = new QMenu(this);
    mnuFiltri->setObjectName("mnuFiltri");
    mnuFiltri->menuAction()->setVisible(false);
    Caption(mnuFiltri->menuAction(), 5);
    // All slots start null. Slot 0 stays null because the loop begins at 1: category 0 has no
    // submenu of its own.
    QMenu* categories[std::size(kCategories)] = {};
    for (size_t c = 1; c < std::size(kCategories); ++c) {
        categories[c] = mnuFiltri->addMenu(kCategories[c].fallback);
        categories[c]->menuAction()->setObjectName(kCategories[c].item);
        Caption(categories[c]->menuAction(), kCategories[c].text);
    }
    // Emptied first so that entry i keeps matching row i of kFilterItems if the menu is built
    // again.
    filterMenuItems.clear();
    for (const FilterItem& f : kFilterItems) {
        // Category 0 must take the top menu here, as its slot in `categories` is null. Gamma, with
        // category 1, goes into the "Enhance" submenu.
        QMenu* into = f.category == 0 ? mnuFiltri : categories[f.category];
        QAction* a = into->addAction(f.fallback);
        a->setObjectName(f.item);
        Caption(a, f.text);
        // Appended in table order: BindFilterMenu pairs actions and rows by index alone.
        filterMenuItems.push_back(a);
    }
}

// Hands the panel each filter's category, present menu text and id. The name comes from the
// action, not from the fallback column, so captions have to be in place before this call, and a
// later change of caption reaches the panel only by calling it again.
void TfrmMain::BindFilterMenu() {
    if (!frameRightMain) return;
    // Without this a second call would hand over the same filters on top of the earlier ones.
    frameRightMain->ClearFilterLists();
    // The second bound covers a menu that has not been built yet: filterMenuItems is then empty
    // and nothing is added.
    for (size_t i = 0; i < std::size(kFilterItems) && i < filterMenuItems.size(); ++i)
        frameRightMain->AddFilter(kFilterItems[i].category, filterMenuItems[i]->text().toStdString(),
                                  kFilterItems[i].id);
}

// Sets the panel texts that belong to no menu action: category labels, the lblAggiorna caption and
// the photo buttons' tooltips. A text absent from the catalogue leaves the widget with what it
// already shows.
void TfrmMain::ApplyFilterSectionCaptions() {
    const CLanguage* lang = engine_ ? engine_->GetLanguage() : nullptr;
    if (!lang || !frameRightMain) return;
    // A missing entry is recognised by the content of the returned string, not by a null pointer.
    // `out` is written only on success, so after a false result it still holds the previous
    // caption and must not be used.
    auto text = [lang](int id, QString& out) {
        const char* t = lang->GetString(id);
        if (std::strcmp(t, CLanguage::kStringNotFound) == 0) return false;
        out = QString::fromUtf8(t);
        return true;
    };
    TframeRight& panel = *frameRightMain;
    QString t;
    // The same index serves the table and the labels: c = 2 puts text 233 on the third label.
    for (size_t c = 0; c < std::size(kCategories); ++c)
        if (text(kCategories[c].text, t)) panel.stCategorieFiltri[c]->setText(t);
    if (text(5700, t)) panel.lblAggiorna->setText(t);
    // The hint ids have gaps, for example 5955 is followed by 5960, so they are looked up by
    // button position instead of being counted up from the first.
    for (size_t i = 0; i < std::size(kPhotoHints); ++i)
        if (text(kPhotoHints[i], t)) panel.toolbutPhotoFilters[i]->setToolTip(t);
}
