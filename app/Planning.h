#pragma once
// Planner login and payment alarms.
#include "app/FormBase.h"
#include "app/PlanningPass.h"

class TfrmAllarm : public TForm {
public:
    using TForm::TForm;
};
