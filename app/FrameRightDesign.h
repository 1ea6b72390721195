#pragma once
// Design side panel.
#include <string>
#include <vector>

#include <QMenu>
#include <QWidget>

class QGroupBox;
class QPushButton;

class TframeRightDesign : public QWidget {
public:
    explicit TframeRightDesign(QWidget* parent = nullptr) : QWidget(parent) { BuildPlanningButtons(); }
    void BuildPlugInMenu(const std::vector<std::string>& names, QMenu* menu) {
        if (!menu) return;
        menu->clear();
        for (const std::string& n : names) menu->addAction(QString::fromStdString(n));
    }
    void InitPaperSettings() {}
    // The planner section with its job buttons, disabled until a job is selected (FrameRightPlanning.cpp).
    void BuildPlanningButtons();
    QGroupBox* gbPlanning = nullptr;
    QPushButton* butModify = nullptr;
    QPushButton* butCancel = nullptr;
};
