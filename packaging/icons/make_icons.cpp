// SPDX-License-Identifier: GPL-3.0-or-later
// varendo-make-icons writes the program's icon into a hicolor theme folder, at each size that
// the package installs: DIR/16x16/apps/varendo.png up to 256x256, and the same picture drawn as
// DIR/scalable/apps/varendo.svg. The picture is the logo's (demo/ornel.png) made square: the
// derrick above, the log track with its two curves below, on the same dark blue badge. The same
// run gives the same files byte for byte.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds one set of shapes in memory, then renders it twice: through QPainter into a bitmap for
// each PNG size, and as text for the SVG. The two renderers don't share drawing code, only the
// shapes, their widths and these colours, so a change to the order of elements or to the two badge
// rectangles has to be made in both. main makes the shapes once, passes them to both renderers and
// turns a failed write into the exit status.
const QColor badge_blue(0, 0, 139);
const QColor gamma_red(200, 20, 20);
const QColor resistivity_green(0, 128, 0);

// The picture on a 256-unit square, once, for both the PNGs and the SVG. Lines are thicker than
// the logo's: at 48 px the logo's 2.5-unit braces would vanish.
struct Stroke {
    QPointF from, to;
    double width;
};

// Both renderers draw the derrick, the crown, the track and the curves in that order, and later
// elements cover earlier ones.
struct Design {
    std::vector<Stroke> derrick;              // the tower's legs, levels and X braces
    // Centred on x = 78 with its lower edge at y = 50, so it sits on the point where the legs
    // meet.
    QRectF crown{66, 34, 24, 16};              // filled
    QRectF track{138, 40, 84, 176};            // outlined
    // The outline is centred on the rectangle's edge, so 3.5 units fall on each side: from x = 138
    // the line covers 134.5 to 141.5.
    double track_width = 7;
    std::vector<QPointF> gamma, resistivity;  // read down the track
    double curve_width = 8;
};

Design make_design() {
    Design design;
    const double steel = 9, brace = 5;
    const QPointF apex(78, 50), left_foot(36, 212), right_foot(120, 212);
    design.derrick.push_back({apex, left_foot, steel});
    design.derrick.push_back({apex, right_foot, steel});
    // Heights as fractions of the way from apex to feet. The loop pairs each level with the one
    // before it, so its bound has to follow the length of this array.
    const double levels[] = {0.0, 0.3, 0.55, 0.78, 1.0};
    for (int i = 1; i < 5; ++i) {
        // A point on a leg at a given fraction: at 0.3 the left leg is at (78 - 0.3 * 42, 50 + 0.3
        // * 162) = (65.4, 98.6). In the first pass both upper points are the apex, so the two
        // braces lie along the legs.
        const QPointF upper_left = apex + levels[i - 1] * (left_foot - apex);
        const QPointF upper_right = apex + levels[i - 1] * (right_foot - apex);
        const QPointF lower_left = apex + levels[i] * (left_foot - apex);
        const QPointF lower_right = apex + levels[i] * (right_foot - apex);
        design.derrick.push_back({lower_left, lower_right, steel});
        design.derrick.push_back({upper_left, lower_right, brace});
        design.derrick.push_back({upper_right, lower_left, brace});
    }
    for (int y = 44; y <= 212; y += 2) {
        // The amplitudes keep the curves apart: this one stays within 160 ± 16 and the other
        // within 200 ± 14, so with 4 units of half width they reach at most 180 and at least 182.
        design.gamma.emplace_back(160 + 11 * std::sin(y / 14.0) + 5 * std::sin(y / 5.5), y);
        design.resistivity.emplace_back(200 - 10 * std::sin(y / 14.0) - 4 * std::sin(y / 3.5), y);
    }
    return design;
}

