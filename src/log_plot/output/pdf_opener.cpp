// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "failure.h"
#include "spawn_child.h"

namespace log_plot {

// The desktop's default application for the file, started without waiting for it (the plot ends
// soon after, and its child is then the system's to collect). On Linux and the BSDs xdg-open is
// asked directly (an argument list, no shell): QDesktopServices can do nothing under the
// offscreen platform of the headless command.
void open_in_desktop_viewer(const std::string& absolute_path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    sys::SpawnRequest request;
    request.argv = {"xdg-open", absolute_path};
    request.search_path = true;
    const bool started = sys::spawn(request) > 0;
#else
    const bool started =
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(absolute_path)));
#endif
    if (!started) {
        throw Failure("can't open " + absolute_path + " in the desktop's PDF viewer");
    }
}

}  // namespace log_plot
