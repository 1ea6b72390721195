/*
 * A form that adds one picture, null until it is assigned.
 */
#pragma once
// Print preview.
#include <QImage>

#include "app/FormBase.h"

class TfrmStampa : public TForm {
public:
    using TForm::TForm;
    void PrinterSetupDialog() {}
    QImage imgStampa;
};
