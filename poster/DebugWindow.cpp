/*
 * Builds a dialog around one text box and writes the printer's and the layout's figures into it,
 * one line each. Captions come from the language catalogue by consecutive ids, and every block
 * ends with a line of dashes. Both Show methods append, so whoever wants a fresh report clears
 * memoDebug first.
 */
#include "poster/DebugWindow.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "poster/Language.h"

namespace poster {
namespace {

const std::string kSeparator(30, '-');

}  // namespace

TfrmDebug::TfrmDebug(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDebug");
    setWindowTitle("Debug");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(741, 497);
    auto* layout = new QVBoxLayout(this);
    gbDebug = new QGroupBox("| |", this);
    gbDebug->setObjectName("gbDebug");
    layout->addWidget(gbDebug);
    auto* inner = new QVBoxLayout(gbDebug);
    memoDebug = new QPlainTextEdit(gbDebug);
    memoDebug->setObjectName("memoDebug");
    // One figure stays on one line however long its caption is; the scroll bars reach the rest.
    memoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inner->addWidget(memoDebug);
}

std::string TfrmDebug::FormatLine(const std::string& caption, const std::string& value) {
    return caption + " : " + value;
}

void TfrmDebug::Add(const std::string& line) { memoDebug->appendPlainText(QString::fromStdString(line)); }

void TfrmDebug::ShowPrinterPage(const CLanguage& texts, const s_PrinterPage& page) {
    Add(FormatLine(texts.GetString(1000), page.printerName));
    // The order here is tied to the text ids: paperWidth takes caption 1001 and offsetY takes
    // 1008. A value inserted in the middle would shift the captions after it.
    const int values[] = {page.paperWidth, page.paperHeight, page.resolutionWidth, page.resolutionHeight,
                          page.dpiX,       page.dpiY,        page.offsetX,         page.offsetY};
    for (int i = 0; i < 8; ++i) Add(FormatLine(texts.GetString(1001 + i), std::to_string(values[i])));
    Add(kSeparator);
}

void TfrmDebug::ShowLayout(const CLanguage& texts, const Size2& posterSize, const Size2& fittedSize,
                           const Layout& layout) {
    // Entry i takes caption 1101 + i, so the fitted height is 1104.
    const int sizes[] = {posterSize.width, posterSize.height, fittedSize.width, fittedSize.height};
    for (int i = 0; i < 4; ++i) Add(FormatLine(texts.GetString(1101 + i), std::to_string(sizes[i])));
    Add(kSeparator);
    const int grid[] = {layout.columns, layout.rows, layout.sheetWidth, layout.sheetHeight};
    for (int i = 0; i < 4; ++i) Add(FormatLine(texts.GetString(1201 + i), std::to_string(grid[i])));
    Add(kSeparator);
}

}  // namespace poster
