// The texts of the windows from the catalogue: the table walk, the language
// switch and its marks, the strip's hints by view mode, the pointer readout.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <QAction>
#include <QDateEdit>
#include <QMessageBox>
#include <QApplication>
#include <QHelpEvent>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QGroupBox>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "app/window/CaptionTable.h"
#include "controls/Mytrackbarmac.h"
#include "platform/TestDoubles.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "app/panels/FiltriOption.h"
#include "app/dialogs/InternetNews.h"
#include "app/dialogs/Nuovo.h"
#include "app/dialogs/Options.h"
#include "app/planner/Planning.h"
#include "app/planner/PlanningPass.h"
#include "app/dialogs/ScanSettings.h"
#include "app/dialogs/Splash.h"
#include "app/dialogs/Stampa.h"
#include "app/dialogs/Update.h"
#include "ui/Printer.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/CaptionWalk.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
}

class Captions : public AppTest {
protected:
    void SetUp() override {
        m = MakeMain();
        m->show();
        QApplication::processEvents();
    }
    // The copied main catalogue without the lines of an id, with extra lines added.
    void EditCatalogue(const std::string& dropKey, const std::string& extra = {}) {
        std::string out;
        std::istringstream in(ReadFile("cat/main.cat"));
        for (std::string line; std::getline(in, line);)
            if (dropKey.empty() || line.size() < 7 || line.substr(1, dropKey.size()) != dropKey) out += line + "\n";
        WriteFile("cat/main.cat", out + extra);
    }
    QAction* Named(QObject* in, const char* name) { return in->findChild<QAction*>(name); }
    std::string Tip(int tag) const {
        return m->frameTopMain->shapes[static_cast<size_t>(tag)]->toolTip().toStdString();
    }
    std::string Text(int id) const { return g_Engine->GetLanguage()->GetString(id); }

    std::unique_ptr<TestMain> m;
};

// Every component of today's windows that the table names shows a catalogue text, in both languages.
TEST_F(Captions, TodaysWindowsShowNoNotFoundTextInEitherLanguage) {
    for (void (TfrmMain::*pick)() : {&TfrmMain::mnuLinguaIngleseClick, &TfrmMain::mnuLinguaItalianoClick}) {
        (m.get()->*pick)();
        const CaptionWalk walk = WalkCaptions(*m);
        EXPECT_GT(walk.read, 200) << "missing: " << Join(walk.missing);
        EXPECT_TRUE(walk.notFound.empty()) << "language " << int(g_Engine->GetLanguage()->GetLanguage()) << ": "
                                           << Join(walk.notFound);
    }
    // The main menus, the strip, both panels all carry their names.
    for (const char* window : {"frmMain", "frameTopMain", "frameLeftMain", "frameRightMain"})
        EXPECT_GT(WalkCaptions(*m, window).read, 10) << window;
}

// Every text a user can read in the windows, by the widget showing it.
std::vector<std::pair<std::string, QString>> ShownTexts(const QWidget& window) {
    std::vector<std::pair<std::string, QString>> out;
    const auto put = [&out](const QWidget* w, QString text) {
        text.remove('&');
        text = text.trimmed();
        if (!text.isEmpty()) out.emplace_back(w->objectName().toStdString(), text);
    };
    QList<QWidget*> all = window.findChildren<QWidget*>();
    all.push_back(const_cast<QWidget*>(&window));
    for (const QWidget* w : all) {
        if (!w->isVisible()) continue;
        put(w, w->toolTip());
        if (auto* l = qobject_cast<const QLabel*>(w)) put(w, l->text());
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) put(w, b->text());
        if (auto* g = qobject_cast<const QGroupBox*>(w)) put(w, g->title());
        if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) put(w, c->itemText(i));
        if (auto* t = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) put(w, t->tabText(i));
        if (auto* d = qobject_cast<const QDateEdit*>(w)) put(w, d->text());
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w); e && e->isReadOnly()) put(w, e->toPlainText());
        if (auto* s = qobject_cast<const TMyTrackBarMac*>(w)) put(w, s->Label());
        if (auto* e = qobject_cast<const QLineEdit*>(w); e && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            put(w, e->text());
    }
    for (const QAction* a : window.findChildren<QAction*>())
        if (a->isVisible() && !a->isSeparator()) {
            QString text = a->text();
            text.remove('&');
            if (!text.trimmed().isEmpty()) out.emplace_back(a->objectName().toStdString(), text.trimmed());
        }
    // A menu's title, by the menu's name (its action has none).
    for (const QMenu* menu : window.findChildren<QMenu*>())
        if (menu->menuAction()->isVisible() && !menu->objectName().isEmpty()) {
            QString text = menu->title();
            text.remove('&');
            if (!text.trimmed().isEmpty()) out.emplace_back(menu->objectName().toStdString(), text.trimmed());
        }
    return out;
}

