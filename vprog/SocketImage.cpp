#include "vprog/SocketImage.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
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

// Writes the bytes over the same bytes of a file that holds the whole chip,
// in one write; false when the file is missing, of another size, or the
// write failed.
bool WriteInPlace(const std::string& file, size_t imageSize, const uint8_t* bytes, size_t offset, size_t count)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == imageSize;
    done = done && ::pwrite(fd, bytes + offset, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
    return ::close(fd) == 0 && done;
}

} // namespace

TChipImage::TChipImage(size_t size, uint8_t erased, std::string nativePath)
    : data_(size, erased), erased_(erased), file_(std::move(nativePath))
{
    Load();
}

TChipImage::~TChipImage() { Release(); }

TChipImage::TChipImage(TChipImage&& other) noexcept
    : data_(std::move(other.data_)), erased_(other.erased_), file_(std::move(other.file_)), dirty_(other.dirty_),
      claimed_(other.claimed_), lockFd_(other.lockFd_)
{
    other.file_.clear();
    other.dirty_ = false;
    other.claimed_ = false;
    other.lockFd_ = -1;
}

void TChipImage::Load()
{
    // Only what fits the chip is read: a longer file is cut, a shorter one
    // (or a read that failed half way) leaves the rest erased.
    std::fill(data_.begin(), data_.end(), erased_);
    if (!file_.empty())
        ReadFileStart(file_, data_.data(), data_.size());
}

bool TChipImage::Store(size_t offset, size_t count)
{
    if (file_.empty() || count == 0 || offset + count > data_.size())
        return true;
    // A change inside one block goes over the file's bytes in place: a page
    // program costs one small write, not a copy of a whole flash. Anything
    // larger (an erase of many blocks), a file not yet made or of another
    // size, and whatever an earlier failure left, go through the safe
    // writer: a new file renamed over the old, never half of each.
    const bool oneBlock = offset / UncutBlock == (offset + count - 1) / UncutBlock;
    if (!dirty_ && oneBlock && WriteInPlace(file_, data_.size(), data_.data(), offset, count))
        return true;
    dirty_ = true;
    return Save();
}

bool TChipImage::Save()
{
    if (!dirty_ || file_.empty())
        return true;
    if (!WriteWholeFileSafely(file_, std::string(data_.begin(), data_.end())))
        return false;
    dirty_ = false;
    return true;
}

bool TChipImage::Claim()
{
    if (claimed_)
        return true;
    if (!file_.empty()) {
        // Opened for reading only, so a lock file made by another user
        // locks as well; the image itself is replaced by whole saves, so it
        // cannot carry a lock of its own.
        const int fd = ::open(LockFileName().c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            if (held)
                return false;
        } else if (fd >= 0) {
            lockFd_ = fd;
        }
    }
    claimed_ = true;
    // What the last holder left; a change this process could not save yet
    // stays as it is.
    if (!dirty_)
        Load();
    return true;
}

void TChipImage::Release()
{
    Save();
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
    claimed_ = false;
}