// Needs at least one point, because it starts from the front one.
QPainterPath polyline(const std::vector<QPointF>& points) {
    QPainterPath path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

QImage draw_icon(const Design& design, int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; clearing them keeps the corners outside the rounded badge
    // transparent.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here all coordinates and pen widths are in the 256-unit square. At 16 px the factor is
    // 0.0625, so a 9-unit leg is about 0.56 px wide and depends on antialiasing to show.
    painter.scale(size / 256.0, size / 256.0);

    // Without this the default pen would add an outline to the filled shapes.
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge_blue);
    painter.drawRoundedRect(QRectF(4, 4, 248, 248), 40, 40);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(20, 20, 216, 216), 28, 28);

    painter.setBrush(Qt::NoBrush);
    for (const Stroke& stroke : design.derrick) {
        painter.setPen(QPen(badge_blue, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(stroke.from, stroke.to);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge_blue);
    painter.drawRect(design.crown);

    // The crown's brush must go first, or the track would be filled blue and drawPath would fill
    // the area that each curve encloses.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(badge_blue, design.track_width));
    painter.drawRect(design.track);
    painter.setPen(QPen(gamma_red, design.curve_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(polyline(design.gamma));
    painter.setPen(
        QPen(resistivity_green, design.curve_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(polyline(design.resistivity));
    // Finishes painting while the image still belongs to this function, before it is returned.
    painter.end();
    return icon;
}

// Coordinates with two decimals: enough at any size, and the same text on every run.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // A whole number has lost its zeros by now, so "9." becomes "9".
    if (s.back() == '.') s.pop_back();
    // A tiny negative value rounds to "-0.00" and is trimmed to "-0".
    return s == "-0" ? "0" : s;
}

std::string svg_colour(const QColor& colour) {
    // Exactly room for '#', six hex digits and the terminating NUL; badge_blue gives "#00008b".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red(), colour.green(), colour.blue());
    return text;
}

std::string svg_points(const std::vector<QPointF>& points) {
    std::string text;
    for (const QPointF& point : points) {
        if (!text.empty()) text += ' ';
        text += number(point.x()) + ',' + number(point.y());
    }
    return text;
}

// The picture that draw_icon paints, element by element, as SVG.
std::string draw_svg(const Design& design) {
    const std::string blue = svg_colour(badge_blue);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n"
        "  <rect x=\"4\" y=\"4\" width=\"248\" height=\"248\" rx=\"40\" fill=\"" + blue + "\"/>\n"
        "  <rect x=\"20\" y=\"20\" width=\"216\" height=\"216\" rx=\"28\" fill=\"#ffffff\"/>\n"
        "  <g stroke=\"" + blue + "\" stroke-linecap=\"round\" fill=\"none\">\n";
    // Coordinates go out unscaled, since the viewBox is the same 256-unit square. Colour and round
    // caps come from the enclosing group, so each line adds only its width.
    for (const Stroke& stroke : design.derrick) {
        svg += "    <line x1=\"" + number(stroke.from.x()) + "\" y1=\"" + number(stroke.from.y()) +
               "\" x2=\"" + number(stroke.to.x()) + "\" y2=\"" + number(stroke.to.y()) +
               "\" stroke-width=\"" + number(stroke.width) + "\"/>\n";
    }
    svg += "  </g>\n";
    const QRectF& crown = design.crown;
    svg += "  <rect x=\"" + number(crown.x()) + "\" y=\"" + number(crown.y()) + "\" width=\"" +
           number(crown.width()) + "\" height=\"" + number(crown.height()) + "\" fill=\"" + blue +
           "\"/>\n";
    const QRectF& track = design.track;
    svg += "  <rect x=\"" + number(track.x()) + "\" y=\"" + number(track.y()) + "\" width=\"" +
           number(track.width()) + "\" height=\"" + number(track.height()) +
           "\" fill=\"none\" stroke=\"" + blue + "\" stroke-width=\"" +
           number(design.track_width) + "\"/>\n";
    // The pairs hold pointers, so the point lists aren't copied.
    for (const auto& [points, colour] :
         {std::pair{&design.gamma, gamma_red}, std::pair{&design.resistivity, resistivity_green}}) {
        svg += "  <polyline points=\"" + svg_points(*points) + "\" fill=\"none\" stroke=\"" +
               svg_colour(colour) + "\" stroke-width=\"" + number(design.curve_width) +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which chooses its platform plugin when constructed.
    // Offscreen lets the program run without a display; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after Qt has removed the options it recognises from argc and argv.
    if (argc != 2) {
        std::cerr << "Usage: varendo-make-icons HICOLOR_DIR\n";
        return 2;
    }
    try {
        const Design design = make_design();
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const fs::path folder = fs::path(argv[1]) / name / "apps";
            // Existing folders are fine; a real failure throws and ends in the handler below.
            fs::create_directories(folder);
            const fs::path file = folder / "varendo.png";
            // save reports failure by its return value, so it is turned into an exception that
            // names the file.
            if (!draw_icon(design, size).save(QString::fromStdString(file.string()), "PNG")) {
                throw std::runtime_error(file.string() + ": cannot be written");
            }
        }
        const fs::path folder = fs::path(argv[1]) / "scalable" / "apps";
        fs::create_directories(folder);
        const fs::path file = folder / "varendo.svg";
        std::ofstream svg(file, std::ios::binary);
        svg << draw_svg(design);
        // One check covers opening, writing and flushing, because a stream that failed earlier
        // stays failed.
        if (!svg.flush()) throw std::runtime_error(file.string() + ": cannot be written");
        std::cout << "Icons written to " << argv[1] << '\n';
    } catch (const std::exception& failure) {
        // Files written before the failure stay in place.
        std::cerr << failure.what() << '\n';
        return 1;
    }
    return 0;
}