// The one-line labels and check boxes whose text is wider than they are.
std::vector<std::string> CutLabels(const QWidget& window) {
    std::vector<std::string> cut;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        int need = 0, room = 0;
        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty() &&
                                                     !l->text().contains('\n') && Qt::mightBeRichText(l->text()) == false) {
            need = l->fontMetrics().horizontalAdvance(l->text());
            room = l->contentsRect().width() - 2 * l->margin() - 2 * l->indent() * (l->indent() > 0);
        } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
            need = c->sizeHint().width();
            room = c->width();
        } else {
            continue;
        }
        if (need > room)
            cut.push_back(w->objectName().toStdString() + " \"" + (qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text() : qobject_cast<const QCheckBox*>(w)->text()).toStdString() + "\" " +
                          std::to_string(need) + " > " + std::to_string(room));
    }
    return cut;
}

// The English catalogue's texts that differ from every Italian one.
std::set<QString> EnglishOnlyTexts(const std::string& catalogue) {
    std::set<QString> english, italian;
    std::istringstream in(catalogue);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 8 || line[6] != ':' || (line[0] != 'E' && line[0] != 'I')) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        QString text = QString::fromUtf8(line.substr(7).c_str());
        text.remove('&');
        text = text.trimmed();
        if (text.size() < 3) continue;  // signs and numbers
        (line[0] == 'E' ? english : italian).insert(text);
    }
    std::set<QString> only;
    for (const QString& t : english)
        if (!italian.count(t)) only.insert(t);
    return only;
}

// In Italian no window shows a text of the English catalogue: every view and
// tool mode of the main window, the filter palette with a filter's options, the
// planner's dates, the update window, and the standard buttons of a question.
TEST_F(Captions, InItalianNoWindowShowsAnEnglishText) {
    plantest::CopyBuiltDatabase(folder / "planning/artplanning.db");
    const std::set<QString> english = EnglishOnlyTexts(ReadFile("cat/main.cat"));
    ASSERT_GT(english.size(), 300u);
    auto* palette = new TfrmFiltriOption(m.get());
    frmFiltriOption = palette;
    auto* update = new TfrmUpdate(m.get());
    int w = 400, h = 300, dpi = 100, bleed = 0, pages = 1;
    uint8_t unit = 1;
    m->mnuLinguaIngleseClick();
    g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    m->hasDocument = 1;
    m->toolbutClick(1);
    m->frameRightMain->SetToolMode(4);
    // A filter of strokes open in the palette before the switch.
    int16_t id = 123;
    auto* option = static_cast<s_FiltriOption*>(m->SendCommand(0x20003, "commandGetFilterOption", &id));
    ASSERT_NE(option, nullptr);
    palette->ShowFilter(123, option, "Brush strokes", 0);
    palette->show();
    m->mnuLinguaItalianoClick();
    update->show();
    std::vector<std::string> found;
    const auto check = [&](const QWidget& window, const std::string& where) {
        QApplication::processEvents();
        for (const auto& [name, text] : ShownTexts(window))
            if (english.count(text)) found.push_back(where + " " + name + ": " + text.toStdString());
    };
    for (int view : {0, 1, 5, 4}) {
        m->toolbutClick(view);
        check(*m, "view " + std::to_string(view));
        if (view != 1) continue;
        for (int mode = 1; mode <= 9; ++mode) {
            m->frameRightMain->SetToolMode(mode);
            check(*m, "mode " + std::to_string(mode));
        }
    }
    check(*update, "update");
    // The standard buttons through Qt's own translation.
    QMessageBox question(QMessageBox::Question, "?", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::Cancel}) {  // "No" is Italian too
        QString text = question.button(button)->text();
        text.remove('&');
        EXPECT_TRUE(text != "Yes" && text != "Cancel") << text.toStdString();
    }
    // No label of the main window is cut off, in Italian or in English.
    for (void (TfrmMain::*pick)() : {&TfrmMain::mnuLinguaItalianoClick, &TfrmMain::mnuLinguaIngleseClick}) {
        (m.get()->*pick)();
        for (int view : {1, 5, 4}) {
            m->toolbutClick(view);
            for (int mode = view == 1 ? 1 : 0; mode <= (view == 1 ? 9 : 0); ++mode) {
                if (view == 1) m->frameRightMain->SetToolMode(mode);
                QApplication::processEvents();
                for (const std::string& cut : CutLabels(*m))
                    found.push_back("view " + std::to_string(view) + " mode " + std::to_string(mode) + " cut: " + cut);
            }
        }
    }
    EXPECT_TRUE(found.empty()) << Join(found);
    delete update;
    frmFiltriOption = nullptr;
    // Back in English the standard buttons are English again.
    m->mnuLinguaIngleseClick();
    QMessageBox again(QMessageBox::Question, "?", "?", QMessageBox::Yes);
    EXPECT_EQ(again.buttons().at(0)->text().remove('&').toStdString(), "Yes");
}

