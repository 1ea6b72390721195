/*
 * Defines four forms on TForm; only the splash window has parts of its own, and the wizard just
 * sets its object name.
 */
#pragma once
// Splash, start wizard, about box and debug console.
#include <QLabel>

#include "app/FormBase.h"

class TfrmSplash : public TForm {
public:
    // The labels are children of the form and are deleted with it. The two update labels start
    // hidden.
    explicit TfrmSplash(QWidget* parent = nullptr)
        : TForm(parent), lblCheckUpdate(new QLabel(this)), imgSplash(new QLabel(this)), imgUpdate(new QLabel(this)) {
        lblCheckUpdate->hide();
        imgUpdate->hide();
    }
    QLabel* lblCheckUpdate;
    QLabel* imgSplash;
    QLabel* imgUpdate;
};

class TfrmWizard : public TForm {
public:
    explicit TfrmWizard(QWidget* parent = nullptr) : TForm(parent) { setObjectName("frmWizard"); }
};

class TfrmInfo : public TForm {
public:
    using TForm::TForm;
};

class TfrmDebugConsole : public TForm {
public:
    using TForm::TForm;
};
