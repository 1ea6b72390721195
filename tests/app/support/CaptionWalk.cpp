/*
 * Reads caption texts back from live widgets and compares them with the catalogue's not-found
 * text. WalkCaptions goes through the caption table, resolves each row to a window and component,
 * and hands the components it finds to ReadCaptionTexts, which picks the getter from the row's
 * kind and the widget's class. The widgets are only read, so the result reflects what they hold at
 * the time of the call.
 */
#include "tests/app/support/CaptionWalk.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include "app/window/CaptionTable.h"
#include "app/window/MainWindow.h"
#include "controls/Mytrackbarmac.h"
#include "services/Language.h"

namespace apptest {

namespace {

// The order of the tests matters: the window itself is matched by identity first, and specific
// classes come before the generic text property, with the window title as last resort.
QString CaptionOf(QObject* window, QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (o == window && w) return w->windowTitle();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    // QTabWidget keeps its pages inside an internal QStackedWidget, so the tab widget is two
    // parents up; a page of a plain stack falls through to the later tests.
    if (w && qobject_cast<QStackedWidget*>(w->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) return tabs->tabText(tabs->indexOf(w));
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    if (o->metaObject()->indexOfProperty("text") >= 0) return o->property("text").toString();
    return w ? w->windowTitle() : QString();
}

}  // namespace

std::vector<QString> ReadCaptionTexts(QObject* window, QObject* o, const CaptionRow& row) {
    std::vector<QString> out;
    switch (row.kind) {
    case CaptionKind::Caption: out.push_back(CaptionOf(window, o)); break;
    case CaptionKind::Hint:
        if (auto* a = qobject_cast<QAction*>(o)) out.push_back(a->toolTip());
        else if (auto* w = qobject_cast<QWidget*>(o)) out.push_back(w->toolTip());
        break;
    case CaptionKind::Label:
        if (auto* t = qobject_cast<TMyTrackBarMac*>(o)) out.push_back(t->Label());
        break;
    case CaptionKind::Items:
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(o)) {
            for (const QString& line : m->toPlainText().split('\n')) out.push_back(line);
        } else if (auto* m2 = qobject_cast<QTextEdit*>(o)) {
            for (const QString& line : m2->toPlainText().split('\n')) out.push_back(line);
        } else if (auto* g = qobject_cast<QTableWidget*>(o)) {
            // Columns without a header item are skipped, so three columns with the middle one
            // unset give two texts.
            for (int c2 = 0; c2 < g->columnCount(); ++c2)
                if (QTableWidgetItem* h = g->horizontalHeaderItem(c2)) out.push_back(h->text());
        } else if (auto* l = qobject_cast<QListWidget*>(o)) {
            for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text());
        }
        break;
    case CaptionKind::FirstItem:
        if (auto* c = qobject_cast<QComboBox*>(o); c && c->count() > 0) out.push_back(c->itemText(0));
        break;
    }
    return out;
}

CaptionWalk WalkCaptions(TfrmMain& main, const std::string& onlyWindow) {
    CaptionWalk walk;
    const QString notFound = QString::fromLatin1(CLanguage::kStringNotFound);
    for (const CaptionRow& row : CaptionTable()) {
        if (!onlyWindow.empty() && row.window != onlyWindow) continue;
        QObject* window = FindCaptionWindow(main, row.window);
        QObject* o = FindCaptionComponent(window, row.component);
        const std::string where = row.window + "." + row.component;
        if (!o) {
            walk.missing.push_back(where);
            continue;
        }
        // A row whose widget class does not fit its kind yields no texts, so it counts neither as
        // read nor as missing.
        for (const QString& text : ReadCaptionTexts(window, o, row)) {
            // Counting is per text: a combo box with three entries, two of them not found, adds 3
            // to read and its name twice to notFound.
            ++walk.read;
            if (text == notFound) walk.notFound.push_back(where);
        }
    }
    return walk;
}

}  // namespace apptest
