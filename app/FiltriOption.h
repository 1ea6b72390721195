/*
 * Remembers which filter the palette is on as a bare id; -1 stands for no filter, both at the
 * start and after ClearFilter.
 */
#pragma once
// Filter options palette.
#include <string>

#include "app/FormBase.h"

struct s_FiltriOption;

class TfrmFiltriOption : public TForm {
public:
    using TForm::TForm;
    void ShowFilter(int id, s_FiltriOption* /*option*/, const std::string& /*name*/, int /*fullHeight*/) {
        filterId = id;
    }
    void SetEditMode(int /*mode*/) {}
    void ClearFilter() { filterId = -1; }
    void UpdatePreview() {}
    int filterId = -1;
};
