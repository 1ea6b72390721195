// Main window: the language switch, the texts of every window, the hints of
// the top strip by view mode and the pointer readout of the tool panel.
#include <cstdio>

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/window/CaptionTable.h"
#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "app/window/MainWindow.h"
#include "app/dialogs/Options.h"
#include "app/planner/PlanningEditor.h"
#include "app/planner/PlanningPass.h"
#include "app/dialogs/Splash.h"
#include "app/dialogs/Stampa.h"
#include "app/dialogs/Update.h"
#include "services/Language.h"

namespace {

constexpr int kDesignView = 5, kPlannerView = 4;

// Hint ids of the strip's shapes by view mode: 0 empties the hint; -1 marks the
// shapes whose tooltips the design and planner views switch off.
struct TopHint {
    int tag, drawing, design, planner;
};
constexpr TopHint kTopHints[] = {
    {TframeTop::tagNuovo, 2999, 3030, 3050},   {TframeTop::tagApri, 3000, 3031, 3051},
    {TframeTop::tagPrint, 3001, 3033, 0},      {TframeTop::tagAddLayer, 3016, 3032, 0},
    {TframeTop::tagSalva, 3002, 3034, 0},      {TframeTop::tagSalvaPDF, 3003, 3035, 0},
    {TframeTop::tagShare, 3004, -1, -1},       {TframeTop::tagUndo, 3005, -1, -1},
    {TframeTop::tagRedo, 3006, -1, -1},        {TframeTop::tagSelector, 3017, -1, -1},
    {TframeTop::tagTools, 3012, -1, -1},       {TframeTop::tagLingua, 3013, 3013, 3013},
    {TframeTop::tagManuale, 3014, 3014, 3014}, {TframeTop::tagInfo, 3015, 3015, 3015},
};

constexpr const char* kUnitNames[4] = {"inch", "cm", "mm", "px"};

}  // namespace

void TfrmMain::ApplyLanguage() {
    const CLanguage* lang = engine_ ? engine_->GetLanguage() : nullptr;
    if (!lang) return;
    // The panels' own texts first (the layer tabs and their kinds, the mode
    // buttons); the table then sets every named component.
    if (frmFiltriOption) frmFiltriOption->ApplyLanguage(*lang);
    if (frmPlanningPass) frmPlanningPass->ApplyLanguage(*lang);
    if (frmStampa) frmStampa->ApplyLanguage(*lang);
    if (frmOptions) frmOptions->ApplyLanguage(*lang);
    if (frmWizard) frmWizard->ApplyLanguage(*lang);
    if (frmDebugConsole) frmDebugConsole->ApplyLanguage(*lang);
    if (frmUpdate) frmUpdate->ApplyLanguage();
    if (TPlanningEditor* editor = TPlanningEditor::Of(frameRightMainDesign)) editor->ApplyLanguage();
    frameLeftMain->ApplyLanguage(*lang);
    frameRightMain->ApplyLanguage(*lang);
    ApplyCaptionTable(*this, *lang);
    for (size_t i = 0; i < unitNames.size(); ++i) unitNames[i] = kUnitNames[i];
    // The blend-mode list takes the captions of the blend items just set.
    frameLeftMain->RefillCompositeModes();
    ApplyFilterSectionCaptions();
    SetTopHints(viewMode);
    // Last: the filter lists take the captions just set, and an open filter its name.
    BindFilterMenu();
    frameRightMain->RecaptionFilterThumbs();
    if (frmFiltriOption && frmFiltriOption->filterId >= 0)
        for (int c = 0; c < TframeRight::kFilterListsUsed; ++c)
            for (int k = 0; k < frameRightMain->FilterCount(c); ++k)
                if (const TframeRight::s_gestFiltri* e = frameRightMain->FilterEntry(c, k); e && e->id == frmFiltriOption->filterId)
                    frmFiltriOption->RenameFilter(e->caption);
}

void TfrmMain::SetTopHints(int mode) {
    const CLanguage* lang = engine_ ? engine_->GetLanguage() : nullptr;
    if (!lang || !frameTopMain) return;
    const bool design = mode == kDesignView, planner = mode == kPlannerView;
    for (const TopHint& h : kTopHints) {
        TframeTop::Shape* s = frameTopMain->shapes[static_cast<size_t>(h.tag)];
        const int id = design ? h.design : planner ? h.planner : h.drawing;
        s->showHint = id != -1;
        if (id > 0) s->setToolTip(CatalogueText(*lang, id));
        else if (id == 0) s->setToolTip(QString());
    }
}

// Qt's own texts (the standard buttons, the calendar) and the dates follow the
// catalogue's language: Qt's Italian translation and locale in Italian, the
// locale the program started with otherwise.
void TfrmMain::ApplyQtLanguage(uint8_t language) {
    if (!startLocale_) startLocale_ = std::make_unique<QLocale>();
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    QLocale locale = *startLocale_;
    if (language == 1) {
        locale = QLocale(QLocale::Italian, QLocale::Italy);
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            qtTranslator_ = std::move(translator);
        }
    } else if (locale.language() == QLocale::Italian) {
        locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    }
    QLocale::setDefault(locale);
    setLocale(locale);
    // The date boxes show the language's short format with the year in full.
    const QString format = PlanningDateFormat(locale);
    for (QDateEdit* date : findChildren<QDateEdit*>()) {
        date->setLocale(locale);
        date->setDisplayFormat(format);
    }
}

void TfrmMain::SetLanguage(uint8_t language) {
    engine_->GetLanguage()->Load(language, 0);
    ApplyQtLanguage(language);
    ApplyLanguage();
    const char* names[2][2] = {{"mnuLinguaInglese", "mnuLinguaItaliano"}, {"popmnuInglese", "popmnuItaliano"}};
    QObject* menus[2] = {this, frameTopMain};
    for (int m = 0; m < 2; ++m) {
        if (!menus[m]) continue;
        for (int i = 0; i < 2; ++i)
            if (auto* a = menus[m]->findChild<QAction*>(names[m][i])) {
                a->setCheckable(true);
                a->setChecked(i == language);
            }
    }
}

void TfrmMain::mnuLinguaIngleseClick() { SetLanguage(0); }

void TfrmMain::mnuLinguaItalianoClick() { SetLanguage(1); }

void TfrmMain::ShowPointerPosition(int x, int y) {
    if (!engine_ || !frameRightMain || zoom <= 0) return;
    const double px = (x + visibleRect.left) / zoom;
    const double py = (y + visibleRect.top) / zoom;
    const int unit = engine_->GetUnit();
    const auto to = static_cast<uint8_t>(unit);
    char text[96];
    std::snprintf(text, sizeof text, "%6.2f : %6.2f  ", engine_->ConvertUnit(px, 3, to), engine_->ConvertUnit(py, 3, to));
    frameRightMain->lblCoordinate->setText(QString::fromLatin1(text));
    const bool known = unit >= 0 && unit < static_cast<int>(unitNames.size()) && unitNames[static_cast<size_t>(unit)];
    frameRightMain->lblUnita->setText(known ? QString::fromLatin1(unitNames[static_cast<size_t>(unit)]) : QString());
}