// In Italian none of the other windows shows a text of the English catalogue,
// and no label of theirs is cut off in either language: the options dialog on
// every page, the new project dialog on every tab, the print preview, the
// planner's login and alarms, the start windows, the debug console, the news
// window and the scanner's settings (whose option names are the device's).
TEST_F(Captions, InItalianNoOtherWindowShowsAnEnglishText) {
    plantest::CopyBuiltDatabase(folder / "planning/artplanning.db");
    const std::set<QString> english = EnglishOnlyTexts(ReadFile("cat/main.cat"));
    // The design view's menus are among the texts the walk of the main window reads.
    m->mnuLinguaItalianoClick();
    m->toolbutClick(5);
    QApplication::processEvents();
    std::map<std::string, QString> design;
    for (const auto& [name, text] : ShownTexts(*m)) design[name] = text;
    for (int id : {11000, 11031, 11300, 11400}) {
        const char* name = nullptr;
        for (const CaptionRow& row : CaptionTable())
            if (row.window == "frmMain" && row.id == id) name = row.component.c_str();
        EXPECT_NE(name, nullptr) << id;
        if (!name) continue;
        EXPECT_EQ(design[name].toStdString(), QString::fromStdString(Text(id)).remove('&').trimmed().toStdString()) << name;
    }
    m->toolbutClick(1);
    SaneSettings scanner{"Acme Flatbed", {}};
    SaneOption mode;
    mode.name = "mode";
    mode.title = "Scan mode";
    mode.type = 3;
    mode.constraint = 3;
    mode.strings = {"Color", "Gray"};
    mode.text = "Color";
    mode.capabilities = 1;
    scanner.options.push_back(mode);
    // The windows the main window keeps, made as it makes them.
    frmOptions = new TfrmOptions(m.get());
    frmNuovo = new TfrmNuovo(m.get());
    frmStampa = new TfrmStampa(m.get());
    frmPlanningPass = new TfrmPlanningPass(m.get());
    frmAllarm = new TfrmAllarm(m.get());
    frmWizard = new TfrmWizard(m.get());
    frmSplash = new TfrmSplash(m.get());
    frmInfo = new TfrmInfo(m.get());
    frmDebugConsole = new TfrmDebugConsole(m.get());
    frmInternetNews = new TfrmInternetNews(m.get());
    auto* settings = new TfrmScanSettings(m.get(), scanner);
    const std::set<std::string> deviceNames = {"mode"};  // the device's own texts stay as it names them
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"options", frmOptions},   {"new project", frmNuovo},       {"print preview", frmStampa},
        {"login", frmPlanningPass}, {"alarms", frmAllarm},           {"wizard", frmWizard},
        {"splash", frmSplash},     {"about", frmInfo},              {"debug console", frmDebugConsole},
        {"news", frmInternetNews}, {"scanner settings", settings}};
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    std::vector<std::string> found;
    for (void (TfrmMain::*pick)() : {&TfrmMain::mnuLinguaItalianoClick, &TfrmMain::mnuLinguaIngleseClick}) {
        (m.get()->*pick)();
        const bool italian = g_Engine->GetLanguage()->GetLanguage() == 1;
        for (const auto& [where, window] : windows) {
            if (window == frmStampa) frmStampa->ShowImage(picture);
            else window->show();
            QApplication::processEvents();
            // Each page of a window with tabs, one at a time.
            std::vector<QTabWidget*> tabs;
            for (QTabWidget* t : window->findChildren<QTabWidget*>())
                if (t->isVisible()) tabs.push_back(t);
            const auto look = [&](const std::string& at) {
                QApplication::processEvents();
                if (italian)
                    for (const auto& [name, text] : ShownTexts(*window))
                        if (english.count(text) && !(window == settings && deviceNames.count(name)))
                            found.push_back(at + " " + name + ": " + text.toStdString());
                for (const std::string& cut : CutLabels(*window))
                    found.push_back(at + (italian ? " (it)" : " (en)") + " cut: " + cut);
            };
            look(where);
            for (QTabWidget* t : tabs)
                for (int i = 0; i < t->count(); ++i) {
                    t->setCurrentIndex(i);
                    look(std::string(where) + " page " + std::to_string(i));
                }
            window->hide();
        }
    }
    EXPECT_TRUE(found.empty()) << Join(found);
    // The set-up without a printer says so in the language in force.
    frmStampa->UsePrinter(std::make_unique<ui::CPrinter>());
    if (frmStampa->Printer().StandsInForNone()) {
        for (void (TfrmMain::*pick)() : {&TfrmMain::mnuLinguaItalianoClick, &TfrmMain::mnuLinguaIngleseClick}) {
            (m.get()->*pick)();
            dialogs.messages.clear();
            frmStampa->toolbarConfiguraClick();
            EXPECT_EQ(dialogs.messages.size(), 1u);
            if (dialogs.messages.size() != 1u) continue;
            EXPECT_EQ(dialogs.messages[0].text, Text(kNoPrinterId));
            EXPECT_NE(dialogs.messages[0].text, CLanguage::kStringNotFound);
            EXPECT_EQ(english.count(QString::fromStdString(dialogs.messages[0].text)) == 0,
                      g_Engine->GetLanguage()->GetLanguage() == 1);
        }
    }
    delete settings;
    frmOptions = nullptr;
    frmNuovo = nullptr;
    frmStampa = nullptr;
    frmPlanningPass = nullptr;
    frmAllarm = nullptr;
    frmWizard = nullptr;
    frmSplash = nullptr;
    frmInfo = nullptr;
    frmDebugConsole = nullptr;
    frmInternetNews = nullptr;
}

