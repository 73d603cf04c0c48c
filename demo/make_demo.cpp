// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the demo working directory: config.txt, the demo log as LAS and as CSV in input_files/,
// and the logo ornel.png. The same run gives the same files byte for byte: the random numbers
// come from a fixed-seed std::mt19937 (its sequence is fixed by the standard) turned into
// uniform and normal values here, not by the library's distributions, which differ by vendor.
//
//   varendo-make-demo [FOLDER]     (FOLDER defaults to the current folder)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double top_depth = 1000.0;  // m
constexpr double bottom_depth = 1600.0;
constexpr double depth_step = 0.2;
constexpr double null_value = -999.25;

std::mt19937 random_bits(20240611u);

double uniform() {
    return random_bits() / 4294967296.0;
}
double uniform(double low, double high) {
    return low + (high - low) * uniform();
}
double normal() {  // Box-Muller
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

enum class Rock { shale, wet_sand, oil_sand, gas_sand, limestone };

// What the tools would read in the middle of a thick bed.
struct Bed {
    double top = 0.0;
    Rock rock = Rock::shale;
    double gr = 0.0;    // API
    double cgr = 0.0;   // API, gamma ray without the uranium part
    double rt = 0.0;    // ohm-m, true (deep) resistivity
    double rxo = 0.0;   // ohm-m, of the zone invaded by mud filtrate (seen partly by ILM)
    double nphi = 0.0;  // v/v, limestone units
    double rhob = 0.0;  // g/cc
};

Bed make_bed(double top, Rock rock) {
    Bed bed;
    bed.top = top;
    bed.rock = rock;
    constexpr double rw = 0.05;   // formation water resistivity
    constexpr double rmf = 0.25;  // mud filtrate resistivity
    switch (rock) {
        case Rock::shale:
            bed.gr = uniform(95.0, 135.0);
            bed.cgr = bed.gr * uniform(0.82, 0.92);
            bed.rt = uniform(1.5, 4.0);
            bed.rxo = bed.rt * uniform(0.9, 1.1);
            bed.nphi = uniform(0.31, 0.40);
            bed.rhob = uniform(2.44, 2.58);
            return bed;
        case Rock::limestone: {
            const double phi = uniform(0.04, 0.12);
            bed.gr = uniform(14.0, 30.0);
            bed.cgr = bed.gr * uniform(0.45, 0.65);
            bed.rt = rw / (phi * phi) * uniform(4.0, 12.0);
            bed.rxo = bed.rt * uniform(0.5, 0.8);
            bed.nphi = phi;
            bed.rhob = 2.71 - phi * 1.71;
            return bed;
        }
        default:
            break;
    }
    // Sands: Archie's law with a = 1, m = n = 2.
    const double phi = uniform(0.17, 0.29);
    const double sw = rock == Rock::wet_sand ? 1.0 : uniform(0.15, 0.35);
    bed.gr = uniform(28.0, 55.0);
    bed.cgr = bed.gr * uniform(0.78, 0.9);
    bed.rt = rw / (phi * phi * sw * sw);
    bed.rxo = rmf / (phi * phi * std::pow(std::min(1.0, sw + 0.5), 2.0));
    const double fluid_density = rock == Rock::gas_sand ? 0.25 : rock == Rock::oil_sand ? 0.8 : 1.0;
    bed.rhob = 2.65 - phi * (2.65 - (sw * 1.0 + (1.0 - sw) * fluid_density));
    // Limestone-calibrated neutron reads sands a little low, gas much lower.
    bed.nphi = phi - 0.03 - (rock == Rock::gas_sand ? 0.09 : 0.0);
    return bed;
}

std::vector<Bed> make_beds() {
    std::vector<Bed> beds;
    double top = top_depth - 10.0;  // start above the log so that smoothing has data
    bool in_reservoir_zone = false;
    while (top < bottom_depth + 10.0) {
        // Sands sit between shales; the middle of the log holds the hydrocarbons.
        in_reservoir_zone = top > 1180.0 && top < 1420.0;
        const double pick = uniform();
        Rock rock = Rock::shale;
        if (!beds.empty() && beds.back().rock == Rock::shale) {
            if (pick < 0.2) {
                rock = Rock::limestone;
            } else if (pick < 0.7) {
                rock = !in_reservoir_zone ? Rock::wet_sand
                       : pick < 0.3       ? Rock::gas_sand
                                          : Rock::oil_sand;
            }
        }
        beds.push_back(make_bed(top, rock));
        top += rock == Rock::shale ? uniform(6.0, 30.0) : uniform(2.0, 14.0);
    }
    return beds;
}

// A running mean over `width` samples, as a tool of that vertical resolution sees the beds.
std::vector<double> smoothed(const std::vector<double>& values, int width) {
    std::vector<double> out(values.size());
    const int half = width / 2;
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        int count = 0;
        for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j, ++count) {
            sum += values[j];
        }
        out[i] = sum / count;
    }
    return out;
}

