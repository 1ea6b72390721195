#pragma once
// Tool options panel.
#include <QImage>
#include <QWidget>

class TframeRight : public QWidget {
public:
    explicit TframeRight(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetBrushFromImage(int /*fromImage*/) {}
    void SetBrushColor(int /*colour*/) {}
    void colorpickerMainColorChange(QObject* /*sender*/) {}
    void toolbutModifySizeClick(QObject* /*sender*/) {}
    void toolbutModifyCanvasSizeClick(QObject* /*sender*/) {}
    bool toolbutLayerDown = false;
    QImage toolPictures[2];
};
