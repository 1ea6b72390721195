/*
 * Turns a scanner's list of options into a form and carries the user's changes back into that
 * list. The constructor makes one entry in widgets_ for each option, in the same order, and most
 * widgets remember the value they first showed. Apply walks both lists by index and writes an
 * option only where its widget differs from that remembered value. It must therefore get settings
 * with the same options in the same order. Edit runs the whole sequence: build, show, and apply on
 * OK.
 */
#include "app/dialogs/ScanSettings.h"

#include <sane/sane.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The widget's state as shown first: a value the user left alone goes back unchanged.
constexpr char kShown[] = "shownValue";

// SANE's fixed-point fractions come in steps of 1/65536, about 0.000015, so a true fraction is far
// outside this tolerance and only rounding noise is ignored.
bool Whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

// Fixed-point values keep up to eight significant digits, so 6554/65536 reads 0.1000061. Other
// types are rounded to a whole number.
QString NumberText(double v, int type) {
    return type == SANE_TYPE_FIXED ? QString::number(v, 'g', 8) : QString::number(std::llround(v));
}

QString WithUnit(const QString& text, int unit) {
    const QString u = TfrmScanSettings::UnitText(unit);
    return u.isEmpty() ? text : text + " " + u;
}

// A list as narrow as a short entry: long entries show in its pop-up.
QComboBox* List(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(14);
    return box;
}

// The entries follow the order of o.words, so the index in the box is also the index that Apply
// uses to pick the number.
QWidget* NumberList(const SaneOption& o, QWidget* parent) {
    auto* box = List(parent);
    for (const double w : o.words) box->addItem(WithUnit(NumberText(w, o.type), o.unit), w);
    if (!o.values.empty()) {
        const auto at = std::find(o.words.begin(), o.words.end(), o.values[0]);
        // A current value missing from the list selects nothing. Apply skips the index -1, so the
        // device's value survives unless the user picks an entry.
        box->setCurrentIndex(at == o.words.end() ? -1 : static_cast<int>(at - o.words.begin()));
    }
    box->setProperty(kShown, box->currentIndex());
    return box;
}

QWidget* IntegerBox(const SaneOption& o, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    if (o.constraint == SANE_CONSTRAINT_RANGE) {
        // The range has to be set before the value: a spin box starts with 0 to 99 and would cut
        // 300 down to 99.
        spin->setRange(static_cast<int>(o.min), static_cast<int>(o.max));
        // A step below 1 would leave the arrows without effect, so 1 is the least.
        spin->setSingleStep(o.quant >= 1 ? static_cast<int>(o.quant) : 1);
    } else {
        spin->setRange(INT_MIN, INT_MAX);
    }
    const QString unit = TfrmScanSettings::UnitText(o.unit);
    if (!unit.isEmpty()) spin->setSuffix(" " + unit);
    if (!o.values.empty()) spin->setValue(static_cast<int>(std::llround(o.values[0])));
    // Taken from the box and not from the option, so a value the box had to bring into its range
    // does not look like a change by the user.
    spin->setProperty(kShown, spin->value());
    return spin;
}

QWidget* RealBox(const SaneOption& o, QWidget* parent) {
    auto* spin = new QDoubleSpinBox(parent);
    const bool range = o.constraint == SANE_CONSTRAINT_RANGE;
    const double value = o.values.empty() ? 0.0 : o.values[0];
    const bool whole = range && Whole(o.min) && Whole(o.max) && Whole(o.quant) && Whole(value);
    // Decimals come first because the box rounds its limits and its value to them. A range of 0 to
    // 100 in steps of 1 with the value 50 shows no decimals; with the value 12.5 it shows two.
    spin->setDecimals(whole ? 0 : 2);
    // SANE's fixed-point numbers: 16 bits each side of the point.
    spin->setRange(range ? o.min : -32768.0, range ? o.max : 32767.99998);
    spin->setSingleStep(range && o.quant > 0 ? o.quant : 1.0);
    const QString unit = TfrmScanSettings::UnitText(o.unit);
    if (!unit.isEmpty()) spin->setSuffix(" " + unit);
    spin->setValue(value);
    // The value as rounded by the box: an option of 215.90001 is shown and remembered as 215.90,
    // and it goes back untouched if the user leaves it alone.
    spin->setProperty(kShown, spin->value());
    return spin;
}

QWidget* Line(const QString& text, QWidget* parent) {
    auto* line = new QLineEdit(text, parent);
    line->setProperty(kShown, text);
    return line;
}

