/*
 * Holds the layers panel's state in public fields that other code reads and writes directly: a
 * fixed table of 20 rows, the opacity and the composite mode. The row table has a fixed capacity,
 * while visibleRows says how many rows count as visible.
 */
#pragma once
// Layers panel: the rows the main window fills from the engine's layer list.
#include <array>
#include <string>

#include <QScrollBar>
#include <QWidget>

#include "engine/Model.h"

class TframeLeft : public QWidget {
public:
    static constexpr int kRows = 20;
    struct Row {
        s_MireloLayer* layer = nullptr;
        std::string name;
        bool shown = false;
    };

    // The scrollbar is a child of the panel, so Qt deletes it together with the panel.
    explicit TframeLeft(QWidget* parent = nullptr) : QWidget(parent), scrollbarLeft(new QScrollBar(Qt::Vertical, this)) {
        scrollbarLeft->hide();
    }
    int VisibleRowCount() const { return visibleRows; }
    bool IsCompositeFocused() const { return compositeFocused; }
    // Resets the whole table, including rows past visibleRows, so that no row keeps a pointer to a
    // layer it showed before.
    void ClearLayerRows() {
        for (Row& r : rows) r = Row{};
    }
    void Relayout() {}
    void SelectCompositeMode(int mode) { compositeMode = mode; }
    void DrawUtilityIcons(bool /*pan*/, int /*locked*/) {}
    void DrawLayerOptions(int /*row*/, int /*visible*/, s_MireloLayer* /*linked*/) {}
    void DrawLayerKindIcon(int /*row*/, int /*kind*/, int /*cloneSource*/) {}

    std::array<Row, kRows> rows{};
    QScrollBar* scrollbarLeft;
    int visibleRows = 9;
    bool compositeFocused = false;
    int shapeDocumentTag = -1;
    bool shapeDocumentShown = false;
    int opacity = 100;
    int compositeMode = 0;
};
