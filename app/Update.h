#pragma once
// Update check.
#include "app/FormBase.h"

class TfrmUpdate : public TForm {
public:
    using TForm::TForm;
    void RequestUpdateInfo() {}
    // 1 when the download page went to the shell; the update check fills it in.
    int OpenDownloadPage() { return 0; }
};
