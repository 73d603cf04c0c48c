// The time-stamped output folder of a plot.
#include "output_files.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "failure.h"

namespace fs = std::filesystem;

namespace {

std::string local_time_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return std::string(text, length);
}

// A path's text in the platform's own form.
std::string platform_text(fs::path path) {
    return path.make_preferred().string();
}

}  // namespace

std::string create_output_directory(const std::string& outfile) {
    const fs::path base(outfile);
    const fs::path folder = base.parent_path() / local_time_stamp();
    std::error_code error;
    fs::create_directories(folder, error);  // an existing folder is no error, a file is
    if (error) {
        throw Failure("can't create the folder " + platform_text(folder) + ": " + error.message());
    }
    return platform_text(folder / base.filename());
}
