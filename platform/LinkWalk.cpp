#include "platform/LinkWalk.h"

#include "platform/FileTemporaries.h"
#include "platform/LinkRule.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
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

TWalkedFile OpenByOneWalk(const std::string& nativePath, int flags, mode_t mode)
{
    TWalkedFile walked;
    walked.Errno = ELOOP;
    std::string path = nativePath;
    for (int swaps = 0; swaps <= MaxSwaps; ++swaps) {
        TWritePlace place(path);
        walked.Refused = place.Refused();
        if (place.FolderFd() < 0) {
            walked.Errno = place.Errno();
            break;
        }
        if ((place.DanglingLink() || !place.Exists()) && !(flags & O_CREAT)) {
            walked.Errno = ENOENT;
            break;
        }
        if (place.DanglingLink()) {
            // A link the rule lets pass that leads nowhere: the file is made
            // where it leads, as an open that creates makes it.
            char text[PATH_MAX];
            const ssize_t n = ::readlinkat(place.FolderFd(), place.Name().c_str(), text, sizeof text);
            if (n <= 0 || size_t(n) >= sizeof text)
                continue;
            const std::string leads(text, size_t(n));
            path = leads[0] == '/' ? leads : NativeFolderOf(place.Path()) + "/" + leads;
            continue;
        }
        const int fd = ::openat(place.FolderFd(), place.Name().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == ELOOP)
            continue;
        if (fd < 0) {
            walked.Errno = errno;
            break;
        }
        walked.Fd = fd;
        walked.FolderFd = place.TakeFolderFd();
        walked.Path = place.Path();
        walked.Name = place.Name();
        walked.Errno = 0;
        break;
    }
    return walked;
}

bool StillHolds(const TWalkedFile& walked, const struct stat& st)
{
    struct stat now {};
    return walked.FolderFd >= 0 &&
           ::fstatat(walked.FolderFd, walked.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}
