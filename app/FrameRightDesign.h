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
};
