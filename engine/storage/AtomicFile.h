#pragma once
// Replaces a file whole. The bytes go to a fresh temporary file beside the target, made with
// exclusive creation under a random name (so nothing planted under a known name, a link least of
// all, is ever opened), reach the disk, and are renamed over the target. A crash at any moment
// leaves the old file or the new one, never a torn one; rename replaces a link at the target
// itself instead of writing through it.
#include <filesystem>
#include <string>

namespace engine {

class AtomicFile {
public:
    // Makes "<target><tempInfix>XXXXXX" in the target's folder (the folder must exist).
    AtomicFile(std::filesystem::path target, const std::string& tempInfix);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be made; error() says why.
    bool isOpen() const { return fd_ >= 0; }
    // The temporary file's descriptor, for writers that take one.
    int fd() const { return fd_; }
    bool write(const std::string& bytes);
    // Flushes to disk, closes and renames over the target (then flushes the folder). False on any
    // failure, with the target untouched.
    bool commit();
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& what);

    std::filesystem::path target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string error_;
};

}  // namespace engine