// Every id the table sets, on windows that exist today or come later, has a text in both languages.
TEST_F(Captions, EveryIdOfTheTableHasATextInBothLanguages) {
    for (void (TfrmMain::*pick)() : {&TfrmMain::mnuLinguaIngleseClick, &TfrmMain::mnuLinguaItalianoClick}) {
        (m.get()->*pick)();
        for (const CaptionRow& row : CaptionTable()) {
            std::vector<int> ids = row.items;
            if (row.kind != CaptionKind::Items) ids.push_back(row.id);
            for (int id : ids)
                EXPECT_NE(Text(id), CLanguage::kStringNotFound)
                    << int(g_Engine->GetLanguage()->GetLanguage()) << " " << row.window << "." << row.component << " " << id;
        }
    }
}

// A catalogue lacking an id shows the not-found text where the built-in caption was, and the walk names it.
TEST_F(Captions, AMissingIdShowsTheNotFoundTextAndTheWalkNamesIt) {
    const struct {
        const char* key;
        std::string where;
    } cases[] = {{"00001", "frmMain.mnuFile"},
                 {"03005", "frameTopMain.shapeUndo"},
                 {"08900", "frameLeftMain.tbOpacity"},
                 {"05003", "frameRightMain.toolbutFiltri"},
                 {"09004", "frameLeftMain.popmnuLayerComposite_Sub"}};
    for (const auto& c : cases) {
        std::filesystem::copy_file(std::filesystem::path(MIRELO_SOURCE_DIR) / "data/cat/main.cat", folder / "cat/main.cat",
                                   std::filesystem::copy_options::overwrite_existing);
        EditCatalogue(c.key);
        m->mnuLinguaIngleseClick();
        EXPECT_EQ(WalkCaptions(*m).notFound, std::vector<std::string>{c.where}) << c.key;
    }
    EditCatalogue("00001");
    m->mnuLinguaIngleseClick();
    bool seen = false;
    for (QAction* a : m->menuBar()->actions()) seen |= a->text() == CLanguage::kStringNotFound;
    EXPECT_TRUE(seen);
}

