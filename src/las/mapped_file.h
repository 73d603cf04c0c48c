// A regular file's bytes mapped read-only into memory (internal to the module).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace las {

class MappedFile {
  public:
    // Throws LasError "PATH: ..." when the file can't be opened or isn't a regular file.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return bytes_; }

  private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;  // when the file can't be mapped
    std::string_view bytes_;
};

}  // namespace las
