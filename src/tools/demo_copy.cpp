#include "demo_copy.h"

#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_copy_failed = 1;
constexpr int exit_refused = 2;

// The demo/ folder also holds the generator's source: only these make the working directory.
const char* const demo_entries[] = {"config.txt", "input_files", "ornel.png"};

bool is_demo(const fs::path& dir) {
    std::error_code ec;
    for (const char* entry : demo_entries) {
        if (!fs::exists(dir / entry, ec)) return false;
    }
    return true;
}

// The running program's own file: /proc/self/exe follows a symlink on the PATH to the real
// install, which argv[0] would not.
fs::path own_location(const fs::path& program) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    const fs::path absolute = fs::absolute(program, ec);
    return ec ? program : absolute;
}

}  // namespace

std::optional<fs::path> installed_demo_dir(const fs::path& program) {
    const fs::path bin_dir = own_location(program).parent_path();
    const fs::path installed = bin_dir.parent_path() / "share" / "varendo" / "demo";
    if (is_demo(installed)) return installed;
#if defined(VARENDO_BUILD_DIR) && defined(VARENDO_SOURCE_DEMO_DIR)
    // Built but not installed: the build folder holds the programs, the source tree the demo.
    std::error_code ec;
    if (fs::equivalent(bin_dir, VARENDO_BUILD_DIR, ec) && is_demo(VARENDO_SOURCE_DEMO_DIR)) {
        return fs::path(VARENDO_SOURCE_DEMO_DIR);
    }
#endif
    return std::nullopt;
}

int copy_demo(const std::string& target_text, const fs::path& program) {
    const fs::path target = target_text;
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            std::cerr << "varendo-plot: " << target_text
                      << " exists and is not a folder; name a new or empty folder\n";
            return exit_refused;
        }
        if (!fs::is_empty(target, ec) || ec) {
            std::cerr << "varendo-plot: " << target_text
                      << " is not empty; name a new or empty folder for the demo\n";
            return exit_refused;
        }
    }

    const std::optional<fs::path> demo = installed_demo_dir(program);
    if (!demo) {
        std::cerr << "varendo-plot: no demo found: looked for "
                  << (own_location(program).parent_path().parent_path() / "share" / "varendo" /
                      "demo")
                         .string()
                  << '\n';
        return exit_refused;
    }

    auto failed = [&](const std::string& what) {
        std::cerr << "varendo-plot: can't " << what << ": " << ec.message() << '\n';
        return exit_copy_failed;
    };
    fs::create_directories(target, ec);
    if (ec) return failed("make " + target_text);
    for (const char* entry : demo_entries) {
        fs::copy(*demo / entry, target / entry, fs::copy_options::recursive, ec);
        if (ec) return failed("copy " + (*demo / entry).string() + " to " + target_text);
    }
    // An installed demo may be read-only; the copy is the user's to edit and plot into.
    for (const auto& entry : fs::recursive_directory_iterator(target, ec)) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::create_directory(target / "output_files", ec);
    if (ec) return failed("make " + (target / "output_files").string());

    std::cout << "The demo working directory is in " << target_text << ".\n"
              << "Plot it with: cd " << target_text << " && varendo-plot\n"
              << "or edit its settings in the window: cd " << target_text << " && varendo\n";
    return exit_ok;
}
