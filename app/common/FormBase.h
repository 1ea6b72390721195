#pragma once
// Modal results as the windows answer them, and the base of the secondary
// windows: ShowModal of a window that has nothing to ask answers Cancel at once.
#include <QDialog>

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class TForm : public QDialog {
public:
    explicit TForm(QWidget* parent = nullptr) : QDialog(parent) {}
    virtual int ShowModal() { return mrCancel; }
};
