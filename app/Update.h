#pragma once
// Update check.
#include "app/FormBase.h"

class TfrmUpdate : public TForm {
public:
    using TForm::TForm;
    void RequestUpdateInfo() {}
};
