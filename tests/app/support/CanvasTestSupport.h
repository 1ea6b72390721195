#pragma once
// Shared by the canvas tool tests: a recorded command with its int arguments,
// and mouse events sent straight to the canvas.
#include <ostream>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace apptest {

struct Cmd {
    int code;
    std::vector<int> ints;
    bool operator==(const Cmd&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Cmd& c) {
    o << std::hex << "0x" << c.code << std::dec << "(";
    for (int v : c.ints) o << v << " ";
    return o << ")";
}

// Press, release, move with and without the left button, and a double click
// with the pointer standing at the point, as the double-click handlers read it.
struct CanvasMouse {
    QWidget* canvas = nullptr;

    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) const {
        QMouseEvent e(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) const { Send(QEvent::MouseButtonPress, b, b, at); }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) const { Send(QEvent::MouseButtonRelease, b, {}, at); }
    void Drag(QPoint at) const { Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at); }
    void Hover(QPoint at) const { Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at); }
    void DoubleClick(QPoint at) const {
        QCursor::setPos(canvas->mapToGlobal(at));
        Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
        Release(at);
        Hover(at);  // ends the double-click latch
    }
};

}  // namespace apptest
