#pragma once
// News window: the service's news page, shown at start-up when the site answers.
#include <cstdint>
#include <set>
#include <string>

#include <QTextBrowser>
#include <QTimer>

#include "app/common/FormBase.h"

class QGroupBox;
class QNetworkAccessManager;

// The news page in Qt's rich-text subset: no scripts, no local files; the
// page's http and https images come through Qt Network, links go to xdg-open.
class TNewsBrowser : public QTextBrowser {
public:
    explicit TNewsBrowser(QWidget* parent, QNetworkAccessManager& net);
    // Shows `html` with `base` for its relative addresses.
    void ShowPage(const QByteArray& html, const QUrl& base);
    static constexpr qint64 kImageLimit = 4 * 1024 * 1024;
    static constexpr int kMaxImages = 64;
    // Decoded pixels of one picture and of all the page's pictures (4 bytes
    // each); a picture past either is left out.
    static constexpr int64_t kImagePixels = int64_t{1} << 22;
    static constexpr int64_t kPagePixels = int64_t{1} << 24;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QNetworkAccessManager& net_;
    std::set<QString> asked_;
    int64_t pixelsShown_ = 0;  // of the pictures of this page
};

class TfrmInternetNews : public TForm {
public:
    static constexpr int kWidth = 800, kHeight = 650;
    static constexpr qint64 kPageLimit = 1024 * 1024;
    explicit TfrmInternetNews(QWidget* parent = nullptr);
    // Shown until the user closes it.
    int ShowModal() override;

    void FormCreate();
    void FormShow();
    void FormHide();
    void timerNewsTimer();

    // The news page under `site`.
    static std::string NewsAddress(const std::string& site, bool italian);

    QGroupBox* gbInternetNews = nullptr;
    TNewsBrowser* CppWebBrowser = nullptr;
    QTimer timerNews;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QNetworkAccessManager* net_ = nullptr;
};

// 1 when the service's site takes a connection within 3 s, else 0.
int InternetNewsAvailable();
