#pragma once
// The planner login dialog: user name and password, or (lost-password layout)
// the stored question and its answer. Shown modally; OK after a login, else Cancel.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "app/common/ClickLabel.h"
#include "app/common/FormBase.h"

class CLanguage;
class MainHost;

class TfrmPlanningPass : public TForm {
public:
    static constexpr int kClientWidth = 409;
    static constexpr int kLoginHeight = 146;  // user and password rows
    static constexpr int kLostHeight = 235;   // also the question and the answer box

    explicit TfrmPlanningPass(QWidget* owner = nullptr);

    // FormShow, then the modal loop: mrOk after a login, mrCancel otherwise.
    int ShowModal() override;
    void ApplyLanguage(const CLanguage& lang);

    void FormShow();
    void FormResize();
    void butOkClick(QObject* sender = nullptr);
    void butCancelClick(QObject* sender = nullptr);
    void butLostClick(QObject* sender = nullptr);
    bool LostLayout() const { return layoutHeight_ == kLostHeight; }

    QGroupBox* gbPass = nullptr;
    QLabel* lblUser = nullptr;
    QLineEdit* editUser = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* editPassword = nullptr;
    QLabel* lblDomanda = nullptr;
    QLineEdit* editRisposta = nullptr;
    TClickLabel* butOk = nullptr;
    TClickLabel* lblOk = nullptr;
    TClickLabel* butCancel = nullptr;
    TClickLabel* lblCancel = nullptr;
    TClickLabel* butLost = nullptr;
    TClickLabel* lblLost = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The main window the dialog belongs to.
    MainHost* Main() const;
    void SetHeight(int height);
    // Ends the dialog with a modal result; the typed secrets leave the boxes.
    void Finish(int result);

    int layoutHeight_ = kLoginHeight;
};
