#pragma once
// The main window's scanner client: each scanned image is saved as
// "share/scanner.bmp" and opened as a new document. Before a scan the
// scanner's settings dialog comes up; the image is read while the window goes
// on, and Esc or the window's close stops the scan.
#include "services/Twain.h"

class QEvent;
class QObject;
class TfrmMain;

class TMainTwain : public CTwain {
public:
    // Loads SANE's source manager at once; the source choice asks through the window's dialogs.
    explicit TMainTwain(TfrmMain* window);
    // With another source manager (tests).
    TMainTwain(TfrmMain* window, TwainLoader loader);

    // What the source is handed for each event: the event and the object it goes to.
    struct Message {
        QObject* target;
        QEvent* event;
    };
    // Every event of the program passes here (FilterMessage with a Message).
    void FilterEvent(QObject* target, QEvent* event);

    void ReceiveImage(const TW_BLOCK& dib, const TW_IMAGEINFO& info) override;
    // Colour-table entries before the rows: 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
    static int PaletteSize(const TW_IMAGEINFO& info);
};
