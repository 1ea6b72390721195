/*
 * Makes the small widgets and pictures that section panels are built from. The widgets belong to
 * the parent passed in, so callers do not delete them.
 */
#include "app/panels/SectionParts.h"

#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVariant>

#include "controls/Mytrackbarmac.h"

TSelectFrame::TSelectFrame(QWidget* parent, const QColor& pen, int width) : QWidget(parent), pen_(pen), width_(width) {
    // The frame lies over a thumbnail, and clicks have to reach what is under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(64, 64);  // a section thumbnail's size
}

void TSelectFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double half = width_ / 2.0;
    p.setPen(QPen(pen_, width_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen is centred on the line it draws, so the rectangle is drawn in by half the pen width:
    // 1.5 for a pen of 3. Without this the outer half would be cut off.
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

TMyTrackBarMac* MakeSectionSlider(QWidget* parent, const char* name, const QRect& geometry, double min, double max,
                                  double step, double position, bool integer) {
    auto* s = new TMyTrackBarMac(parent);
    s->setObjectName(name);
    s->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, integer);
    s->SetDProperty(TMyTrackBarMac::idMin, min);
    s->SetDProperty(TMyTrackBarMac::idMax, max);
    s->SetDProperty(TMyTrackBarMac::idFrequency, step);
    s->SetDProperty(TMyTrackBarMac::idPosition, position);
    s->setGeometry(geometry);
    return s;
}

QToolButton* MakeSectionButton(QWidget* parent, const char* name, const QIcon& picture, int x, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    b->setIcon(picture);
    b->setIconSize(QSize(24, 24));
    b->setGeometry(x, 0, 34, 34);
    return b;
}

void MakeSectionSeparator(QWidget* parent, int x, int height) {
    auto* sep = new QFrame(parent);
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Sunken);
    sep->setGeometry(x, 2, 2, height - 4);
}

// Returns -1 for no object or no Tag property; a tag that is not a number comes back as 0.
int SectionTag(const QObject* component) {
    if (!component) return -1;
    const QVariant tag = component->property("Tag");
    return tag.isValid() ? tag.toInt() : -1;
}

QPixmap SectionButtonPicture(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(236, 236, 236));
    g.setColorAt(1, QColor(176, 176, 176));
    p.setBrush(g);
    p.setPen(QColor(110, 110, 110));
    // The half-pixel offset puts the one-pixel outline on pixel centres, so antialiasing does not
    // blur its straight sides.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    return pm;
}
