// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "failure.h"

// The desktop's default application for the file, started without waiting for it. On Linux and
// the BSDs xdg-open is asked directly (an argument list, no shell): QDesktopServices can do
// nothing under the offscreen platform of the headless command.
void open_in_desktop_viewer(const std::string& absolute_path) {
    const QString path = QString::fromStdString(absolute_path);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const bool started = QProcess::startDetached(QStringLiteral("xdg-open"), {path});
#else
    const bool started = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
    if (!started) {
        throw Failure("can't open " + absolute_path + " in the desktop's PDF viewer");
    }
}
