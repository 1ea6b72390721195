#pragma once
// A dialog driven from inside its own modal loop, as a user drives it.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace apptest {

// Set on a dialog while a script drives it, so that no other answer closes it.
inline constexpr char kScriptedProperty[] = "scriptedByTest";

// Runs `open`, which shows the dialog modally, and the script once the dialog
// is up, active and the modal window; a dialog the script leaves open is
// rejected, so a failing step never holds the run.
inline void WhileModal(QDialog& dialog, const std::function<void()>& open, const std::function<void()>& script) {
    bool ran = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ran || !dialog.isVisible() || QApplication::activeModalWidget() != &dialog) return;
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        script();
        if (dialog.isVisible()) dialog.reject();
    });
    watch.start();
    dialog.setProperty(kScriptedProperty, true);
    open();
    dialog.setProperty(kScriptedProperty, false);
    EXPECT_TRUE(ran);
}

}  // namespace apptest
