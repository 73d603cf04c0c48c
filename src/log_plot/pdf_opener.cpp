#include "pdf_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <utility>

#include "failure.h"

namespace {

// The desktop's default application for the file, started without waiting for it. On Linux
// and the BSDs xdg-open is asked directly (an argument list, no shell): QDesktopServices can
// do nothing under the offscreen platform of the headless command.
void open_with_desktop(const std::string& absolute_path) {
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

PdfOpener& current_opener() {
    static PdfOpener opener;
    return opener;
}

}  // namespace

void set_pdf_opener(PdfOpener opener) {
    current_opener() = std::move(opener);
}

void open_pdf(const std::string& absolute_path) {
    if (const PdfOpener& opener = current_opener()) {
        opener(absolute_path);
    } else {
        open_with_desktop(absolute_path);
    }
}
