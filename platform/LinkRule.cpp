#include "platform/LinkRule.h"

#include "platform/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The kernel's own bound on the links one name may pass through.
constexpr int MaxLinks = 40;

void pushFront(std::deque<std::string>& rest, const std::string& path)
{
    std::deque<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string currentFolder()
{
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size()))
        return {};
    folder.resize(folder.find('\0'));
    return folder == "/" ? std::string() : folder;
}

int openPath(int dir, const char* name, int flags = 0)
{
    return ::openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC | flags);
}

// What the link `name` in the folder open at `dir` holds, as written; with
// an empty name, the link open at `dir` itself.
std::string linkTextAt(int dir, const char* name)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(dir, name, text.data(), text.size());
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link)
{
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string LinkRefusal(const std::string& link, const std::string& folder, const std::string& text)
{
    const std::string leads = text.empty() || text[0] == '/' ? text : folder + "/" + text;
    return "\"" + NativeNameToCp1251(link) + "\" is a link to \"" + NativeNameToCp1251(leads) +
           "\" that another user made in a folder all users may write: nothing is written through it";
}

std::string LinkText(const std::string& path)
{
    return linkTextAt(AT_FDCWD, path.c_str());
}

TWritePlace::TWritePlace(const std::string& nativePath)
{
    if (nativePath.empty())
        return;
    // Walked as the kernel walks a name, each step from the folder held
    // open by the one before, each link judged and read as the one object
    // opened: `done` is the path so far (empty for the root), `rest` the
    // names still to go.
    std::string done = nativePath[0] == '/' ? std::string() : currentFolder();
    int dir = ::open(nativePath[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    // Where the name given is a link: its own place, which a link that
    // leads nowhere leaves for the file.
    int linkDir = -1;
    std::string linkFolder, linkName;
    std::deque<std::string> rest;
    pushFront(rest, nativePath);
    const auto settle = [&](int& fd, const std::string& folder, const std::string& name) {
        folderFd_ = fd;
        fd = -1;
        folder_ = folder;
        name_ = name;
    };
    for (int links = 0; dir >= 0 && !rest.empty();) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            const int up = openPath(dir, "..", O_DIRECTORY);
            errno_ = up < 0 ? errno : 0;
            closeFd(dir);
            dir = up;
            done.resize(done.empty() ? 0 : done.rfind('/'));
            continue;
        }
        const bool last = rest.empty();
        int fd = openPath(dir, name.c_str());
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            // A name too long for the system is left to the rename to refuse.
            const int why = errno;
            errno_ = why;
            closeFd(fd);
            if (why == ENOENT && linkDir >= 0) {
                dangling_ = true;
                settle(linkDir, linkFolder, linkName);
            } else if ((why == ENOENT || why == ENAMETOOLONG) && last) {
                settle(dir, done, name);
            }
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat here {};
            const std::string text = linkTextAt(fd, "");
            closeFd(fd);
            if (++links > MaxLinks || text.empty() || ::fstat(dir, &here) != 0) {
                errno_ = links > MaxLinks ? ELOOP : text.empty() ? ENOENT : errno;
                break;
            }
            if (!LinkMayBeFollowed(here, st)) {
                refused_ = LinkRefusal(done + "/" + name, done, text);
                errno_ = EACCES;
                break;
            }
            if (last && linkDir < 0) {
                linkDir = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
                linkFolder = done;
                linkName = name;
            }
            if (text[0] == '/') {
                closeFd(dir);
                dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                done.clear();
            }
            pushFront(rest, text);
            continue;
        }
        if (!S_ISDIR(st.st_mode) || last) {
            closeFd(fd);
            if (last) {
                exists_ = true;
                seen_ = st;
                settle(dir, done, name);
            } else {
                errno_ = ENOTDIR;
            }
            break;
        }
        closeFd(dir);
        dir = fd;
        done += "/" + name;
    }
    if (folderFd_ < 0 && errno_ == 0)
        errno_ = ENOENT;
    closeFd(dir);
    closeFd(linkDir);
}

TWritePlace::~TWritePlace()
{
    closeFd(folderFd_);
}

int TWritePlace::TakeFolderFd()
{
    return std::exchange(folderFd_, -1);
}

std::string TWritePlace::Path() const
{
    return folder_ + "/" + name_;
}

std::string WriteThroughLinkRefused(const std::string& nativePath)
{
    return TWritePlace(nativePath).Refused();
}
std::string LinkRefusalLine(const std::string& nativePath)
{
    const std::string refused = WriteThroughLinkRefused(nativePath);
    return refused.empty() ? refused : "\r\n" + refused + ".";
}

std::string LinkDescription(const std::string& nativePath)
{
    struct stat st {};
    if (::lstat(nativePath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    return " (a link to \"" + NativeNameToCp1251(LinkText(nativePath)) + "\")";
}

bool FolderLinkNotFollowed(const std::string& nativePath)
{
    struct stat st {};
    return ::lstat(nativePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(nativePath.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}
