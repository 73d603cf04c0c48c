// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's PDF drawn in a copy of this process (fork) while this one draws the JPEG: the
// figure can't be drawn on two threads at once (QCustomPlot and Qt's font engines keep state of
// their own while they draw), but a copy has all of it to itself. Only a program that plots once
// asks for it (PlotContext::pdf_in_second_process): in a batch every core already draws.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PdfProcess {
  public:
    // Starts the copy, which runs `draw` and hands back what it returns, when this process runs
    // one thread only (a copy of a process with several threads could find a lock held for
    // ever). Returns nullptr when no copy was started, after a note of why among the phase
    // times: the caller draws the PDF itself.
    static std::unique_ptr<PdfProcess> start(const std::function<QByteArray()>& draw);

    // Waits for the copy, `deadline` at most (then it is ended). Its PDF, or nothing when it
    // failed in any way or took too long (its failure is not reported: the caller draws the PDF
    // itself, and so meets the failure with its message).
    std::optional<QByteArray> pdf(std::chrono::milliseconds deadline = kPdfDeadline);

    static constexpr std::chrono::milliseconds kPdfDeadline{30000};

    // A copy still running is stopped.
    ~PdfProcess();
    PdfProcess(const PdfProcess&) = delete;
    PdfProcess& operator=(const PdfProcess&) = delete;

  private:
    PdfProcess(pid_t pid, int bytes_fd) : pid_(pid), bytes_fd_(bytes_fd) {}
    // Waits for the copy to end (it is then gone); true when it ended with status 0.
    bool ended_well();
    // The same, `deadline` at most; a copy still running then is ended, and the answer is false.
    bool ended_in(std::chrono::milliseconds deadline);

    pid_t pid_;
    int bytes_fd_;  // an anonymous file (memfd) that the copy writes the PDF into
};
