#include "vprog/SocketImage.h"

#include "platform/LinkRule.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Why a file of this status cannot be the image of a chip of `size` bytes;
// empty when it can. Its mode bits must allow writing as well, so that a
// user whom permissions do not bind still leaves a read-only image alone.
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

// Changes go into the file the name leads to: never through another
// user's link, which could lead a programmer run as root to any file.
constexpr TLinksFollowed ImageLinks = TLinksFollowed::OwnOrRoot;

// Whether the folder held open at `folderFd` takes new files, asked of its
// mode bits as well as of the permissions, as of an image's own.
bool FolderWritable(int folderFd)
{
    struct stat st {};
    return ::fstat(folderFd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::faccessat(folderFd, ".", W_OK, 0) == 0;
}

} // namespace

void (*ImageOpenForTest)() = nullptr;

TChipImage::TChipImage(size_t size, uint8_t erased, std::string nativePath)
    : data_(size, erased), erased_(erased), file_(std::move(nativePath))
{
    if (file_.empty())
        return;
    std::string why;
    const TWalkedFile image = Open(why, nullptr);
    if (image.Fd >= 0 && !ReadAll(image.Fd, data_.data(), data_.size()))
        std::fill(data_.begin(), data_.end(), erased_);
}

TChipImage::~TChipImage()
{
    Release();
}

TChipImage::TChipImage(TChipImage&& other) noexcept
    : data_(std::move(other.data_)), erased_(other.erased_), file_(std::move(other.file_)),
      failure_(std::move(other.failure_)), claimed_(other.claimed_), inUse_(other.inUse_),
      unread_(std::move(other.unread_)), held_(std::move(other.held_))
{
    other.file_.clear();
    other.claimed_ = false;
}

bool TChipImage::Fail(const std::string& failure)
{
    failure_ = failure;
    return false;
}

std::string TChipImage::Look(bool& missing) const
{
    missing = false;
    const TWritePlace place(file_, ImageLinks);
    if (!place.Refused().empty())
        return place.Refused();
    if (place.DanglingLink())
        return "it is a link that leads nowhere";
    if (place.FolderFd() < 0)
        return std::strerror(place.Errno());
    // No file yet: an erased chip, whose file is made when it is taken.
    missing = !place.Exists();
    const bool folderWritable = FolderWritable(place.FolderFd());
    if (missing)
        return folderWritable ? std::string() : "there is no such file and its folder cannot be written";
    std::string why = UnusableAs(place.Seen(), data_.size());
    if (why.empty() && !folderWritable)
        why = "its folder cannot be written";
    return why;
}

TWalkedFile TChipImage::Open(std::string& why, const std::vector<uint8_t>* makeWith)
{
    bool missing = false;
    why = Look(missing);
    if (!why.empty() || (missing && !makeWith))
        return TWalkedFile();
    if (ImageOpenForTest)
        ImageOpenForTest();
    // Opened by the walk that judges every link on the way again, not by
    // the name looked at: a link swapped in since is judged, never followed
    // unseen. Made exclusively, so that one that appeared meanwhile is
    // opened instead, never replaced; nothing that is already there waits
    // or is cut (no FIFO blocks an open without waiting, nothing is
    // truncated), and what was opened is asked what it is before use.
    const int flags = O_RDWR | O_NONBLOCK | O_NOCTTY;
    TWalkedFile image = OpenByOneWalk(file_, missing ? flags | O_CREAT | O_EXCL : flags, 0666, ImageLinks);
    if (missing && image.Fd >= 0) {
        why = MakeWith(image, *makeWith);
        if (!why.empty())
            return TWalkedFile();
    } else if (missing && image.Errno == EEXIST) {
        image = OpenByOneWalk(file_, flags, 0, ImageLinks);
    }
    struct stat st {};
    if (!image.Refused.empty())
        why = image.Refused;
    // Said alike whether the permissions bind this user or only the mode
    // bits tell.
    else if (image.Fd < 0)
        why = image.Errno == EACCES ? "it is read-only" : std::strerror(image.Errno);
    else if (::fstat(image.Fd, &st) != 0)
        why = std::strerror(errno);
    else
        why = UnusableAs(st, data_.size());
    return why.empty() ? std::move(image) : TWalkedFile();
}

std::string TChipImage::MakeWith(const TWalkedFile& image, const std::vector<uint8_t>& contents)
{
    // Made locked, and unlocked only when closed, so that another program
    // that opens it meanwhile finds it in use, not half made.
    std::string why;
    if (::flock(image.Fd, LOCK_EX | LOCK_NB) != 0)
        why = std::strerror(errno);
    else
        why = WriteAll(image.Fd, contents.data(), contents.size(), 0);
    // Removed from the folder it was made in, and only while the name there
    // is still the file made.
    struct stat made {};
    if (!why.empty() && ::fstat(image.Fd, &made) == 0 && StillHolds(image, made))
        ::unlinkat(image.FolderFd, image.Name.c_str(), 0);
    return why;
}

std::string TChipImage::Take()
{
    // An image not made yet is an erased chip.
    const std::vector<uint8_t> erased(data_.size(), erased_);
    std::string why;
    TWalkedFile image = Open(why, &erased);
    if (image.Fd < 0)
        return why;
    if (::flock(image.Fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        inUse_ = error == EWOULDBLOCK;
        return "its lock cannot be taken: " + std::string(std::strerror(error));
    }
    held_ = std::move(image);
    // The file locked must be the one at the name (not one moved away
    // meanwhile), and an image of the chip; what the last holder left.
    struct stat held {};
    why = LostReason(held);
    if (why.empty())
        why = UnusableAs(held, data_.size());
    if (why.empty() && !ReadAll(held_.Fd, data_.data(), data_.size()))
        why = "it cannot be read";
    if (!why.empty())
        held_ = TWalkedFile();
    return why;
}

std::string TChipImage::LostReason(struct stat& held) const
{
    if (::fstat(held_.Fd, &held) != 0)
        return std::strerror(errno);
    // Asked of the name in the folder the walk held, without following a
    // link there: a link put at the name is no longer the image, wherever
    // it leads. (StillHolds says the same, but not which of the two.)
    struct stat atName {};
    if (::fstatat(held_.FolderFd, held_.Name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? "it was deleted while in use" : std::strerror(errno);
    if (atName.st_dev != held.st_dev || atName.st_ino != held.st_ino)
        return "it was replaced while in use";
    return std::string();
}

std::string TChipImage::Lost() const
{
    if (held_.Fd < 0)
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
    if (held_.Fd < 0 || !LostReason(held).empty())
        return;
    std::vector<uint8_t> now(data_.size());
    if (static_cast<uint64_t>(held.st_size) != data_.size())
        unread_ = SizeMismatch(held.st_size, data_.size());
    else if (!ReadAll(held_.Fd, now.data(), now.size()))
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
        if (held_.Fd >= 0) {
            struct stat held {};
            why = LostReason(held);
            if (why.empty())
                why = Store(held_.Fd, held, offset, bytes, count);
        } else if (const TWalkedFile image = Open(why, &data_); image.Fd >= 0) {
            // A chip no programmer claimed (a test's, one being set up).
            struct stat st {};
            why = ::fstat(image.Fd, &st) == 0 ? Store(image.Fd, st, offset, bytes, count) : std::strerror(errno);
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
    held_ = TWalkedFile();
    claimed_ = false;
    unread_.clear();
}
