#pragma once
// Planner login and payment alarms.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/common/FormBase.h"
#include "app/planner/PlanningPass.h"

// The payments falling due, listed at start-up. The grid's header is its fixed
// row: the data rows are the grid's rows.
class TfrmAllarm : public TForm {
public:
    static constexpr int kClientWidth = 513;
    static constexpr int kClientHeight = 343;
    static constexpr int kColumnWidths[4] = {90, 60, 168, 168};

    explicit TfrmAllarm(QWidget* owner = nullptr);

    // Centred on the desktop: mrOk from the button, mrCancel when closed otherwise.
    int ShowModal() override;
    void FormCreate();
    void butOkClick();

    QLabel* stAllarm = nullptr;
    QGroupBox* gbAllarm = nullptr;
    QTableWidget* sgAllarm = nullptr;
    QPushButton* butOk = nullptr;
};
