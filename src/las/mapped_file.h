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
    // The bytes are the mapping itself (not a copy read into memory).
    bool mapped() const { return map_ != nullptr; }

  private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;  // when the file can't be mapped
    std::string_view bytes_;
};

// A regular file read from its start in blocks, for a reader that may stop early.
class FileBlocks {
  public:
    // Throws LasError "PATH: ..." as MappedFile does.
    explicit FileBlocks(const std::filesystem::path& path);
    ~FileBlocks();
    FileBlocks(const FileBlocks&) = delete;
    FileBlocks& operator=(const FileBlocks&) = delete;

    // Appends up to `size` further bytes to `out`; returns how many, 0 at the end of the file.
    std::size_t read(std::string& out, std::size_t size);

  private:
    std::string name_;
    int fd_ = -1;
};

}  // namespace las
