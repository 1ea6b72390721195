#include "services/CatalogueLines.h"

bool CCatalogueLines::Next(std::string& line) {
    line.clear();
    bool any = false;
    bool cut = false;
    bool crPending = false;  // a CR seen at the cut point may still end the line
    int c;
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (crPending) {
            // the CR was not the last character of the line
            crPending = false;
            cut = true;
        }
        if (cut) continue;
        if (line.size() < kMaxLine) {
            line.push_back(static_cast<char>(c));
        } else if (c == '\r') {
            crPending = true;
        } else {
            cut = true;
        }
    }
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    return any;
}
