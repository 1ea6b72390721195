/*
 * Answers fixed page values: zero width and height, resolution 300, no bleed, one page and unit 3.
 */
#pragma once
// New project dialog.
#include <cstdint>

#include "app/FormBase.h"

class TfrmNuovo : public TForm {
public:
    using TForm::TForm;
    int GetWidthPx() const { return 0; }
    int GetHeightPx() const { return 0; }
    int GetResolution() const { return 300; }
    int GetBleedPx() const { return 0; }
    int GetPages() const { return 1; }
    uint8_t GetUnit() const { return 3; }
};
