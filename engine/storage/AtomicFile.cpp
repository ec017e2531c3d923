/*
 * Carries a file's new contents through a temporary file to a rename over the target. A
 * constructor that fails leaves fd_ at -1, so write() and commit() then return false and the first
 * message stays in error_. Callers can therefore chain the two calls and read error() once.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

AtomicFile::AtomicFile(std::filesystem::path target, const std::string& tempInfix) : target_(std::move(target)) {
    temp_ = target_.string() + tempInfix + "XXXXXX";
    // mkostemp replaces the six X's inside temp_ itself, so from here temp_ holds the real name.
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail("cannot make a file in " + target_.parent_path().string());
        temp_.clear();
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
}

bool AtomicFile::fail(const std::string& what) {
    if (error_.empty()) error_ = what + ": " + std::strerror(errno);
    return false;
}

bool AtomicFile::write(const std::string& bytes) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO gives fail() something to report.
            if (n == 0) errno = EIO;
            return fail("cannot write " + temp_);
        }
        done += size_t(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = fsync(fd_) == 0 || fail("cannot flush " + temp_);
    int fd = fd_;
    // Given up before close(), so the destructor cannot close the same number again.
    fd_ = -1;
    ok = (close(fd) == 0 || fail("cannot close " + temp_)) && ok;
    ok = ok && (std::rename(temp_.c_str(), target_.c_str()) == 0 || fail("cannot replace " + target_.string()));
    if (!ok) return false;
    committed_ = true;
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = target_.parent_path();
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace engine
