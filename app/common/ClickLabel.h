#pragma once
// A label that answers a left click: the static texts, the pictures and the
// caption labels of the picture buttons share their handlers through it.
#include <functional>

#include <QLabel>
#include <QMouseEvent>

class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void(QObject* sender)> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressed_ = true;
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        QLabel::mouseReleaseEvent(event);
        if (click && onClick) onClick(this);
    }

private:
    bool pressed_ = false;
};
