#pragma once
// The recording main window for the object, point and placing tools: it keeps
// the geometry each tool command carries, and drives the canvas with mouse events.
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include <QApplication>
#include <QMouseEvent>

#include "app/window/ToolTable.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {

struct ToolCmd {
    int code;
    std::vector<int> ints;
    bool operator==(const ToolCmd&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const ToolCmd& c) {
    o << std::hex << "0x" << c.code << std::dec << "(";
    for (int v : c.ints) o << v << " ";
    return o << ")";
}

class ToolMain : public TestMain {
public:
    using TestMain::TestMain;
    std::vector<ToolCmd> tools;  // the tool commands below, in order

protected:
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override {
        // How many ints each argument gives: a rectangle 6, a line 4, a point 2, an int 1, skipped 0.
        static const std::map<int, std::vector<int>> kForms{
            {0x1606, {6}},    {0x110005, {6}}, {0x1901, {6}},     {0x32001, {6}},    {0x31004, {4}},
            {0x31016, {1}},   {0x150b, {2, 0, 1, 1, 1}},          {0x150a, {}},      {0x1608, {}},
            {0x110101, {}},   {0x190d, {}},    {0x3200b, {}},     {0x1707, {2}},     {0x1704, {}},
            {0x1705, {2}},    {0x20000, {1, 1, 1, 1}},            {0x801, {2}},      {0x804, {2}},
            {0x1803, {2, 2, 1}}, {0x1801, {1, 1}}, {0x1802, {}},  {0x1804, {2, 2}},
        };
        if (auto it = kForms.find(code); it != kForms.end()) {
            ToolCmd c{code, {}};
            void* args[] = {a1, a2, a3, a4, a5, a6};
            for (size_t i = 0; i < it->second.size(); ++i)
                if (args[i])
                    for (int k = 0; k < it->second[i]; ++k) c.ints.push_back(static_cast<int*>(args[i])[k]);
            tools.push_back(c);
        }
        return TestMain::Send(code, name, a1, a2, a3, a4, a5, a6);
    }
};

class CanvasToolsTest : public AppTest {
protected:
    CanvasToolsTest() : m(std::make_unique<ToolMain>()) {
        m->FormCreate();
        m->resize(1000, 700);
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
    }

    // A white w x h project on the real engine at zoom 1, painted once so the view's offsets hold.
    void MakeDocument(int w, int h) {
        int dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        m->mnuZoom100Click();
        m->PaintView(0);
        m->tools.clear();
    }

    // The canvas point of a document point at zoom 1.
    QPoint Canvas(int x, int y) const { return {x - m->visibleRect.left, y - m->visibleRect.top}; }
    // The centre of the handle of a type, as the last paint placed it.
    QPoint Grip(int16_t type) const {
        for (const ToolHandle& h : *m->toolHandles)
            if (h.type == type) return {(h.rect.left + h.rect.right) / 2, (h.rect.top + h.rect.bottom) / 2};
        ADD_FAILURE() << "no handle " << type;
        return {};
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(at), m->imgMain->mapToGlobal(QPointF(at)), button, held, keys);
        QApplication::sendEvent(m->imgMain, &e);
    }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers k = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, b, b, at, k);
    }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, b, {}, at); }
    void Drag(QPoint at, Qt::KeyboardModifiers k = Qt::NoModifier, Qt::MouseButtons held = Qt::LeftButton) {
        Mouse(QEvent::MouseMove, Qt::NoButton, held, at, k);
    }
    void Hover(QPoint at) { Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at); }
    void DoubleClick(QPoint at) {
        Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
        Release(at);
    }

    std::vector<ToolCmd> Take() {
        std::vector<ToolCmd> out;
        out.swap(m->tools);
        m->sent.clear();
        return out;
    }

    std::unique_ptr<ToolMain> m;
};

}  // namespace apptest
