#pragma once
// News window.
#include "app/FormBase.h"

class TfrmInternetNews : public TForm {
public:
    using TForm::TForm;
};

// 1 when news are waiting to be shown.
inline int InternetNewsAvailable() { return 0; }
