#include "platform/LinkWalk.h"

#include "platform/FileTemporaries.h"
#include "platform/LinkRule.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A link swapped in under the last name after the walk is walked again and
// judged in its turn; the kernel's own bound on the links one name may pass
// through bounds how often.
constexpr int MaxSwaps = 40;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

TWalkedFile::~TWalkedFile()
{
    closeFd(Fd);
    closeFd(FolderFd);
}

TWalkedFile::TWalkedFile(TWalkedFile&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), FolderFd(std::exchange(other.FolderFd, -1)), Path(std::move(other.Path)),
      Name(std::move(other.Name)), Errno(other.Errno), Refused(std::move(other.Refused))
{}

TWalkedFile& TWalkedFile::operator=(TWalkedFile&& other) noexcept
{
    if (this != &other) {
        closeFd(Fd);
        closeFd(FolderFd);
        Fd = std::exchange(other.Fd, -1);
        FolderFd = std::exchange(other.FolderFd, -1);
        Path = std::move(other.Path);
        Name = std::move(other.Name);
        Errno = other.Errno;
        Refused = std::move(other.Refused);
    }
    return *this;
}

namespace {

// A link that leads nowhere, and a name swapped for a link after the walk,
// are walked on from the folder the walk holds: the same walk, under the
// same rule, judged in its turn, never the path again.
TWalkedFile OpenFromPlace(std::unique_ptr<TWritePlace> place, int flags, mode_t mode)
{
    TWalkedFile walked;
    walked.Errno = ELOOP;
    for (int swaps = 0; swaps <= MaxSwaps; ++swaps) {
        walked.Refused = place->Refused();
        if (place->FolderFd() < 0) {
            walked.Errno = place->Errno();
            break;
        }
        if ((place->DanglingLink() || !place->Exists()) && !(flags & O_CREAT)) {
            walked.Errno = ENOENT;
            break;
        }
        const std::string folder = NativeFolderOf(place->Path());
        if (place->DanglingLink()) {
            // A link the rule lets pass that leads nowhere: the file is made
            // where it leads, as an open that creates makes it.
            char text[PATH_MAX];
            const ssize_t n = ::readlinkat(place->FolderFd(), place->Name().c_str(), text, sizeof text);
            if (n <= 0 || size_t(n) >= sizeof text)
                continue;
            place = std::make_unique<TWritePlace>(place->FolderFd(), folder, std::string(text, size_t(n)),
                                                   place->Followed());
            continue;
        }
        const int fd = ::openat(place->FolderFd(), place->Name().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == ELOOP) {
            place = std::make_unique<TWritePlace>(place->FolderFd(), folder, place->Name(), place->Followed());
            continue;
        }
        if (fd < 0) {
            walked.Errno = errno;
            break;
        }
        walked.Fd = fd;
        walked.FolderFd = place->TakeFolderFd();
        walked.Path = place->Path();
        walked.Name = place->Name();
        walked.Errno = 0;
        break;
    }
    return walked;
}

} // namespace

TWalkedFile OpenByOneWalk(const std::string& nativePath, int flags, mode_t mode, TLinksFollowed followed)
{
    return OpenFromPlace(std::make_unique<TWritePlace>(nativePath, followed), flags, mode);
}

TWalkedFile OpenByOneWalk(int folderFd, const std::string& folderPath, const std::string& name, int flags,
                          mode_t mode, TLinksFollowed followed)
{
    return OpenFromPlace(std::make_unique<TWritePlace>(folderFd, folderPath, name, followed), flags, mode);
}

std::string FolderWalkPath(std::string nativePath)
{
    if (const std::string last = std::filesystem::path(nativePath).filename(); last == "." || last == "..")
        nativePath = std::filesystem::absolute(nativePath).lexically_normal();
    while (nativePath.size() > 1 && nativePath.back() == '/')
        nativePath.pop_back();
    return nativePath;
}

bool StillHolds(const TWalkedFile& walked, const struct stat& st)
{
    return walked.FolderFd >= 0 && StillNamesAt(walked.FolderFd, walked.Name, st);
}
