#pragma once
// Top command strip: its three picture pairs and the progress bar pbMain.
#include <QHBoxLayout>
#include <QImage>
#include <QProgressBar>
#include <QWidget>

class TframeTop : public QWidget {
public:
    explicit TframeTop(QWidget* parent = nullptr) : QWidget(parent), pbMain(new QProgressBar(this)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addStretch(1);
        layout->addWidget(pbMain);
        pbMain->setFixedWidth(200);
        pbMain->setTextVisible(false);
        pbMain->hide();
    }
    QProgressBar* pbMain;
    QImage pictures[6];  // drawing, design and planner views, each normal and active
    int currentPair = 0;
};
