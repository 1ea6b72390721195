#pragma once
// Scanner client of the main window.
class QWidget;

class TMainTwain {
public:
    explicit TMainTwain(QWidget* window) : window_(window) {}
    // Lets the scanner see every event of the queue; answers 1 when it used it.
    int FilterMessage(void* /*event*/) { return 0; }

private:
    QWidget* window_;
};
