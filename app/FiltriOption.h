#pragma once
// Filter options palette.
#include "app/FormBase.h"

class TfrmFiltriOption : public TForm {
public:
    using TForm::TForm;
    void ClearFilter() { filterId = -1; }
    void UpdatePreview() {}
    int filterId = -1;
};
