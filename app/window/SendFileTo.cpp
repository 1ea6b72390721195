/*
 * Builds the xdg-email arguments for one file, with the subject read as UTF-8 and the path in the
 * file system's encoding.
 */
#include "app/window/SendFileTo.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

bool CSendFileTo::MailFile(const std::string& path, const std::string& subject) {
    if (path.empty()) return false;
    const QStringList arguments{"--utf8", "--subject", QString::fromUtf8(subject.c_str()), "--attach",
                                QFile::decodeName(path.c_str())};
    return QProcess::startDetached("xdg-email", arguments);
}
