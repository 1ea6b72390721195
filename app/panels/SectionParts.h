#pragma once
// Small parts the tool options panel's sections share: the selection frame
// over a chosen picture, the sliders, the tool-bar buttons and the picture buttons' face.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QObject;
class QToolButton;
class TMyTrackBarMac;

// A rectangle outline in a pen of its own that lets the mouse through to what lies below.
class TSelectFrame : public QWidget {
public:
    TSelectFrame(QWidget* parent, const QColor& pen, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor pen_;
    int width_;
};

// A horizontal slider from min to max in steps of step, at position; integer
// sliders show whole numbers.
TMyTrackBarMac* MakeSectionSlider(QWidget* parent, const char* name, const QRect& geometry, double min, double max,
                                  double step, double position, bool integer);

// A flat tool-bar button with a picture; checkable ones stay down when clicked.
QToolButton* MakeSectionButton(QWidget* parent, const char* name, const QIcon& picture, int x, bool checkable);

// A sunken vertical line between groups of tool-bar buttons.
void MakeSectionSeparator(QWidget* parent, int x, int height);

// The face of a picture button: a raised, rounded bar of w x h.
QPixmap SectionButtonPicture(int w, int h);

// The Tag of a component (-1 without one).
int SectionTag(const QObject* component);
