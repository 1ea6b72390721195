#pragma once
// Update check: one request to the service at start-up, the answer in three
// hidden items of the main menu bar and in this small window.
#include <string>

#include "app/common/FormBase.h"

class QAction;
class QGroupBox;
class QLabel;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;

class TfrmUpdate : public TForm {
public:
    static constexpr int kWidth = 592, kHeight = 209;
    static constexpr qint64 kReplyLimit = 64 * 1024;
    explicit TfrmUpdate(QWidget* parent = nullptr);
    ~TfrmUpdate() override;

    // 1 when the request was sent; 0 without a site, when the site does not
    // answer, or on an exception.
    int RequestUpdateInfo();
    // A loaded reply: shown in the memo, and read while a request is pending.
    void CppWebRegDocumentComplete(const std::string& reply);
    // 1 for a valid reply (fills the reply state), else 0.
    int ParseReply(const std::string& reply);
    // 1 when the download page (http or https only) went to xdg-open.
    int OpenDownloadPage();
    void FormCreate();
    void butUpdateClick();
    void butDettagliClick();

    // The value after the first `tag` up to the next '[' or the end, trimmed;
    // "<->" when the tag is missing or ends the text.
    static std::string TagValue(const std::string& reply, const std::string& tag);
    // MD5 of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string DigestOf(const std::string& text);
    static std::string DigestHex(const unsigned char digest[16]);

    // The installation id: the `id` setting, else the MD5 of "mireloart1" and
    // /etc/machine-id ("0" without that file).
    static std::string InstallationId();
    // The request code and the code a valid reply carries.
    static std::string RequestCode();
    static std::string ExpectedCode(const std::string& id);
    // The request address under `site`.
    static std::string RequestAddress(const std::string& site, const std::string& id, bool italian);

    // The reply state.
    struct Reply {
        bool update = false;
        std::string updateText, updatePage;
        bool useFullPage = false;
        std::string fullUpdatePage, downloadPage;
        bool newVersion = false;
        std::string newVersionName, newVersionPage;
        bool promo = false, promoForThis = false;
        std::string promoPage;
    };
    const Reply& State() const { return reply_; }
    // The not-connected text of the memo in the catalogue's language, until a reply replaces it.
    void ApplyLanguage();
    bool RequestPending() const { return pending_; }
    // A request that takes longer in all is cut off.
    int requestTimeoutMs = 10000;

    QGroupBox* gbCppWeb = nullptr;
    QGroupBox* gbUpdater = nullptr;
    QLabel* imgUpdater = nullptr;
    QLabel* lblUpdate = nullptr;
    QPushButton* butUpdate = nullptr;
    QPushButton* butDettagli = nullptr;
    QPlainTextEdit* memoDetail = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A hidden item of the main window's menu bar, found by its name; null without one.
    QAction* MenuItem(const char* name) const;

    Reply reply_;
    bool pending_ = false;
    bool replied_ = false;  // the memo holds a reply, no longer the not-connected text
    QNetworkAccessManager* net_ = nullptr;
};
