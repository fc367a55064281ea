#include "vprog/SocketImage.h"

#include "platform/Files.h"
#include "platform/LinkRule.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder of the file a link leads to.
std::string RealFolder(const std::string& path)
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

// Empty when all `count` bytes went to `offset`, else why not.
std::string WriteAll(int fd, const uint8_t* bytes, size_t count, size_t offset)
{
    size_t put = 0;
    while (put < count) {
        const ssize_t n = ::pwrite(fd, bytes + put, count - put, static_cast<off_t>(offset + put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            return "the disk is full";
        put += static_cast<size_t>(n);
    }
    return std::string();
}

// Why an open file cannot be the image of a chip of `size` bytes; empty
// when it can. Its mode bits must allow writing as well, so that a user
// whom permissions do not bind still leaves a read-only image alone.
// Why a file of this status cannot be the image of a chip of `size` bytes.
std::string UnusableAs(const struct stat& st, size_t size)
{
    if (!S_ISREG(st.st_mode))
        return KindOf(st.st_mode);
    if (static_cast<uint64_t>(st.st_size) != size)
        return SizeMismatch(st.st_size, size);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return "it is read-only";
    return std::string();
}

std::string Unusable(int fd, size_t size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::strerror(errno);
    return UnusableAs(st, size);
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
      failure_(std::move(other.failure_)), claimed_(other.claimed_), inUse_(other.inUse_),
      unread_(std::move(other.unread_)), fd_(other.fd_)
{
    other.file_.clear();
    other.claimed_ = false;
    other.fd_ = -1;
}

bool TChipImage::Fail(const std::string& failure)
{
    failure_ = failure;
    return false;
}

std::string TChipImage::Examine(bool load)
{
    if (load)
        std::fill(data_.begin(), data_.end(), erased_);
    // Changes go into the file the name leads to: never through another
    // user's link in a shared folder.
    if (std::string refused = WriteThroughLinkRefused(file_); !refused.empty())
        return refused;
    // Asked of the name first, so that nothing but a regular file is ever
    // opened: a FIFO would wait, a device could act on being opened.
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return std::strerror(errno);
        if (::lstat(file_.c_str(), &st) == 0)
            return "it is a link that leads nowhere";
        // No file yet: an erased chip, whose file is made when it is taken.
        return FileWritable(FolderOf(file_)) ? std::string() : "there is no such file and its folder cannot be written";
    }
    if (!S_ISREG(st.st_mode))
        return KindOf(st.st_mode);
    if (static_cast<uint64_t>(st.st_size) != data_.size())
        return SizeMismatch(st.st_size, data_.size());
    // Asked of the mode bits as well, so that a user whom permissions do
    // not bind still leaves a read-only image alone.
    if (!FileWritable(file_))
        return "it is read-only";
    if (!FileWritable(RealFolder(file_)))
        return "its folder cannot be written";
    if (load) {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return std::strerror(errno);
        std::string why = Unusable(fd, data_.size());
        if (why.empty() && !ReadAll(fd, data_.data(), data_.size()))
            why = "it cannot be read";
        ::close(fd);
        if (!why.empty())
            std::fill(data_.begin(), data_.end(), erased_);
        return why;
    }
    return std::string();
}

int TChipImage::Open(std::string& why)
{
    // Said alike whether the permissions bind this user or only the mode
    // bits tell.
    const auto opened = [&](int fd) {
        if (fd < 0)
            why = errno == EACCES ? "it is read-only" : std::strerror(errno);
        return fd;
    };
    const int flags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(file_.c_str(), flags);
    if (fd >= 0 || errno != ENOENT)
        return opened(fd);
    // Made locked, and unlocked only when closed, so that another program
    // that opens it meanwhile finds it in use, not half made. One that
    // appeared meanwhile is opened instead, never replaced.
    const int made = ::open(file_.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (made < 0 && errno == EEXIST)
        return opened(::open(file_.c_str(), flags));
    if (made < 0)
        return opened(made);
    if (::flock(made, LOCK_EX | LOCK_NB) != 0 || !(why = WriteAll(made, data_.data(), data_.size(), 0)).empty()) {
        if (why.empty())
            why = std::strerror(errno);
        ::unlink(file_.c_str());
        ::close(made);
        return -1;
    }
    return made;
}

std::string TChipImage::Take()
{
    // What the name leads to is examined before anything is opened or made.
    std::string why = Examine(false);
    if (!why.empty())
        return why;
    // An image not made yet is an erased chip.
    if (!FileExists(file_))
        std::fill(data_.begin(), data_.end(), erased_);
    const int fd = Open(why);
    if (fd < 0)
        return why;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        inUse_ = error == EWOULDBLOCK;
        return "its lock cannot be taken: " + std::string(std::strerror(error));
    }
    fd_ = fd;
    // The file locked must be the one at the name (not one moved away
    // meanwhile), and an image of the chip; what the last holder left.
    struct stat held {};
    why = LostReason(held);
    if (why.empty())
        why = UnusableAs(held, data_.size());
    if (why.empty() && !ReadAll(fd, data_.data(), data_.size()))
        why = "it cannot be read";
    if (!why.empty()) {
        ::close(fd);
        fd_ = -1;
    }
    return why;
}

std::string TChipImage::LostReason(struct stat& held) const
{
    struct stat atName {};
    if (::stat(file_.c_str(), &atName) != 0)
        return errno == ENOENT ? "it was deleted while in use" : std::strerror(errno);
    if (::fstat(fd_, &held) != 0)
        return std::strerror(errno);
    if (atName.st_dev != held.st_dev || atName.st_ino != held.st_ino)
        return "it was replaced while in use";
    return std::string();
}

std::string TChipImage::Lost() const
{
    if (fd_ < 0)
        return std::string();
    struct stat held {};
    std::string why = LostReason(held);
    if (why.empty())
        why = unread_;
    return why.empty() ? why : "The chip image " + file_ + " cannot be used: " + why;
}

void TChipImage::Reread()
{
    struct stat held {};
    // Nothing is read from a file that is no longer the image: Lost says so.
    if (fd_ < 0 || !LostReason(held).empty())
        return;
    std::vector<uint8_t> now(data_.size());
    if (static_cast<uint64_t>(held.st_size) != data_.size())
        unread_ = SizeMismatch(held.st_size, data_.size());
    else if (!ReadAll(fd_, now.data(), now.size()))
        unread_ = "it cannot be read";
    else {
        unread_.clear();
        data_.swap(now);
    }
}

std::string TChipImage::Store(int fd, const struct stat& st, size_t offset, const uint8_t* bytes, size_t count)
{
    std::string why = UnusableAs(st, data_.size());
    if (!why.empty())
        return why;
    // A change inside one aligned block of 4096 bytes, the smallest page
    // of the kernel's page cache, is copied whole or not at all whatever
    // becomes of this process; that is every page a chip programs. A larger
    // change (an erase of many blocks) cut short by a kill leaves some of
    // them changed, as a chip that loses its supply mid-erase.
    why = WriteAll(fd, bytes, count, offset);
    if (why.empty())
        return why;
    // Not taken: the file gets back what it held, or the contents become
    // what it holds now.
    if (!WriteAll(fd, data_.data() + offset, count, offset).empty())
        ReadAll(fd, data_.data(), data_.size());
    return why;
}

bool TChipImage::Change(size_t offset, const uint8_t* bytes, size_t count)
{
    if (count == 0 || offset > data_.size() || count > data_.size() - offset)
        return true;
    if (!file_.empty()) {
        std::string why;
        if (fd_ >= 0) {
            struct stat held {};
            why = LostReason(held);
            if (why.empty())
                why = Store(fd_, held, offset, bytes, count);
        } else if ((why = Examine(false)).empty()) {
            // A chip no programmer claimed (a test's, one being set up).
            if (const int fd = Open(why); fd >= 0) {
                struct stat st {};
                why = ::fstat(fd, &st) == 0 ? Store(fd, st, offset, bytes, count) : std::strerror(errno);
                ::close(fd);
            }
        }
        if (!why.empty())
            return Fail("The chip image " + file_ + " did not take the change: " + why);
    }
    std::memmove(data_.data() + offset, bytes, count);
    return true;
}

bool TChipImage::Claim()
{
    inUse_ = false;
    // The lock keeps only programs that ask for it away: one that does not
    // may have changed the file in place since.
    if (claimed_) {
        Reread();
        return true;
    }
    failure_.clear();
    if (!file_.empty()) {
        const std::string why = Take();
        if (inUse_)
            return Fail("The chip image " + file_ + " is in use by another program.");
        if (!why.empty())
            return Fail("The chip image " + file_ + " cannot be used: " + why + ".");
    }
    claimed_ = true;
    return true;
}

void TChipImage::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    claimed_ = false;
    unread_.clear();
}
