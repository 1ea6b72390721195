/*
 * Converts page sizes between units by rounding to whole pixels on the way, and handles the text
 * of a size edit. editKeyPress limits what can be typed, ReadNumber turns the text into a number,
 * and FormatUnitValue writes a number back as text. No state is kept between calls; the paper
 * table is constant and built once, on first use.
 */
#include "app/common/PageUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>

const std::array<PageUnits::s_PaperFeatures, 8>& PageUnits::StandardPapers() {
    static const std::array<s_PaperFeatures, 8> standards = {{{"A3", unitMm, 297, 420}, {"A4", unitMm, 210, 297},
                                                              {"A5", unitMm, 148, 210}, {"A6", unitMm, 105, 148},
                                                              {"B4", unitMm, 250, 353}, {"B5", unitMm, 176, 250},
                                                              {"B6", unitMm, 125, 176},
                                                              {"Japanese Postcard", unitMm, 100, 148}}};
    return standards;
}

double PageUnits::ConvertUnitAt(double value, int fromUnit, int toUnit, int dpi) {
    // Into whole pixels first, in the wide precision the sizes were always computed in.
    long double px;
    switch (fromUnit) {
    case unitInch: px = static_cast<long double>(value) * dpi; break;
    case unitCm: px = static_cast<long double>(value) * 0.3937007874015748L * dpi; break;
    case unitMm: px = static_cast<long double>(value) * 0.03937007874015748L * dpi; break;
    default: px = value; break;
    }
    // Rounding here makes a round trip inexact: 210 mm at 300 dpi is 2480.31 pixels, kept as 2480,
    // which converts back to 209.97 mm.
    px = std::floor(px + 0.5L);
    // Pixels, and any unknown target unit, leave before the resolution check, so they need no
    // valid dpi.
    if (toUnit < unitInch || toUnit >= unitPixel) return static_cast<double>(px);
    if (dpi < 1) return 0;
    switch (toUnit) {
    case unitInch: return static_cast<double>(px / dpi);
    case unitCm: return static_cast<double>(px / dpi * 2.54L);
    default: return static_cast<double>(px / dpi * 25.4L);
    }
}

std::string PageUnits::FormatUnitValue(double value, int unit) {
    char text[64];
    if (unit == unitPixel) {
        // Casting a double outside int's range is undefined, so the value is clamped first; NaN
        // would slip through the clamp and is made 0.
        const double v = std::clamp(std::isnan(value) ? 0.0 : value, -2147483648.0, 2147483647.0);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    } else {
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    return text;
}

double PageUnits::ReadNumber(const QString& text) {
    // Digits, then at most one '.' and its digits; anything else ends the number.
    std::string number;
    bool point = false;
    for (QChar c : text) {
        if (c >= '0' && c <= '9') number += static_cast<char>(c.unicode());
        else if (c == '.' && !point) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    // "12.5.3" reads as 12.5 and ".5" as 0.5, while "-3" gives 0 because the sign already ends the
    // number.
    if (number.empty() || number == ".") return 0;
    return std::strtod(number.c_str(), nullptr);
}

bool PageUnits::editKeyPress(QObject* edit, QKeyEvent* key) {
    const QString text = key->text();
    // Keys without a character (arrows, Delete), control characters (Tab,
    // Backspace, Return, Esc) and the shortcuts (the clipboard's) pass.
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    if (text.isEmpty() || text[0] < QChar(0x20) || text[0] == QChar(0x7F)) return false;
    const QChar c = text[0];
    if (text.size() == 1 && ((c >= '0' && c <= '9') || c == '.')) return false;
    if (text.size() == 1 && c == ',') {
        // The comma itself is dropped below; this replacement period goes to the same edit at once
        // and, if it is filtered here again, passes the test for digits and '.'.
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QStringLiteral("."));
        QCoreApplication::sendEvent(edit, &point);
    }
    return true;
}
