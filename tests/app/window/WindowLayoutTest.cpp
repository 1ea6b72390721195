// The main window's layout as a user sees it: in every view, at the start size
// and larger, no visible control lies over another.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeView>

#include "app/panels/FrameRight.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

// The controls a user reads or operates: buttons, labels, edits, lists, sliders.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || w->inherits("TMyTrackBarMac") ||
           w->inherits("TMyColorBoxEdited") || w->inherits("TMyColorBox") || w->inherits("TMyColorLayer");
}

// A caption laid on purpose over its picture button: lblName over butName.
bool CaptionOverItsButton(const QWidget* a, const QWidget* b) {
    const auto caption = [](const QWidget* label, const QWidget* button) {
        const QString l = label->objectName(), n = button->objectName();
        return qobject_cast<const QLabel*>(label) && l.startsWith("lbl") && n.startsWith("but") && l.mid(3) == n.mid(3);
    };
    return caption(a, b) || caption(b, a);
}

struct Placed {
    const QWidget* widget;
    QRect rect;  // in the window, cut to what the widget's parents let show
    std::string name;
};

std::string NameOf(const QWidget* w) {
    std::string name = w->objectName().toStdString();
    if (name.empty()) name = std::string("<") + w->metaObject()->className() + ">";
    const QWidget* p = w->parentWidget();
    if (p && !p->objectName().isEmpty()) name = p->objectName().toStdString() + "/" + name;
    return name;
}

// Whether a panel raised above `child` among its siblings hides it whole (as the
// browser lies over the view and its scroll bars).
bool UnderAPanel(const QWidget* child) {
    const QObjectList& siblings = child->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && !above->isWindow() && above->isVisible() && !IsControl(above) &&
            above->geometry().contains(child->geometry()))
            return true;
    }
    return false;
}

void Collect(const QWidget* window, const QWidget* w, std::vector<Placed>& out) {
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow() || !child->isVisible() || UnderAPanel(child)) continue;
        if (!IsControl(child)) {
            Collect(window, child, out);
            continue;
        }
        QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
        for (const QWidget* p = child->parentWidget(); p && p != window; p = p->parentWidget())
            r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        r &= window->rect();
        if (!r.isEmpty()) out.push_back({child, r, NameOf(child)});
    }
}

std::vector<std::string> Overlaps(const QWidget& window) {
    std::vector<Placed> placed;
    Collect(&window, &window, placed);
    std::vector<std::string> found;
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const QRect common = placed[i].rect & placed[j].rect;
            if (common.isEmpty() || CaptionOverItsButton(placed[i].widget, placed[j].widget)) continue;
            found.push_back(placed[i].name + " x " + placed[j].name + " at " + std::to_string(common.x()) + "," +
                            std::to_string(common.y()) + " " + std::to_string(common.width()) + "x" +
                            std::to_string(common.height()));
        }
    return found;
}

class WindowLayout : public AppTest {
protected:
    void SetUp() override { plantest::CopyBuiltDatabase(folder / "planning/artplanning.db"); }
};

// Every view, entered from every other, at the start size and on a 1600 x 1000
// screen; in the drawing view every tool mode of the options panel as well.
TEST_F(WindowLayout, NoControlCoversAnotherInAnyView) {
    auto m = MakeMain();
    m->mnuLinguaIngleseClick();
    int w = 800, h = 600, dpi = 100, bleed = 0, pages = 1;
    uint8_t unit = 2;
    g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    m->hasDocument = 1;
    m->show();
    for (const QSize size : {QSize(1024, 720), QSize(1600, 1000)}) {
        m->resize(size);
        const auto expectNone = [&](const std::string& where) {
            QApplication::processEvents();
            for (const std::string& o : Overlaps(*m))
                ADD_FAILURE() << size.width() << "x" << size.height() << " " << where << ": " << o;
            // The strips over the top of the view leave its scroll bar free.
            const QRect bar = m->scrollbarMainV->isVisible() ? m->scrollbarMainV->geometry() : QRect();
            for (QWidget* strip : {m->panelMastro, m->pannelPlanning})
                if (strip->isVisible())
                    EXPECT_FALSE(strip->geometry().intersects(bar))
                        << size.width() << "x" << size.height() << " " << where << ": " << strip->objectName().toStdString();
        };
        for (int view : {0, 1, 5, 4, 5, 1, 4, 0}) {
            m->toolbutClick(view);
            expectNone("view " + std::to_string(view));
        }
        m->toolbutClick(1);
        for (int mode = 1; mode <= 9; ++mode) {
            m->frameRightMain->SetToolMode(mode);
            expectNone("tool mode " + std::to_string(mode));
        }
    }
}

}  // namespace
}  // namespace apptest