// Without a catalogue every text is the not-found text; the box names the file and the window goes on.
TEST_F(Captions, AnUnreadableCatalogueLeavesEveryTextNotFound) {
    std::filesystem::remove(folder / "cat/main.cat");
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard{&box};
    m->mnuLinguaItalianoClick();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, CLanguage::kOpenFailed);
    EXPECT_EQ(box.calls[0].caption, (folder / "cat/main.cat").string());
    const CaptionWalk walk = WalkCaptions(*m);
    EXPECT_GT(walk.read, 200);
    EXPECT_EQ(walk.notFound.size(), static_cast<size_t>(walk.read));
    m->toolbutClick(1);
    EXPECT_TRUE(m->isVisible());
}

// A switch sets the captions and hints and checks the language in both menus;
// choosing the language in force again keeps the marks.
TEST_F(Captions, TheSwitchSetsTheTextsAndTheMarksOfBothMenus) {
    TframeTop& top = *m->frameTopMain;
    QAction* mainMarks[2] = {Named(m.get(), "mnuLinguaInglese"), Named(m.get(), "mnuLinguaItaliano")};
    QAction* popMarks[2] = {top.popmnuInglese, top.popmnuItaliano};
    ASSERT_TRUE(mainMarks[0] && mainMarks[1]);
    const struct {
        std::function<void()> pick;
        int language;
        const char* undo;
    } steps[] = {{[&] { m->mnuLinguaItalianoClick(); }, 1, "Annulla"},
                 {[&] { m->mnuLinguaItalianoClick(); }, 1, "Annulla"},
                 {[&] { top.popmnuInglese->trigger(); }, 0, "Undo"},
                 {[&] { mainMarks[1]->trigger(); }, 1, "Annulla"},
                 {[&] { top.popmnuInglese->trigger(); }, 0, "Undo"}};
    for (const auto& step : steps) {
        step.pick();
        EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), step.language);
        EXPECT_EQ(Tip(TframeTop::tagUndo), step.undo);
        EXPECT_EQ(m->frameRightMain->toolbutFiltri->toolTip().toStdString(), Text(5003));
        EXPECT_EQ(Named(m.get(), "mnuFile")->text().toStdString(), Text(1));
        EXPECT_EQ(top.popmenuLayerImport->text().toStdString(), Text(62));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(mainMarks[i]->isChecked(), i == step.language) << i;
            EXPECT_EQ(popMarks[i]->isChecked(), i == step.language) << i;
        }
    }
    EXPECT_NE(Text(1), "");
    EXPECT_NE(Text(5003), CLanguage::kStringNotFound);
}

