// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's two files. Each is made in memory and then written whole (whole_file.h): the
// plotting library writes through a QFile of its own and doesn't look at how the writes went, so
// a full disk would leave a cut PDF that it reports as saved.
#include <qcustomplot.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "band_thread.h"
#include "drawing_threads.h"
#include "failure.h"
#include "figure_image.h"
#include "figure_plot.h"
#include "jpeg_encoder.h"
#include "log_figure.h"
#include "pdf_compression.h"
#include "phase_times.h"
#include "whole_file.h"

namespace log_plot {

namespace {

constexpr double jpeg_pixels_per_pt = jpeg_dpi / 72.0;  // 2400 / 864
constexpr int jpeg_quality = 92;

std::string_view bytes_of(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Leaves out the white background that toPainter fills a FigurePlot's viewport with, for the
// life of this object: the image is filled white before it is drawn on.
class WhiteBackgroundFilled {
  public:
    explicit WhiteBackgroundFilled(QCustomPlot& figure) {
        auto* plot = dynamic_cast<FigurePlot*>(&figure);
        if (plot == nullptr || plot->background_brush() != QBrush(Qt::white)) return;
        plot_ = plot;
        plot_->setBackground(QBrush(Qt::NoBrush));
    }
    ~WhiteBackgroundFilled() {
        if (plot_ != nullptr) plot_->setBackground(QBrush(Qt::white));
    }
    WhiteBackgroundFilled(const WhiteBackgroundFilled&) = delete;
    WhiteBackgroundFilled& operator=(const WhiteBackgroundFilled&) = delete;

  private:
    FigurePlot* plot_ = nullptr;
};

// Painted as QCustomPlot's toPixmap paints (straight into one image of the output size, the
// widget's own paint buffers out of it: the background, then the figure scaled with pens that
// scale too), into the process's image buffer.
QImage jpeg_image(QCustomPlot& figure, const std::string& path, bool lines_on_two_threads) {
    ready_drawing_threads(path);
    QImage image = figure_image(qRound(figure_width_pt * jpeg_pixels_per_pt),
                                qRound(figure_height_pt * jpeg_pixels_per_pt));
    if (image.isNull()) throw Failure(path + ": can't be written: the figure can't be drawn");
    // The figure's background, painted here once, so that no pixel of an earlier figure in the
    // reused buffer can outlive a rounding at the image's edges; toPainter would fill it again.
    image.fill(Qt::white);
    const WhiteBackgroundFilled filled(figure);
    std::optional<BandThread> band_thread;
    std::optional<BandThreadLent> lent;
    if (lines_on_two_threads) lent.emplace(figure, band_thread.emplace());
    QCPPainter painter;
    if (!painter.begin(&image)) {
        throw Failure(path + ": can't be written: the figure can't be drawn");
    }
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.scale(jpeg_pixels_per_pt, jpeg_pixels_per_pt);
    figure.toPainter(&painter, figure_width_pt, figure_height_pt);
    painter.end();
    const int dots_per_metre = static_cast<int>(jpeg_dpi / 0.0254);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image;
}

// Touches the image and the encoder only, never the figure: this runs beside the PDF's drawing.
// The painted image is RGB32 on every raster platform; another format goes through Qt's writer,
// which gives the same bytes in more time.
QByteArray jpeg_encoded(const QImage& image, const std::string& path) {
    std::string error;
    QByteArray bytes = encode_jpeg_in_halves(image, jpeg_quality, jpeg_dpi, error);
    if (!error.empty()) throw Failure(path + ": can't be written: " + error);
    if (!bytes.isEmpty()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(jpeg_quality);
    if (!writer.write(image)) {
        throw Failure(path + ": can't be written: " + writer.errorString().toStdString());
    }
    return bytes;
}

// One page of the figure's size in points, drawn as vectors as QCustomPlot's own PDF export
// draws it, at the resolution of its printer (the screen's), so that the same cosmetic pens give
// the same lines.
QByteArray pdf_bytes(QCustomPlot& figure, const std::string& path) {
    const PdfCompression compression;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(figure.property(pdf_creator_property).toString());
        if (const QVariant title = figure.property(pdf_title_property); title.isValid())
            writer.setTitle(title.toString());
        writer.setResolution(figure.logicalDpiX());
        QPageLayout layout(QPageSize(QSizeF(figure_width_pt, figure_height_pt), QPageSize::Point,
                                     QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        QCPPainter painter;
        if (!painter.begin(&writer)) {
            throw Failure(path + ": can't be written: the PDF can't be started");
        }
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.setWindow(QRect(0, 0, figure_width_pt, figure_height_pt));
        figure.toPainter(&painter, figure_width_pt, figure_height_pt);
        painter.end();
    }
    // The PDF engine reports nothing of its own: a document that doesn't end as one is no PDF.
    if (!bytes.trimmed().endsWith("%%EOF")) {
        throw Failure(path + ": can't be written: the PDF came out incomplete");
    }
    return bytes;
}

// The caller's work beside the drawing, on a thread of its own, waited for as this goes, also
// when the drawing fails. Where no thread can be started, it is done at once.
class BesideDrawing {
  public:
    explicit BesideDrawing(const std::function<void()>& work) {
        if (!work) return;
        try {
            thread_ = std::thread(work);
        } catch (const std::system_error&) {
            work();
        }
    }
    ~BesideDrawing() {
        if (thread_.joinable()) thread_.join();
    }
    BesideDrawing(const BesideDrawing&) = delete;
    BesideDrawing& operator=(const BesideDrawing&) = delete;

  private:
    std::thread thread_;
};

// Both files' bytes, the JPEG encoded on a second thread while the PDF is drawn here: the figure
// itself is drawn on this thread only (QCustomPlot keeps state of its own while it draws). Where
// no thread can be started, the encoding waits for get() instead of failing the plot.
std::pair<QByteArray, QByteArray> drawn_here(QCustomPlot& figure, const std::string& jpeg_path,
                                             const std::string& pdf_path,
                                             bool lines_on_two_threads) {
    std::future<QByteArray> jpeg = std::async(
        std::launch::async | std::launch::deferred,
        [image = jpeg_image(figure, jpeg_path, lines_on_two_threads), &jpeg_path]() mutable {
            QByteArray bytes = jpeg_encoded(image, jpeg_path);
            image = QImage();  // its pages go back to the system on this thread too
            return bytes;
        });
    phase_times::mark("JPEG drawn");
    QByteArray pdf;
    std::exception_ptr pdf_failure;
    try {
        pdf = pdf_bytes(figure, pdf_path);
    } catch (...) {
        pdf_failure = std::current_exception();
    }
    phase_times::mark("PDF drawn and written in memory");
    QByteArray jpg = jpeg.get();
    phase_times::mark("JPEG encoded, waited for");
    if (pdf_failure) std::rethrow_exception(pdf_failure);
    return {std::move(jpg), std::move(pdf)};
}

}  // namespace

void write_jpeg(QCustomPlot& figure, const std::string& path) {
    write_whole_file(path, bytes_of(jpeg_encoded(jpeg_image(figure, path, true), path)));
}

// The files are written in the order of write_jpeg then write_pdf, and a failure of the JPEG
// comes first, so that a failure leaves the same files as writing one after the other would.
void write_jpeg_and_pdf(QCustomPlot& figure, const std::string& jpeg_path,
                        const std::string& pdf_path, const std::function<void()>& beside_drawing,
                        bool lines_on_two_threads) {
    const BesideDrawing beside(beside_drawing);
    const auto [jpg, pdf] = drawn_here(figure, jpeg_path, pdf_path, lines_on_two_threads);
    write_whole_file(jpeg_path, bytes_of(jpg));
    write_whole_file(pdf_path, bytes_of(pdf));
    phase_times::mark("files written");
}

void write_pdf(QCustomPlot& figure, const std::string& path) {
    write_whole_file(path, bytes_of(pdf_bytes(figure, path)));
}

}  // namespace log_plot
