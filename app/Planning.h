#pragma once
// Planner login and payment alarms.
#include "app/FormBase.h"

class TfrmPlanningPass : public TForm {
public:
    using TForm::TForm;
};

class TfrmAllarm : public TForm {
public:
    using TForm::TForm;
};
