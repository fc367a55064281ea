#include "vprog/SocketImage.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel copies a write that stays within one page of its page cache
// whole or not at all, whatever becomes of the writing process (it looks for
// a fatal signal only between pages), and what it copied outlives the
// process. 4096 bytes is the smallest such page, and larger ones are
// multiples of it: a write inside one aligned block of 4096 bytes cannot be
// cut in half by a kill.
constexpr size_t UncutBlock = 4096;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder a save puts a new file in: that of the file a link leads to.
std::string SaveFolder(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    const std::string folder = FolderOf(resolved ? resolved : path);
    std::free(resolved);
    return folder;
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a file";
    return "it is a device or special file, not a regular file";
}

std::string SizeMismatch(off_t fileSize, size_t chipSize)
{
    return "it holds " + std::to_string(fileSize) + " bytes and the chip " + std::to_string(chipSize);
}

bool ReadAll(int fd, uint8_t* to, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, to + got, count - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Why an open file cannot be the image of a chip of `size` bytes; empty
// when it can. With `written` (a file opened for writing, which the
// permissions let this process write) its mode bits must allow writing as
// well, so that a user whom permissions do not bind still leaves a
// read-only image alone.
std::string Unusable(int fd, size_t size, bool written)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return KindOf(st.st_mode);
    if (static_cast<uint64_t>(st.st_size) != size)
        return SizeMismatch(st.st_size, size);
    if (written && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return "it is read-only";
    return std::string();
}

} // namespace

TChipImage::TChipImage(size_t size, uint8_t erased, std::string nativePath)
    : data_(size, erased), erased_(erased), file_(std::move(nativePath))
{
    if (!file_.empty())
        Examine(true);
}

TChipImage::~TChipImage()
{
    Release();
}

TChipImage::TChipImage(TChipImage&& other) noexcept
    : data_(std::move(other.data_)), erased_(other.erased_), file_(std::move(other.file_)),
      failure_(std::move(other.failure_)), claimed_(other.claimed_), inUse_(other.inUse_), lockFd_(other.lockFd_)
{
    other.file_.clear();
    other.claimed_ = false;
    other.lockFd_ = -1;
}

bool TChipImage::Fail(const std::string& failure)
{
    failure_ = failure;
    return false;
}

std::string TChipImage::Examine(bool load)
{
    // Never waits: a FIFO opens at once without a writer, and is refused.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return std::strerror(errno);
        // No file yet: an erased chip, whose first change makes the file.
        if (load)
            std::fill(data_.begin(), data_.end(), erased_);
        return FileWritable(FolderOf(file_)) ? std::string() : "there is no such file and its folder cannot be written";
    }
    std::string why = Unusable(fd, data_.size(), false);
    if (why.empty() && load && !ReadAll(fd, data_.data(), data_.size()))
        why = "it cannot be read";
    ::close(fd);
    if (!why.empty()) {
        if (load)
            std::fill(data_.begin(), data_.end(), erased_);
        return why;
    }
    // Asked of the mode bits as well, so that a user whom permissions do not
    // bind still leaves a read-only image alone.
    if (!FileWritable(file_))
        return "it is read-only";
    if (!FileWritable(SaveFolder(file_)))
        return "its folder cannot be written";
    return std::string();
}

std::string TChipImage::Write(size_t offset, const uint8_t* bytes, size_t count)
{
    const int fd = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Said alike whether the permissions bind this user or only the mode
    // bits tell.
    if (fd < 0 && errno == EACCES)
        return "it is read-only";
    if (fd < 0 && errno != ENOENT)
        return std::strerror(errno);
    // A change inside one block goes over the file's bytes in place: a
    // page program costs one small write, not a copy of a whole flash.
    // Anything larger (an erase of many blocks) and a file not yet made go
    // through the safe writer: a new file renamed over the old, never half
    // of each.
    const bool oneBlock = offset / UncutBlock == (offset + count - 1) / UncutBlock;
    if (fd >= 0) {
        std::string why = Unusable(fd, data_.size(), true);
        if (why.empty() && oneBlock &&
            ::pwrite(fd, bytes, count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count))
            why = std::strerror(errno);
        if (::close(fd) != 0 && why.empty())
            why = std::strerror(errno);
        if (!why.empty() || oneBlock)
            return why;
    }
    std::string whole(data_.begin(), data_.end());
    std::memmove(whole.data() + offset, bytes, count);
    if (!WriteWholeFileSafely(file_, whole))
        return "the file or its folder cannot be written, or the disk is full";
    return std::string();
}

bool TChipImage::Change(size_t offset, const uint8_t* bytes, size_t count)
{
    if (count == 0 || offset > data_.size() || count > data_.size() - offset)
        return true;
    if (!file_.empty()) {
        const std::string why = Write(offset, bytes, count);
        if (!why.empty())
            return Fail("The chip image " + file_ + " did not take the change: " + why);
    }
    std::memmove(data_.data() + offset, bytes, count);
    return true;
}

bool TChipImage::Claim()
{
    inUse_ = false;
    if (claimed_)
        return true;
    failure_.clear();
    if (!file_.empty()) {
        const std::string unusable = "The chip image " + file_ + " cannot be used: ";
        // Opened for reading only, so a lock file made by another user
        // locks as well; the image itself is replaced by whole saves, so it
        // cannot carry a lock of its own. Without a lock nothing keeps two
        // programs from writing the image at once: no lock, no use.
        const std::string lock = LockFileName();
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0)
            return Fail(unusable + "its lock file " + lock + " cannot be made: " + std::strerror(errno) + ".");
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Fail(unusable + "its lock file " + lock + " is not a regular file.");
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            inUse_ = error == EWOULDBLOCK;
            if (inUse_)
                return Fail("The chip image " + file_ + " is in use by another program.");
            return Fail(unusable + "its lock file " + lock + " cannot be locked: " + std::strerror(error) + ".");
        }
        // What the last holder left.
        const std::string why = Examine(true);
        if (!why.empty()) {
            ::close(fd);
            return Fail(unusable + why + ".");
        }
        lockFd_ = fd;
    }
    claimed_ = true;
    return true;
}

void TChipImage::Release()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
    claimed_ = false;
}