struct Column {
    const char* name;  // the CSV header and (but for MD) the LAS mnemonic
    const char* unit;
    const char* description;
    const char* format;  // printf format of one value
    std::vector<double> values;
};

std::vector<Column> make_log() {
    const std::vector<Bed> beds = make_beds();
    // Samples beyond the log's ends too, dropped after smoothing.
    constexpr int pad = 20;
    const int count = static_cast<int>(std::lround((bottom_depth - top_depth) / depth_step)) + 1;
    std::vector<double> depth, gr, cgr, rt, rxo, nphi, rhob;
    std::size_t bed = 0;
    for (int i = -pad; i < count + pad; ++i) {
        const double d = top_depth + i * depth_step;
        while (bed + 1 < beds.size() && beds[bed + 1].top <= d) ++bed;
        const Bed& b = beds[bed];
        depth.push_back(d);
        gr.push_back(b.gr);
        cgr.push_back(b.cgr);
        rt.push_back(std::log10(b.rt));  // resistivities are averaged in log space
        rxo.push_back(std::log10(b.rxo));
        nphi.push_back(b.nphi);
        rhob.push_back(b.rhob);
    }
    gr = smoothed(gr, 5);
    cgr = smoothed(cgr, 5);
    const std::vector<double> deep = smoothed(rt, 11);
    const std::vector<double> invaded = smoothed(rxo, 5);
    const std::vector<double> medium_rt = smoothed(rt, 7);
    nphi = smoothed(nphi, 3);
    rhob = smoothed(rhob, 3);

    std::vector<Column> log{
        {"MD", "m", "Measured depth", "%.2f", {}},
        {"GR", "API", "Gamma ray", "%.2f", {}},
        {"CGR", "API", "Computed gamma ray (no uranium)", "%.2f", {}},
        {"ILD", "ohmm", "Deep induction resistivity", "%.4f", {}},
        {"ILM", "ohmm", "Medium induction resistivity", "%.4f", {}},
        {"NPHI", "v/v", "Neutron porosity (limestone)", "%.4f", {}},
        {"RHOB", "g/cc", "Bulk density", "%.4f", {}},
    };
    for (int i = pad; i < count + pad; ++i) {
        const double d = top_depth + (i - pad) * depth_step;
        const double g = gr[i] + 3.0 * normal();
        log[0].values.push_back(d);
        log[1].values.push_back(g);
        log[2].values.push_back(std::min(g, cgr[i] + 2.5 * normal()));
        log[3].values.push_back(std::pow(10.0, deep[i] + 0.015 * normal()));
        // The medium tool sees half invaded zone, half virgin formation.
        log[4].values.push_back(
            std::pow(10.0, 0.5 * invaded[i] + 0.5 * medium_rt[i] + 0.02 * normal()));
        log[5].values.push_back(nphi[i] + 0.008 * normal());
        log[6].values.push_back(rhob[i] + 0.012 * normal());
    }

    // Gaps, as real logs have them: the density-neutron run starts below the top, and a short
    // stretch of the gamma and induction run was lost at a splice.
    auto blank = [&](int column, double from, double to) {
        for (std::size_t i = 0; i < log[0].values.size(); ++i) {
            const double d = log[0].values[i];
            if (d >= from - 1e-6 && d <= to + 1e-6)
                log[column].values[i] = std::numeric_limits<double>::quiet_NaN();
        }
    };
    blank(5, top_depth, 1012.0);
    blank(6, top_depth, 1012.0);
    for (int column : {1, 2, 3, 4}) blank(column, 1342.0, 1343.6);
    blank(4, 1586.0, bottom_depth);
    return log;
}

