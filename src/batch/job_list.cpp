// SPDX-License-Identifier: GPL-3.0-or-later
// The list of inputs of a run: reading it, shards of it, and the files its jobs would write.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "batch.h"
#include "output_names.h"

namespace fs = std::filesystem;

namespace batch {

namespace {

std::optional<unsigned> whole_number(std::string_view text) {
    unsigned n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

// One spelling for one file: absolute, "." and ".." resolved, and symbolic links resolved as far
// as the path exists (the stamp folder never does yet). Folders are resolved once each: a list
// of tens of thousands of inputs shares a few.
class Comparable {
  public:
    std::string operator()(const std::string& path) {
        const fs::path p(path);
        const std::string parent = p.parent_path().string();
        auto found = folders_.find(parent);
        if (found == folders_.end()) found = folders_.emplace(parent, resolved(parent)).first;
        return (found->second / p.filename()).lexically_normal().string();
    }

  private:
    static fs::path resolved(const std::string& folder) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(folder.empty() ? "." : folder, ec);
        fs::path p = fs::weakly_canonical(absolute, ec);
        return ec ? absolute.lexically_normal() : p;
    }
    std::unordered_map<std::string, fs::path> folders_;
};

}  // namespace

std::vector<std::string> read_file_list(std::istream& in) {
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a list saved on Windows
        if (line.empty() || line[0] == '#') continue;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        files.push_back(line);
    }
    return files;
}

std::vector<std::string> without_repeats(const std::vector<std::string>& files) {
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    for (const auto& f : files) {
        if (seen.insert(f).second) kept.push_back(f);
    }
    return kept;
}

std::optional<Shard> parse_shard(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto k = whole_number(text.substr(0, slash));
    const auto n = whole_number(text.substr(slash + 1));
    if (!k || !n || *k < 1 || *k > *n) return std::nullopt;
    return Shard{*k, *n};
}

std::vector<std::string> shard_of(std::vector<std::string> files, Shard shard) {
    // std::string compares as unsigned bytes (char_traits<char>::lt), whatever the locale.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    std::vector<std::string> mine;
    for (std::size_t i = shard.index - 1; i < files.size(); i += shard.count) {
        mine.push_back(files[i]);
    }
    return mine;
}

std::vector<std::string> planned_writes(const std::string& file, const std::string& input_type) {
    // The plot job's output base, then the figure's names inside the stamp folder; the folders
    // are those that the Plot press fixes.
    const fs::path base(output_base(press::output_folder, file));
    const std::string in_stamp = (base.parent_path() / "<stamp>" / base.filename()).string();
    std::vector<std::string> writes = {output_name(in_stamp, ".jpg"),
                                       output_name(in_stamp, ".pdf")};
    if (input_type == "CSV") {
        // The conversion's LAS file beside the input and its temporary copy.
        writes.push_back(plotted_log_path(press::input_folder, file, input_type));
        writes.push_back(conversion_copy_path(press::output_folder, file));
    }
    return writes;
}

std::optional<Collision> find_collision(const std::vector<std::string>& files,
                                        const std::string& input_type) {
    Comparable comparable;
    std::unordered_map<std::string, std::size_t> writer;  // comparable path -> input index
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::unordered_set<std::string> own;  // a job may name one file twice itself
        for (const auto& path : planned_writes(files[i], input_type)) {
            const std::string key = comparable(path);
            if (!own.insert(key).second) continue;
            const auto [at, added] = writer.emplace(key, i);
            if (!added) {
                const std::size_t first = at->second;
                std::string first_path;
                for (const auto& p : planned_writes(files[first], input_type)) {
                    if (comparable(p) == key) first_path = p;
                }
                return Collision{files[first], files[i], first_path};
            }
        }
    }
    return std::nullopt;
}

std::string collision_message(const Collision& c) {
    return "varendo-plot: " + c.first + " and " + c.second + " would both write " +
           fs::path(c.path).filename().string() + " (" + c.path +
           "); nothing plotted. Rename one of them or plot them in separate runs.\n";
}

}  // namespace batch