// The strip's hints by view mode: the planner empties four, the design view
// switches five tooltips off (their texts stay) and both set their own.
TEST_F(Captions, SetTopHintsFollowsTheViewMode) {
    using T = TframeTop;
    m->mnuLinguaIngleseClick();
    const int five[] = {T::tagShare, T::tagUndo, T::tagRedo, T::tagSelector, T::tagTools};
    const struct {
        int mode;
        std::vector<std::pair<int, int>> hints;  // tag, id; id 0: no text
        bool fiveOn;
    } cases[] = {
        {4, {{T::tagPrint, 0}, {T::tagAddLayer, 0}, {T::tagSalva, 0}, {T::tagSalvaPDF, 0}, {T::tagNuovo, 3050},
             {T::tagApri, 3051}, {T::tagLingua, 3013}, {T::tagManuale, 3014}, {T::tagInfo, 3015}}, false},
        {1, {{T::tagNuovo, 2999}, {T::tagApri, 3000}, {T::tagPrint, 3001}, {T::tagAddLayer, 3016}, {T::tagSalva, 3002},
             {T::tagSalvaPDF, 3003}, {T::tagShare, 3004}, {T::tagUndo, 3005}, {T::tagRedo, 3006},
             {T::tagSelector, 3017}, {T::tagTools, 3012}, {T::tagInfo, 3015}}, true},
        {5, {{T::tagNuovo, 3030}, {T::tagApri, 3031}, {T::tagAddLayer, 3032}, {T::tagPrint, 3033}, {T::tagSalva, 3034},
             {T::tagSalvaPDF, 3035}, {T::tagLingua, 3013}, {T::tagUndo, 3005}, {T::tagShare, 3004}}, false},
        {0, {{T::tagPrint, 3001}, {T::tagSalva, 3002}}, true},
    };
    for (const auto& c : cases) {
        m->SetTopHints(c.mode);
        for (const auto& [tag, id] : c.hints)
            EXPECT_EQ(Tip(tag), id ? Text(id) : "") << c.mode << "/" << tag;
        for (int tag : five) EXPECT_EQ(m->frameTopMain->shapes[static_cast<size_t>(tag)]->showHint, c.fiveOn) << tag;
    }
    // The view buttons run it, and a switched-off shape answers no tooltip.
    m->toolbutClick(4);
    EXPECT_TRUE(Tip(T::tagSalva).empty());
    QWidget* undo = m->frameTopMain->shapes[T::tagUndo];
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), undo->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(undo, &help);
    EXPECT_FALSE(help.isAccepted());
    m->toolbutClick(1);
    EXPECT_EQ(Tip(T::tagSalva), Text(3002));
    EXPECT_TRUE(m->frameTopMain->shapes[T::tagUndo]->showHint);
}

TEST_F(Captions, FilterOptionCaptionMatchesTheKeyExactly) {
    m->mnuLinguaItalianoClick();
    const struct {
        const char* key;
        int id;  // 0: a single blank
    } cases[] = {{"__ITERATION__", 927}, {"__iteration__", 0}, {"__DETTAGLIO__", 900},
                 {"__ITERATION", 0},     {"", 0},              {"__BLU__", 922}};
    for (const auto& c : cases) EXPECT_EQ(m->FilterOptionCaption(c.key), c.id ? Text(c.id) : " ") << c.key;
}

// A backslash break shows as one line feed: the CR the catalogue stores is dropped.
TEST_F(Captions, ABackslashBreakShowsTwoLinesWithoutCR) {
    EditCatalogue("03005", "E03005:One\\nTwo\nE08900:Opacity\\\n");
    m->mnuLinguaIngleseClick();
    EXPECT_EQ(std::string(Text(3005)), "One\n\rTwo");
    EXPECT_EQ(Tip(TframeTop::tagUndo), "One\nTwo");
    EXPECT_EQ(m->frameLeftMain->tbOpacity->Label().toStdString(), "Opacity\n");
}

// The readout: canvas point plus the view offsets over the zoom, then into the project's unit.
TEST_F(Captions, ShowPointerPositionConvertsFromWorkingPixels) {
    m->mnuLinguaIngleseClick();
    s_MireloArtProject& project = g_Engine->GetProject();
    project.dpi = 300;
    project.workDpi = 300;
    m->visibleRect.left = 200;
    m->visibleRect.top = 100;
    m->zoom = 0.5;
    const struct {
        int8_t unit;
        const char* text;
        const char* name;
    } cases[] = {{3, "400.00 : 200.00  ", "px"},
                 {0, "  1.33 :   0.67  ", "inch"},
                 {1, "  3.39 :   1.69  ", "cm"},
                 {2, " 33.87 :  16.93  ", "mm"}};
    for (const auto& c : cases) {
        project.unit = c.unit;
        m->ShowPointerPosition(0, 0);
        EXPECT_EQ(m->frameRightMain->lblCoordinate->text().toStdString(), c.text) << int(c.unit);
        EXPECT_EQ(m->frameRightMain->lblUnita->text().toStdString(), c.name) << int(c.unit);
    }
}

