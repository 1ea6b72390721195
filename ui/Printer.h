#pragma once
// The printer both programs print on: the system's default printer (CUPS, through
// Qt's print support) or, with no printer installed, Qt's PDF printer, which asks
// for its output file through the save dialog when a job begins.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QPageSize>

class QPainter;
class QPrinter;
class QWidget;

namespace ui {

// The PDF printer's page: A4 portrait at 300 dpi unless "cfg/settings.ini"
// [print] `pdf_paper` (a paper name: "A4", "Letter", "A3", ...) and `pdf_dpi` say otherwise.
struct PdfPage {
    QPageSize paper = QPageSize(QPageSize::A4);
    int dpi = 300;
};
// The page from the two setting values; an unknown or empty value keeps its default.
PdfPage ParsePdfPage(std::string_view paper, std::string_view dpi);
PdfPage PdfPageFromSettings();

class CPrinter {
public:
    enum class Job { Begun, Cancelled, Failed };

    // The default printer, or the PDF printer of the settings when none is installed.
    CPrinter();
    ~CPrinter();
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;
    // Always the PDF printer, on the given page.
    static std::unique_ptr<CPrinter> Pdf(const PdfPage& page);
    // The installed printer of that name; null when none has it.
    static std::unique_ptr<CPrinter> Named(const std::string& name);

    QPrinter& Printer() { return *printer_; }
    bool IsPdf() const;
    // The PDF printer stands in because no printer is installed.
    bool StandsInForNone() const { return standIn_; }
    // The printable area in printer pixels.
    int PageWidth() const;
    int PageHeight() const;

    // The printer set-up dialog through the dialogs interface; false when cancelled.
    bool Setup(QWidget* owner);
    // The print dialog with pages from..to: the range chosen, or none when cancelled.
    std::optional<std::pair<int, int>> PrintPages(QWidget* owner, int from, int to);

    // Begins a job on `painter`. The PDF printer first asks for its file (Cancelled
    // when the user declines); Failed when the printer or the file refuses. A system
    // printer that is no longer valid (none chosen in a dialog that listed none)
    // gives way to the PDF printer.
    Job Begin(QPainter& painter, QWidget* owner);
    // Ends the job; false when the printer reports a failure.
    bool End(QPainter& painter);

private:
    explicit CPrinter(std::unique_ptr<QPrinter> printer);
    static std::unique_ptr<QPrinter> MakePdf(const PdfPage& page);
    std::unique_ptr<QPrinter> printer_;
    bool standIn_ = false;
};

}  // namespace ui
