// The plot job of one LAS input: the settings become a plot request, and every failure of the
// job, the plot's own included, is reported here.
#include <iostream>
#include <string>
#include <vector>

#include "failure.h"
#include "log_plot.h"
#include "shared_rules.h"
#include "track_scales.h"

namespace {

// Reads the four keys of one track in their order. Separate statements: the order of
// evaluation decides which missing key is reported.
TrackSpec read_track(const char* section) {
    TrackSpec track;
    track.chan1 = engine_setting(section, "chan1");
    track.chan2 = engine_setting(section, "chan2");
    track.scale = engine_setting(section, "scale");
    track.type = engine_setting(section, "type");
    return track;
}

void run_plot_job(const std::string& type) {
    const std::string input_directory = engine_setting("INPUT", "directory");
    std::string in_path = path_text(input_directory, engine_setting("INPUT", "file"));
    if (type == "CSV") in_path = replace_all(std::move(in_path), ".csv", ".las");

    const std::string output_directory = engine_setting("OUTPUT", "directory");
    const std::string out_path =
        replace_all(path_text(output_directory, engine_setting("INPUT", "file")), ".las", "");

    const double user_depth_min = read_number(engine_setting("DEPTHS", "min"));
    const double user_depth_max = read_number(engine_setting("DEPTHS", "max"));

    std::vector<std::string> plot_curves;
    for (const char* key : {"index", "c1", "c2", "c3", "c4"}) {
        plot_curves.push_back(engine_setting("CURVES", key));
    }

    std::vector<TrackSpec> track_list;
    track_list.push_back(read_track("TRACK1"));
    track_list.push_back(read_track("TRACK2"));

    const std::string tracks = engine_setting("TRACKS", "number");

    plot_log(in_path, out_path, user_depth_min, user_depth_max, plot_curves, tracks, track_list);
}

}  // namespace

int ftype_las(const std::string& type) {
    int result = 0;
    try {
        run_plot_job(type);
    } catch (...) {
        const Failure failure = current_failure();
        std::cout << "Config File Error !\n"
                  << '\n'
                  << "\tMissing Argument : " << failure.arg_text() << '\n'
                  << '\n';
        result = 1;
    }
    std::cout.flush();
    return result;
}
