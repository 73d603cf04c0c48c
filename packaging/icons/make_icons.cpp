// varendo-make-icons writes the program's icon into a hicolor theme folder, at each size that
// the package installs: DIR/48x48/apps/varendo.png, 128x128 and 256x256. The picture is the
// logo's (demo/ornel.png) made square: the derrick above, the log track with its two curves
// below, on the same dark blue badge. The same run gives the same files byte for byte.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

const QColor badge_blue(0, 0, 139);
const QColor gamma_red(200, 20, 20);
const QColor resistivity_green(0, 128, 0);

// Drawn on a 256-unit square and scaled, so that every size shows the same picture. Lines are
// thicker than the logo's: at 48 px the logo's 2.5-unit braces would vanish.
QImage draw_icon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(badge_blue);
    painter.drawRoundedRect(QRectF(4, 4, 248, 248), 40, 40);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(20, 20, 216, 216), 28, 28);

    // The derrick on the left half: a tapering tower, X braces between its levels, a crown.
    const QPen steel(badge_blue, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen brace(badge_blue, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPointF apex(78, 50), left_foot(36, 212), right_foot(120, 212);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(steel);
    painter.drawLine(apex, left_foot);
    painter.drawLine(apex, right_foot);
    const double levels[] = {0.0, 0.3, 0.55, 0.78, 1.0};
    for (int i = 1; i < 5; ++i) {
        const QPointF upper_left = apex + levels[i - 1] * (left_foot - apex);
        const QPointF upper_right = apex + levels[i - 1] * (right_foot - apex);
        const QPointF lower_left = apex + levels[i] * (left_foot - apex);
        const QPointF lower_right = apex + levels[i] * (right_foot - apex);
        painter.setPen(steel);
        painter.drawLine(lower_left, lower_right);
        painter.setPen(brace);
        painter.drawLine(upper_left, lower_right);
        painter.drawLine(upper_right, lower_left);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge_blue);
    painter.drawRect(QRectF(66, 34, 24, 16));

    // The depth track on the right half, with a gamma ray and a resistivity read down it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(badge_blue, 7));
    painter.drawRect(QRectF(138, 40, 84, 176));
    QPainterPath gamma, resistivity;
    for (int y = 44; y <= 212; y += 2) {
        const double gx = 160 + 11 * std::sin(y / 14.0) + 5 * std::sin(y / 5.5);
        const double rx = 200 - 10 * std::sin(y / 14.0) - 4 * std::sin(y / 3.5);
        if (y == 44) {
            gamma.moveTo(gx, y);
            resistivity.moveTo(rx, y);
        } else {
            gamma.lineTo(gx, y);
            resistivity.lineTo(rx, y);
        }
    }
    painter.setPen(QPen(gamma_red, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(gamma);
    painter.setPen(QPen(resistivity_green, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(resistivity);
    painter.end();
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "Usage: varendo-make-icons HICOLOR_DIR\n";
        return 2;
    }
    try {
        for (int size : {48, 128, 256}) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const fs::path folder = fs::path(argv[1]) / name / "apps";
            fs::create_directories(folder);
            const fs::path file = folder / "varendo.png";
            if (!draw_icon(size).save(QString::fromStdString(file.string()), "PNG")) {
                throw std::runtime_error(file.string() + ": cannot be written");
            }
        }
        std::cout << "Icons written to " << argv[1] << '\n';
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
    return 0;
}
