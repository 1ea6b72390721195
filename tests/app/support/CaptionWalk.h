#pragma once
// Walks the caption table over the windows that exist and reads back, from
// the widgets themselves, every text it sets. Window tests reuse it to find
// components left with the catalogue's not-found text.
#include <string>
#include <vector>

#include <QString>

class QObject;
class TfrmMain;
struct CaptionRow;

namespace apptest {

struct CaptionWalk {
    int read = 0;                        // texts read (a list counts each entry)
    std::vector<std::string> notFound;   // "window.component" of each not-found text
    std::vector<std::string> missing;    // rows whose component does not exist
};

// The texts a row set on its component, as the component shows them.
std::vector<QString> ReadCaptionTexts(QObject* window, QObject* component, const CaptionRow& row);

// Every row of every existing window; `onlyWindow` limits it to one window.
CaptionWalk WalkCaptions(TfrmMain& main, const std::string& onlyWindow = {});

}  // namespace apptest