// A later window gets its texts once its components carry the names: a stand-in
// options dialog and planner parts, each kind of target once. Refilled lists
// keep their selection where they have one to keep: the compression list and
// the planner's interval box.
TEST_F(Captions, ALaterWindowGetsItsTextsOnceItsComponentsCarryTheNames) {
    QWidget options;
    options.setObjectName("frmOptions");
    auto* tabs = new QTabWidget(&options);
    auto* general = new QWidget;
    general->setObjectName("tabGenerale");
    tabs->addTab(general, "tabGenerale");
    auto* core = new QGroupBox("gbCore", general);
    core->setObjectName("gbCore");
    auto* wizard = new QCheckBox("cbWindowWizard", general);
    wizard->setObjectName("cbWindowWizard");
    auto* quality = new TMyTrackBarMac(general);
    quality->setObjectName("tbSaveJPGQuality");
    auto* save = new QComboBox(general);
    save->setObjectName("cbSaveProject");
    save->addItems({"a", "b"});
    save->setCurrentIndex(1);
    auto* interval = new QComboBox(m.get());
    interval->setObjectName("cbPlanningView");
    interval->addItems({"1", "2", "3", "4", "5"});
    interval->setCurrentIndex(3);
    auto* memo = new QPlainTextEdit("old\nlines", m->frameRightMainDesign);
    memo->setObjectName("memoNote");
    auto* job = new QLineEdit(m->frameRightMainDesign);
    job->setObjectName("editTipoLavoro");
    QWidget alarms;
    alarms.setObjectName("frmAllarm");
    auto* grid = new QTableWidget(3, 4, &alarms);
    grid->setObjectName("sgAllarm");
    auto* ok = new QPushButton(&alarms);
    ok->setObjectName("butOk");

    // The alarm window's texts are taken out but for the two the extra lines give.
    EditCatalogue("1370", "E03500:Options\nE03500:Settings\nE03501:General\nE03550:Core\nE03591:Show the wizard\n"
                      "E03581:JPEG quality\nE03584:One\nE03585:Two\nE03586:Three\nE13011:Notes\\nhere\n"
                      "E13000:Kind of job\nE13702:Date\nE13706:OK\n");
    m->mnuLinguaIngleseClick();
    EXPECT_EQ(options.windowTitle().toStdString(), "Settings");
    EXPECT_EQ(tabs->tabText(0).toStdString(), "General");
    EXPECT_EQ(core->title().toStdString(), "Core");
    EXPECT_EQ(wizard->text().toStdString(), "Show the wizard");
    EXPECT_EQ(quality->Label().toStdString(), "JPEG quality");
    ASSERT_EQ(save->count(), 3);
    EXPECT_EQ(save->itemText(2).toStdString(), "Three");
    EXPECT_EQ(save->currentIndex(), 1);
    ASSERT_EQ(interval->count(), 5);
    EXPECT_EQ(interval->currentIndex(), 3);
    EXPECT_EQ(memo->toPlainText().toStdString(), "Notes\nhere");
    EXPECT_EQ(job->text().toStdString(), "Kind of job");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text().toStdString(), "Date");
    EXPECT_EQ(ok->text().toStdString(), "OK");
    // The walk reads them back and names the ids the catalogue still lacks.
    const CaptionWalk walk = WalkCaptions(*m, "frmAllarm");
    EXPECT_EQ(walk.read, 6);
    EXPECT_EQ(walk.notFound, (std::vector<std::string>{"frmAllarm.frmAllarm", "frmAllarm.sgAllarm", "frmAllarm.sgAllarm",
                                                       "frmAllarm.sgAllarm"}));
}

}  // namespace
}  // namespace apptest
