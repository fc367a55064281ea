#include "platform/LinkWalk.h"

#include "platform/LinkRule.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The kernel's own bound on the links one name may pass through; a link
// swapped in under the last name counts as one more.
constexpr int MaxLinks = 40;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string linkTextAt(int linkFd)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(linkFd, "", text.data(), text.size());
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

// The next name of `rest`, taken off it; `last` tells whether any name
// follows ("a/" ends in a folder, as the kernel takes it).
std::string takeName(std::string& rest, bool& last)
{
    const size_t slash = rest.find('/');
    std::string name = rest.substr(0, slash);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    last = slash == std::string::npos;
    return name;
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
    // `folder` is held at the real path `at` (empty for the root), and
    // `rest` holds the names still to go.
    int& folder = walked.FolderFd;
    std::string at;
    const auto startAt = [&](bool root) {
        closeFd(folder);
        std::error_code ec;
        at = root ? std::string() : std::filesystem::current_path(ec).string();
        folder = ::open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (at == "/")
            at.clear();
    };
    std::string rest = nativePath;
    if (rest.empty()) {
        walked.Errno = ENOENT;
        return walked;
    }
    startAt(rest[0] == '/');
    for (int links = 0; folder >= 0;) {
        bool last = false;
        std::string name = takeName(rest, last);
        if (name.empty() || name == ".") {
            if (!last)
                continue;
            name = ".";
        } else if (name == "..") {
            const int parent = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0)
                break;
            closeFd(folder);
            folder = parent;
            at.resize(at.empty() ? 0 : at.rfind('/'));
            if (!last)
                continue;
            name = ".";
        }
        const int node = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (node < 0 && !(last && errno == ENOENT && (flags & O_CREAT)))
            break;
        if (node >= 0 && ::fstat(node, &st) != 0) {
            const int error = errno;
            ::close(node);
            errno = error;
            break;
        }
        if (node >= 0 && S_ISLNK(st.st_mode)) {
            // Judged and read through the one node looked at, from the
            // folder it was found in.
            const std::string text = linkTextAt(node);
            ::close(node);
            struct stat dir {};
            if (::fstat(folder, &dir) == 0 && !LinkMayBeFollowed(dir, st)) {
                walked.Refused = LinkRefusal(at + "/" + name, at, text);
                errno = EACCES;
                break;
            }
            if (++links > MaxLinks || text.empty()) {
                errno = text.empty() ? ENOENT : ELOOP;
                break;
            }
            rest = last ? text : text + "/" + rest;
            if (text[0] == '/')
                startAt(true);
            continue;
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) {
                ::close(node);
                errno = ENOTDIR;
                break;
            }
            closeFd(folder);
            folder = node;
            at += "/" + name;
            continue;
        }
        if (node >= 0)
            ::close(node);
        walked.Fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        // A link put there since it was looked at: judged as any other.
        if (walked.Fd < 0 && errno == ELOOP && ++links <= MaxLinks) {
            rest = name;
            continue;
        }
        if (walked.Fd < 0)
            break;
        walked.Name = name;
        walked.Path = name == "." ? (at.empty() ? "/" : at) : at + "/" + name;
        return walked;
    }
    walked.Errno = errno != 0 ? errno : ENOENT;
    closeFd(folder);
    return walked;
}

bool StillHolds(const TWalkedFile& walked, const struct stat& st)
{
    struct stat now {};
    return walked.FolderFd >= 0 &&
           ::fstatat(walked.FolderFd, walked.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}
