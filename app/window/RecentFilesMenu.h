/*
 * Puts the recent-files entries into a menu it points to but does not own; an appended action
 * keeps its tag as data and passes it to the handler when triggered.
 */
#pragma once
// The recent-files submenu as CRecentFiles fills it.
#include <QAction>
#include <QMenu>

#include "services/RecentFiles.h"

class RecentFilesMenu : public CRecentFilesMenu {
public:
    explicit RecentFilesMenu(QMenu* menu) : menu_(menu) {}
    void RemoveItems() override { menu_->clear(); }
    void AppendItem(const std::string& caption, int tag, ClickHandler onClick) override {
        QAction* a = menu_->addAction(QString::fromStdString(caption));
        a->setData(tag);
        QObject::connect(a, &QAction::triggered, menu_, [onClick, tag] { onClick(tag); });
    }

private:
    QMenu* menu_;
};