// Cases that return give a widget for a single value. Those that break are options with several
// values and end in the text line at the bottom. Types not listed give null, and the constructor
// adds no row for them.
QWidget* MakeWidget(const SaneOption& o, QWidget* parent) {
    switch (o.type) {
    case SANE_TYPE_BOOL:
        // A count of 0 is treated like a single value here; Apply then stores one value.
        if (o.count <= 1) {
            auto* check = new QCheckBox(parent);
            check->setChecked(!o.values.empty() && o.values[0] != 0);
            check->setProperty(kShown, check->isChecked());
            return check;
        }
        break;
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        if (o.count > 1) break;
        if (o.constraint == SANE_CONSTRAINT_WORD_LIST) return NumberList(o, parent);
        return o.type == SANE_TYPE_INT ? IntegerBox(o, parent) : RealBox(o, parent);
    case SANE_TYPE_STRING:
        if (o.constraint == SANE_CONSTRAINT_STRING_LIST) {
            auto* box = List(parent);
            for (const std::string& s : o.strings) box->addItem(QString::fromStdString(s));
            const auto at = std::find(o.strings.begin(), o.strings.end(), o.text);
            // As in NumberList, a text that is not in the list leaves the box without a selection.
            box->setCurrentIndex(at == o.strings.end() ? -1 : static_cast<int>(at - o.strings.begin()));
            box->setProperty(kShown, box->currentIndex());
            return box;
        }
        return Line(QString::fromStdString(o.text), parent);
    case SANE_TYPE_BUTTON: {
        // Pressed here, the button is sent with the other choices on OK.
        auto* button = new QPushButton(QString::fromStdString(o.title), parent);
        // Checkable, so the press stays visible and can be taken back before OK. It needs no
        // remembered value, since Apply copies its state directly.
        button->setCheckable(true);
        return button;
    }
    default: return nullptr;
    }
    // An array: its values on one line.
    QStringList items;
    // Three values 1, 0 and 1 become the line "1 0 1", which ReadArray can split again.
    for (const double v : o.values) items << NumberText(v, o.type);
    return Line(items.join(' '), parent);
}

// An array's line read back: as many numbers as the option has, each within
// its constraint; none when the line does not give them.
std::optional<std::vector<double>> ReadArray(const SaneOption& o, const QString& text) {
    // Blanks, commas and semicolons all separate, so "1, 2;3" gives three numbers. Decimals need a
    // point, because "1,5" is read as 1 and 5.
    const QStringList items = text.split(QRegularExpression("[\\s,;]+"), Qt::SkipEmptyParts);
    // Too few or too many numbers reject the whole line, and the option then keeps its old values.
    if (static_cast<size_t>(items.size()) != o.count) return std::nullopt;
    std::vector<double> values;
    for (const QString& item : items) {
        bool ok = false;
        double v = item.toDouble(&ok);
        if (!ok) return std::nullopt;
        // Rounded before the checks below, so that 2.0001 can match the entry 2 of a word list.
        if (o.type != SANE_TYPE_FIXED) v = std::round(v);
        if (o.type == SANE_TYPE_BOOL) v = v != 0 ? 1 : 0;
        // A number outside a range is moved to the nearest limit, 300 becoming 255 in a range of 0
        // to 255, whereas one that is not in a word list rejects the line.
        if (o.constraint == SANE_CONSTRAINT_RANGE) v = std::clamp(v, o.min, o.max);
        if (o.constraint == SANE_CONSTRAINT_WORD_LIST && std::find(o.words.begin(), o.words.end(), v) == o.words.end())
            return std::nullopt;
        values.push_back(v);
    }
    return values;
}

}  // namespace

// An empty result also tells the callers to add no suffix or brackets.
QString TfrmScanSettings::UnitText(int unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL: return "px";
    case SANE_UNIT_BIT: return "bit";
    case SANE_UNIT_MM: return "mm";
    case SANE_UNIT_DPI: return "dpi";
    case SANE_UNIT_PERCENT: return "%";
    case SANE_UNIT_MICROSECOND: return QString::fromUtf8("\u00b5s");
    default: return {};
    }
}

