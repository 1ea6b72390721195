#pragma once
// The page records of a Qt printer in portrait and landscape.
#include <array>
#include <memory>

#include "poster/PosterLayout.h"

class QPrinter;
namespace ui {
class CPrinter;
}

namespace poster {

// Reads the printable size (mm and pixels), its offset on the paper and the
// resolution in portrait, then in landscape, into pages[0] and pages[1]; the
// printer is left in landscape. Each record is valid when none of its sizes is 0.
void ReadPageRecords(QPrinter& printer, bool pdf, std::array<s_PrinterPage, 2>& pages);

// The printer named by "cfg/settings.ini" [print] poster_printer when it is
// installed, otherwise the shared default (the PDF printer without any).
std::unique_ptr<ui::CPrinter> PosterPrinter();

}  // namespace poster