std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

std::string las_text(const std::vector<Column>& log) {
    auto line = [](const std::string& mnemonic_unit, const std::string& value,
                   const std::string& description) {
        char text[160];
        std::snprintf(text, sizeof text, " %-10s %22s : %s\n", mnemonic_unit.c_str(), value.c_str(),
                      description.c_str());
        return std::string(text);
    };
    std::string text;
    text += "~VERSION INFORMATION\n";
    text += line("VERS.", "2.0", "CWLS LOG ASCII STANDARD - VERSION 2.0");
    text += line("WRAP.", "NO", "ONE LINE PER DEPTH STEP");
    text += "~WELL INFORMATION\n";
    text += "#MNEM.UNIT                DATA : DESCRIPTION\n";
    text += line("STRT.M", formatted("%.4f", top_depth), "START DEPTH");
    text += line("STOP.M", formatted("%.4f", bottom_depth), "STOP DEPTH");
    text += line("STEP.M", formatted("%.4f", depth_step), "STEP");
    text += line("NULL.", formatted("%.2f", null_value), "NULL VALUE");
    text += line("COMP.", "VARENDO DEMO", "COMPANY");
    text += line("WELL.", "DEMO-1", "WELL");
    text += line("FLD.", "SYNTHETIC", "FIELD");
    text += line("LOC.", "NOWHERE", "LOCATION");
    text += line("CTRY.", "", "COUNTRY");
    text += line("SRVC.", "", "SERVICE COMPANY");
    text += line("DATE.", "", "LOG DATE");
    text += line("UWI.", "00-000-00000", "UNIQUE WELL ID");
    text += "~CURVE INFORMATION\n";
    for (const Column& column : log) {
        const std::string mnemonic = std::string(column.name) == "MD" ? "DEPT" : column.name;
        text += line(mnemonic + "." + column.unit, "", column.description);
    }
    text += "~PARAMETER INFORMATION\n";
    text += line("BHT.DEGC", "68.0", "BOTTOM HOLE TEMPERATURE");
    text += line("RMF.OHMM", "0.25", "MUD FILTRATE RESISTIVITY");
    text += "~OTHER\n";
    text += " Synthetic log of sands, shales and limestones for the Varendo demo.\n";
    text += "~A  DEPT        GR       CGR        ILD        ILM      NPHI      RHOB\n";
    const std::size_t rows = log[0].values.size();
    for (std::size_t i = 0; i < rows; ++i) {
        std::string row;
        for (const Column& column : log) {
            const double value = column.values[i];
            char cell[32];
            std::snprintf(cell, sizeof cell, "%10s",
                          std::isnan(value) ? "-999.25" : formatted(column.format, value).c_str());
            row += cell;
        }
        text += row + "\n";
    }
    return text;
}

std::string csv_text(const std::vector<Column>& log) {
    std::string names, units;
    for (const Column& column : log) {
        if (!names.empty()) {
            names += ',';
            units += ',';
        }
        names += column.name;
        units += column.unit;
    }
    std::string text = names + "\n" + units + "\n";
    const std::size_t rows = log[0].values.size();
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < log.size(); ++c) {
            if (c > 0) text += ",";
            const double value = log[c].values[i];
            if (!std::isnan(value)) text += formatted(log[c].format, value);  // empty: missing
        }
        text += "\n";
    }
    return text;
}

