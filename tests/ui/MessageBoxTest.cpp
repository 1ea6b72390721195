// The Qt message box: owned by the window the user is in, so it stands above a
// modal dialog that raised it and takes the focus, instead of opening behind it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "ui/Dialogs.h"

namespace {

struct Seen {
    bool boxShown = false;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    bool active = false;
};

// Answers the box that the message shows, once it is up, after noting where it stands.
void AnswerTheBox(Seen& seen) {
    QTimer::singleShot(0, [&seen] {
        QMessageBox* box = nullptr;
        QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        }, 2000);
        if (!box) return;
        seen.boxShown = true;
        seen.parent = box->parentWidget();
        seen.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        seen.active = QTest::qWaitForWindowActive(box, 2000);
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(MessageBox, StandsAboveTheWindowThatRaisedItWithTheFocus) {
    SetDialogs(nullptr);
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    for (const bool fromDialog : {true, false}) {
        SCOPED_TRACE(fromDialog ? "raised by a modal dialog" : "raised by the main window");
        Seen seen;
        platform::MsgAnswer answer = platform::MsgAnswer::Cancel;
        QDialog login(&main);
        login.resize(200, 100);
        QWidget* expected = &main;
        if (fromDialog) {
            expected = &login;
            QTimer::singleShot(0, &login, [&] {
                QTest::qWaitForWindowActive(&login, 2000);
                AnswerTheBox(seen);
                answer = Dialogs().Message("Wrong user name or password.", "Login", platform::MsgButtons::Ok);
                login.accept();
            });
            login.exec();
        } else {
            main.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
            AnswerTheBox(seen);
            answer = Dialogs().Message("Saved.", "Mirelo Art", platform::MsgButtons::Ok);
        }
        ASSERT_TRUE(seen.boxShown);
        EXPECT_EQ(seen.parent, expected);
        EXPECT_EQ(seen.transientParent, expected->windowHandle());
        EXPECT_TRUE(seen.active);
        EXPECT_EQ(answer, platform::MsgAnswer::Ok);
    }
}

}  // namespace
