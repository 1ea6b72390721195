#pragma once
// The poster program's debug window: the printer's metrics and the layout as
// caption : value lines.
#include <string>

#include <QDialog>

#include "poster/PosterLayout.h"

class QGroupBox;
class QPlainTextEdit;

namespace poster {

class CLanguage;

class TfrmDebug : public QDialog {
public:
    explicit TfrmDebug(QWidget* parent = nullptr);

    QGroupBox* gbDebug;
    QPlainTextEdit* memoDebug;

    static std::string FormatLine(const std::string& caption, const std::string& value);
    // The portrait record's lines (texts 1000 to 1008), then the separator.
    void ShowPrinterPage(const CLanguage& texts, const s_PrinterPage& page);
    // Poster and fitted size (1101 to 1104), the grid and sheet size (1201 to 1204), each with its separator.
    void ShowLayout(const CLanguage& texts, const Size2& posterSize, const Size2& fittedSize, const Layout& layout);

private:
    void Add(const std::string& line);
};

}  // namespace poster
