/*
 * A bare form that uses TForm's constructors and keeps no state of its own.
 */
#pragma once
// Options dialog.
#include "app/FormBase.h"

class TfrmOptions : public TForm {
public:
    using TForm::TForm;
    void ReadOptions() {}
};
