/*
 * Wraps one QPrinter, either a system printer or a PDF writer, and runs print jobs on it. The PDF
 * page comes from two settings that ParsePdfPage checks and MakePdf applies. A caller makes a
 * CPrinter, may run Setup or PrintPages, then calls Begin, paints on the painter and calls End.
 * The dialogs work on the same QPrinter and can change it, so IsPdf and the page sizes are read
 * from it afresh on each call.
 */
#include "ui/Printer.h"

#include <charconv>

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/Settings.h"

namespace ui {
namespace {

constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;

// Compares the name with the key of each page size Qt knows, ignoring case, so "a4" finds A4.
// Custom is skipped because it stands for no fixed size.
std::optional<QPageSize::PageSizeId> PaperNamed(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (size == QPageSize::Custom) continue;
        if (QPageSize::key(size).compare(wanted, Qt::CaseInsensitive) == 0) return size;
    }
    return std::nullopt;
}

}  // namespace

PdfPage ParsePdfPage(std::string_view paper, std::string_view dpi) {
    PdfPage page;
    if (const auto size = PaperNamed(paper)) page.paper = QPageSize(*size);
    int value = 0;
    const auto [end, ec] = std::from_chars(dpi.data(), dpi.data() + dpi.size(), value);
    // The whole text must be a number from 72 to 2400. "600" is taken; "600dpi" leaves characters
    // unread and "50" is too small, so both keep 300.
    if (ec == std::errc() && end == dpi.data() + dpi.size() && value >= kMinDpi && value <= kMaxDpi)
        page.dpi = value;
    return page;
}

PdfPage PdfPageFromSettings() { return ParsePdfPage(Setting("print", "pdf_paper"), Setting("print", "pdf_dpi")); }

CPrinter::CPrinter(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

CPrinter::CPrinter() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // With no default set a printer may still be installed, so the first one listed is tried
        // before the PDF printer.
        const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
        if (!installed.isEmpty()) info = installed.front();
    }
    if (info.isNull()) {
        printer_ = MakePdf(PdfPageFromSettings());
        standIn_ = true;
    } else {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
}

CPrinter::~CPrinter() = default;

std::unique_ptr<CPrinter> CPrinter::Pdf(const PdfPage& page) {
    // The constructor that takes a printer is private, so std::make_unique could not call it.
    return std::unique_ptr<CPrinter>(new CPrinter(MakePdf(page)));
}

std::unique_ptr<CPrinter> CPrinter::Named(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (name.empty() || info.isNull()) return nullptr;
    return std::unique_ptr<CPrinter>(new CPrinter(std::make_unique<QPrinter>(info, QPrinter::HighResolution)));
}

std::unique_ptr<QPrinter> CPrinter::MakePdf(const PdfPage& page) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(page.dpi);
    // A file has no unprintable border: the whole sheet is the printable area.
    printer->setPageLayout(QPageLayout(page.paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return printer;
}

bool CPrinter::IsPdf() const { return printer_->outputFormat() == QPrinter::PdfFormat; }

// From millimetres, rounded: the layout's own pixel rectangle starts from whole
// points and loses a pixel on A4 at 300 dpi.
int CPrinter::PageWidth() const {
    // Millimetres become inches, then pixels: A4 without margins at 300 dpi gives 210 / 25.4 * 300
    // = 2480.3, so 2480.
    return qRound(printer_->pageLayout().paintRect(QPageLayout::Millimeter).width() / 25.4 * printer_->resolution());
}

int CPrinter::PageHeight() const {
    return qRound(printer_->pageLayout().paintRect(QPageLayout::Millimeter).height() / 25.4 * printer_->resolution());
}

bool CPrinter::Setup(QWidget* owner) {
    const bool pdf = IsPdf();
    const bool confirmed = Dialogs().PrinterSetup(owner, *printer_);
    // A print dialog confirmed on the PDF printer without a printer to choose
    // leaves a system printer of no name: the file stays the output.
    if (pdf && printer_->outputFormat() != QPrinter::PdfFormat && printer_->printerName().isEmpty())
        printer_->setOutputFormat(QPrinter::PdfFormat);
    return confirmed;
}

std::optional<std::pair<int, int>> CPrinter::PrintPages(QWidget* owner, int from, int to) {
    return Dialogs().PrintPages(owner, *printer_, from, to);
}

CPrinter::Job CPrinter::Begin(QPainter& painter, QWidget* owner) {
    // Switching the format here makes the IsPdf test below true, so this printer also asks for a
    // file. The switch outlasts the job.
    if (!IsPdf() && (printer_->printerName().isEmpty() || !printer_->isValid())) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(PdfPageFromSettings().dpi);
    }
    if (IsPdf()) {
        int index = 1;
        const auto path = Dialogs().SaveFile(owner, platform::ProgramFolder().string(), "print.pdf",
                                             {{"PDF", "*.pdf"}}, &index);
        if (!path) return Job::Cancelled;
        // The name must be set before painter.begin, which starts the output.
        printer_->setOutputFileName(QString::fromStdString(*path));
    }
    return painter.begin(printer_.get()) ? Job::Begun : Job::Failed;
}

// Ending the painter finishes the output, so the printer's state is read only afterwards.
bool CPrinter::End(QPainter& painter) { return painter.end() && printer_->printerState() != QPrinter::Error; }

}  // namespace ui
