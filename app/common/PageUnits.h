#pragma once
// Page sizes in a unit (inches, cm, mm, pixels), converted through whole
// pixels; the paper standards; the keys a size edit takes. The new project
// dialog and the design panel both size pages with these.
#include <array>
#include <string>

class QKeyEvent;
class QObject;
class QString;

struct PageUnits {
    enum Unit { unitInch = 0, unitCm = 1, unitMm = 2, unitPixel = 3 };

    struct s_PaperFeatures {
        std::string name;
        int unit = unitMm;
        int width = 0;
        int height = 0;
    };

    // A size converted between units at a resolution (below 1: nothing but pixels converts, to 0).
    static double ConvertUnitAt(double value, int fromUnit, int toUnit, int dpi);
    // "%d" of the truncated value for pixels, "%.2f" for the other units.
    static std::string FormatUnitValue(double value, int unit);
    // The leading decimal number of a text ('.' separating), 0 when there is none.
    static double ReadNumber(const QString& text);
    // The eight paper standards, in millimetres.
    static const std::array<s_PaperFeatures, 8>& StandardPapers();
    // Keys of a size edit: digits, '.', ',' (typed as '.'), Tab and Backspace; true drops the key.
    static bool editKeyPress(QObject* edit, QKeyEvent* key);
};
