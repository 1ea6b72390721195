#pragma once
// The scanner's own settings before a scan: one widget per option of the
// device, in its groups, as the option's type and constraint call for (a list
// for a string or number list, a spin box for a range or a free number, a check
// box for a boolean, a button for a button option, a line for a text or an
// array). Inactive and read-only options are shown disabled; units are shown.
#include <vector>

#include <QDialog>

#include "services/TwainSane.h"

class QWidget;

class TfrmScanSettings : public QDialog {
    Q_OBJECT
public:
    TfrmScanSettings(QWidget* owner, const SaneSettings& settings);
    // The user's choices written into `settings` (the one the dialog was built
    // from): only what the user changed; the rest keeps the device's values.
    void Apply(SaneSettings& settings) const;
    // Shows the dialog modally; true on OK, with the choices applied.
    static bool Edit(QWidget* owner, SaneSettings& settings);
    // The widget of the named option, or null (groups have none).
    QWidget* OptionWidget(const std::string& name) const;
    // A unit as the dialog shows it after a number ("dpi", "mm"; empty for none).
    static QString UnitText(int unit);

private:
    std::vector<QWidget*> widgets_;  // per option (null for groups)
};
