#pragma once
// Design side panel.
#include <string>
#include <vector>

#include <QMenu>
#include <QWidget>

class TframeRightDesign : public QWidget {
public:
    explicit TframeRightDesign(QWidget* parent = nullptr) : QWidget(parent) {}
    void BuildPlugInMenu(const std::vector<std::string>& names, QMenu* menu) {
        if (!menu) return;
        menu->clear();
        for (const std::string& n : names) menu->addAction(QString::fromStdString(n));
    }
    void InitPaperSettings() {}
    // The page format of the next new design, at the panel's start values.
    int GetResolution() const { return 150; }
    int GetWidthPx() const { return 620; }
    int GetHeightPx() const { return 874; }
    int GetBleedPx() const { return 0; }
    int GetUnit() const { return 1; }
};
