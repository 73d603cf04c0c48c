// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's own JPEG encoder against Qt's JPEG writer, which it stands in for byte for byte.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "jpeg_encoder.h"

using namespace log_plot;

namespace {

// Edges, antialiased strokes and flat areas, so that every part of the encoder has work; odd
// sizes leave part of a block or a chroma sample at the right and bottom edges.
QImage drawing(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 40), 2.7));
    for (int i = 0; i < 12; ++i) {
        painter.drawLine(QPointF(0, i * 7.3), QPointF(width, height - i * 5.1));
    }
    painter.fillRect(QRectF(width * 0.2, height * 0.3, width * 0.4, height * 0.2),
                     QColor(30, 90, 200));
    painter.end();
    return image;
}

QByteArray qt_jpeg(QImage image, int quality, int dpi) {
    const int dots_per_metre = static_cast<int>(dpi / 0.0254);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

TEST(JpegEncoder, GivesQtsBytes) {
    struct Case {
        int width, height, quality, dpi;
    };
    for (const Case c : {Case{2400, 1600, 92, 200}, Case{37, 21, 92, 200}, Case{1, 1, 92, 200},
                         Case{64, 48, 50, 96}, Case{17, 90, 100, 300}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", quality " << c.quality
                                        << ", " << c.dpi << " dpi");
        const QImage image = drawing(c.width, c.height);
        std::string error;
        const QByteArray ours = encode_jpeg(image, c.quality, c.dpi, error);
        EXPECT_EQ(error, "");
        ASSERT_FALSE(ours.isEmpty());
        EXPECT_TRUE(ours == qt_jpeg(image, c.quality, c.dpi));
    }
}

// Pixels of another layout go to Qt's writer: the encoder reads RGB32 words only.
// The halves encoded side by side make the JPEG that libjpeg makes with one restart interval a
// half, which decodes to the pixels of the plain encoding; other sizes are encoded plainly.
TEST(JpegEncoder, HalvesSideBySideAreOneJpegOfTheSamePixels) {
    struct Case {
        int width, height;
        unsigned int interval;  // MCUs of 16 x 16 in a half; 0 where the halves can't be split
    };
    for (const Case c : {Case{2400, 1600, 150 * 50}, Case{37, 64, 3 * 2}, Case{40, 32, 3},
                         Case{64, 48, 0}, Case{16, 16, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QImage image = drawing(c.width, c.height);
        std::string error;
        const QByteArray halves = encode_jpeg_in_halves(image, 92, 200, error);
        EXPECT_EQ(error, "");
        if (c.interval == 0) {
            EXPECT_TRUE(halves == encode_jpeg(image, 92, 200, error));
            continue;
        }
        EXPECT_TRUE(halves == encode_jpeg_with_restarts(image, 92, 200, c.interval, error));
        const QImage plain = QImage::fromData(encode_jpeg(image, 92, 200, error), "JPG")
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage decoded =
            QImage::fromData(halves, "JPG").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(plain.isNull());
        EXPECT_TRUE(decoded == plain);
    }
}

TEST(JpegEncoder, LeavesOtherFormatsToTheCaller) {
    for (const QImage::Format format :
         {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Grayscale8}) {
        std::string error;
        EXPECT_TRUE(encode_jpeg(drawing(40, 30).convertToFormat(format), 92, 200, error).isEmpty());
        EXPECT_EQ(error, "");
    }
    std::string error;
    EXPECT_TRUE(encode_jpeg(QImage(), 92, 200, error).isEmpty());
}

}  // namespace
