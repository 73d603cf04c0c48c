#include "figure.h"

#include <qcustomplot.h>

#include <filesystem>
#include <iostream>

#include "log_figure.h"

void draw_log_figure(const FigureInput& input) {
    // The figure is released when it has been written, and also when a step fails.
    std::unique_ptr<QCustomPlot> figure = build_figure(input, "ornel.png");

    const std::string base_path = create_output_directory(input.out_file);
    const std::string jpg_out = output_name(base_path, ".jpg");
    const std::string pdf_out = output_name(base_path, ".pdf");
    std::cout << jpg_out << '\n' << pdf_out << '\n' << std::flush;

    lay_out_figure(*figure, input);
    write_jpeg(*figure, jpg_out);
    write_pdf(*figure, pdf_out);
    figure.reset();

    open_pdf(std::filesystem::absolute(pdf_out).string());
}
