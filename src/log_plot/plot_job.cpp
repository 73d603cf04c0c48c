// The plot job of one LAS input: the settings become a plot request, and every failure of the
// job, the plot's own included, is reported here.
#include "plot_job.h"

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

}  // namespace

PlotRequest read_plot_request(const std::string& type) {
    PlotRequest r;
    const std::string input_directory = engine_setting("INPUT", "directory");
    r.filename = path_text(input_directory, engine_setting("INPUT", "file"));
    if (type == "CSV") r.filename = replace_all(std::move(r.filename), ".csv", ".las");

    const std::string output_directory = engine_setting("OUTPUT", "directory");
    r.out_file =
        replace_all(path_text(output_directory, engine_setting("INPUT", "file")), ".las", "");

    r.user_depth_min = read_number(engine_setting("DEPTHS", "min"));
    r.user_depth_max = read_number(engine_setting("DEPTHS", "max"));

    for (const char* key : {"index", "c1", "c2", "c3", "c4"}) {
        r.plot_curves.push_back(engine_setting("CURVES", key));
    }
    r.track_list.push_back(read_track("TRACK1"));
    r.track_list.push_back(read_track("TRACK2"));
    r.tracks = engine_setting("TRACKS", "number");
    return r;
}

int ftype_las(const std::string& type) {
    int result = 0;
    try {
        const PlotRequest r = read_plot_request(type);
        plot_log(r.filename, r.out_file, r.user_depth_min, r.user_depth_max, r.plot_curves,
                 r.tracks, r.track_list);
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