// Plots the demo LAS log: gamma rays in track 1, the two resistivities in track 2. Laid out
// as a save writes it, so that the first Plot changes only what the user changed.
const char* const demo_config =
    "# Settings of the demo: the LAS log in input_files/, gamma rays on the left,\n"
    "# resistivities on a log scale on the right. For the CSV log set type = CSV and\n"
    "# file = demo_table.csv.\n"
    "\n"
    "\n"
    "[INPUT]\n"
    "type = LAS\n"
    "directory = input_files\n"
    "file = demo.las\n"
    "\n"
    "\n"
    "[OUTPUT]\n"
    "directory = output_files\n"
    "\n"
    "\n"
    "[CURVES]\n"
    "index = DEPT\n"
    "c1 = GR\n"
    "c2 = CGR\n"
    "c3 = ILD\n"
    "c4 = ILM\n"
    "\n"
    "\n"
    "[TRACKS]\n"
    "number = 2\n"
    "\n"
    "\n"
    "[TRACK1]\n"
    "plots = 2\n"
    "scale = linear\n"
    "type = gamma\n"
    "chan1 = GR\n"
    "chan2 = CGR\n"
    "usermin = 0\n"
    "usermax = 150\n"
    "\n"
    "\n"
    "[TRACK2]\n"
    "plots = 2\n"
    "scale = log\n"
    "type = res\n"
    "chan1 = ILD\n"
    "chan2 = ILM\n"
    "usermin = 0.2\n"
    "usermax = 2000\n"
    "\n"
    "\n"
    "[DEPTHS]\n"
    "min = 1100\n"
    "max = 1500\n";

// The logo: a dark blue badge with a derrick and two log curves in a depth track beside it.
QImage draw_logo() {
    QImage logo(400, 160, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 139));
    painter.drawRoundedRect(QRectF(4, 4, 392, 152), 28, 28);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRoundedRect(QRectF(14, 14, 372, 132), 20, 20);

    // Derrick: a tapering tower with X braces between its levels, a crown block on top.
    QPen steel(QColor(0, 0, 139), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(steel);
    painter.setBrush(Qt::NoBrush);
    const QPointF apex(90, 30), left_foot(52, 132), right_foot(128, 132);
    painter.drawLine(apex, left_foot);
    painter.drawLine(apex, right_foot);
    const double levels[] = {0.0, 0.3, 0.55, 0.78, 1.0};
    for (int i = 1; i < 5; ++i) {
        const QPointF upper_left = apex + levels[i - 1] * (left_foot - apex);
        const QPointF upper_right = apex + levels[i - 1] * (right_foot - apex);
        const QPointF lower_left = apex + levels[i] * (left_foot - apex);
        const QPointF lower_right = apex + levels[i] * (right_foot - apex);
        painter.drawLine(lower_left, lower_right);
        painter.setPen(QPen(QColor(0, 0, 139), 2.5));
        painter.drawLine(upper_left, lower_right);
        painter.drawLine(upper_right, lower_left);
        painter.setPen(steel);
    }
    painter.setBrush(QColor(0, 0, 139));
    painter.drawRect(QRectF(82, 20, 16, 10));
    painter.drawLine(QPointF(34, 136), QPointF(146, 136));

    // Two log curves in a depth track, as a gamma ray and a resistivity read down a
    // sand-shale sequence.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 139), 4));
    painter.drawRect(QRectF(180, 26, 190, 110));
    QPainterPath gamma, resistivity;
    gamma.moveTo(235 + 20 * std::sin(28 / 9.0) + 10 * std::sin(28 / 3.7), 28);
    resistivity.moveTo(320 - 18 * std::sin(28 / 9.0), 28);
    for (int y = 30; y <= 134; y += 2) {
        gamma.lineTo(235 + 20 * std::sin(y / 9.0) + 10 * std::sin(y / 3.7), y);
        resistivity.lineTo(320 - 18 * std::sin(y / 9.0) - 6 * std::sin(y / 2.3), y);
    }
    painter.setPen(QPen(QColor(200, 20, 20), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(gamma);
    painter.setPen(QPen(QColor(0, 128, 0), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(resistivity);
    painter.end();
    return logo;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
        fs::create_directories(folder / "input_files");
        const std::vector<Column> log = make_log();
        write_text(folder / "config.txt", demo_config);
        write_text(folder / "input_files" / "demo.las", las_text(log));
        write_text(folder / "input_files" / "demo_table.csv", csv_text(log));
        const fs::path logo = folder / "ornel.png";
        if (!draw_logo().save(QString::fromStdString(logo.string()), "PNG")) {
            throw std::runtime_error(logo.string() + ": cannot be written");
        }
        std::cout << "Demo files written to " << folder.string() << '\n';
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
    return 0;
}