// Reads the settings only while building; the dialog keeps no reference to them, and Apply is
// handed them again.
TfrmScanSettings::TfrmScanSettings(QWidget* owner, const SaneSettings& settings) : QDialog(owner) {
    setObjectName("frmScanSettings");
    setWindowTitle(QString::fromStdString(settings.device));
    // Has no parent at first; the scroll area takes ownership in setWidget below.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    QFormLayout* form = nullptr;
    auto group = [&](const std::string& title) {
        auto* box = new QGroupBox(QString::fromStdString(title), inner);
        form = new QFormLayout(box);
        column->addWidget(box);
    };
    for (const SaneOption& o : settings.options) {
        if (o.type == SANE_TYPE_GROUP) {
            group(o.title);
            // The empty entry keeps the indexes of widgets_ equal to those of the options, which
            // Apply relies on.
            widgets_.push_back(nullptr);
            continue;
        }
        // Options listed before the first group go into a box without a title.
        if (!form) group({});
        QWidget* w = MakeWidget(o, inner);
        widgets_.push_back(w);
        if (!w) continue;
        w->setObjectName(QString::fromStdString(o.name));
        w->setToolTip(QString::fromStdString(o.description));
        w->setEnabled(o.Settable());
        if (o.type == SANE_TYPE_BUTTON) {
            form->addRow(QString(), w);
        } else {
            QString title = QString::fromStdString(o.title.empty() ? o.name : o.title);
            // Lines have no suffix as the spin boxes do, so the unit of a number array goes into
            // the label, as in "Title (mm)".
            if (qobject_cast<QLineEdit*>(w) && o.type != SANE_TYPE_STRING && !UnitText(o.unit).isEmpty())
                title += " (" + UnitText(o.unit) + ")";
            auto* label = new QLabel(title, inner);
            label->setWordWrap(true);
            label->setBuddy(w);
            label->setEnabled(o.Settable());
            form->addRow(label, w);
        }
    }
    column->addStretch();
    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    // With no sideways scrolling the dialog has to be wide enough by itself, which is why the
    // width below counts the vertical scroll bar too.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(inner);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addWidget(buttons);
    // As wide as the options need (within reason); a long list scrolls.
    const int width = inner->sizeHint().width() + area->verticalScrollBar()->sizeHint().width() + 40;
    // The width is held between 500 and 720 and the height between 240 and 600. A form needing 430
    // plus 16 for the scroll bar and 40 of margin comes to 486 and gets 500.
    resize(std::clamp(width, 500, 720), std::clamp(inner->sizeHint().height() + 80, 240, 600));
}

// Gives the first match in option order. The names are the object names set by the constructor.
QWidget* TfrmScanSettings::OptionWidget(const std::string& name) const {
    for (QWidget* w : widgets_)
        if (w && w->objectName() == QString::fromStdString(name)) return w;
    return nullptr;
}

void TfrmScanSettings::Apply(SaneSettings& settings) const {
    // The second bound only guards against reading past a shorter list; it does not check that the
    // options are the same ones.
    for (size_t i = 0; i < widgets_.size() && i < settings.options.size(); ++i) {
        QWidget* w = widgets_[i];
        SaneOption& o = settings.options[i];
        // Options that cannot be set have disabled widgets and are passed over, as are groups.
        if (!w || !w->isEnabled()) continue;
        const QVariant shown = w->property(kShown);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            o.press = button->isChecked();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // A boolean gets as many values as the option counts, but at least one, so a count of
            // 0 still stores the choice.
            if (check->isChecked() != shown.toBool()) o.values.assign(std::max<size_t>(o.count, 1), check->isChecked());
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            const int at = box->currentIndex();
            // Nothing selected or the same entry as at first: the option stays as it was.
            if (at < 0 || at == shown.toInt()) continue;
            if (o.type == SANE_TYPE_STRING) o.text = o.strings[static_cast<size_t>(at)];
            else o.values = {o.words[static_cast<size_t>(at)]};
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            if (spin->value() != shown.toInt()) o.values = {static_cast<double>(spin->value())};
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) {
            if (real->value() != shown.toDouble()) o.values = {real->value()};
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (line->text() == shown.toString()) continue;
            // A line that ReadArray rejects is dropped without a message, and the option keeps its
            // former values.
            if (o.type == SANE_TYPE_STRING) o.text = line->text().toStdString();
            else if (const auto values = ReadArray(o, line->text())) o.values = *values;
        }
    }
}

// On Cancel the settings are left exactly as they came in, since nothing is written before Apply.
bool TfrmScanSettings::Edit(QWidget* owner, SaneSettings& settings) {
    TfrmScanSettings dialog(owner, settings);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(settings);
    return true;
}
