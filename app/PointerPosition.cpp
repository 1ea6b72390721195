// Main window: the pointer's document position in the tool options panel.
#include <QLabel>

#include "app/FrameRight.h"
#include "app/MainWindow.h"

void TfrmMain::ShowPointerPosition(int x, int y) {
    if (!EngineHasDocument() || !frameRightMain->lblCoordinate) return;
    const s_Point<int> d = CanvasToDocument(x, y);
    frameRightMain->lblCoordinate->setText(QString("%1 : %2").arg(d.x).arg(d.y));
}
