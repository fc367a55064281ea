#include "platform/LinkRule.h"

#include "platform/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own bound on the links one name may pass through.
constexpr int MaxLinks = 40;

bool mayFollow(const std::string& folder, const struct stat& link)
{
    struct stat dir {};
    return ::stat(folder.empty() ? "/" : folder.c_str(), &dir) != 0 || LinkMayBeFollowed(dir, link);
}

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
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

std::string WriteThroughLinkRefused(const std::string& nativePath)
{
    if (nativePath.empty())
        return {};
    // Walked as the kernel walks a name: `done` is the real path so far
    // (empty for the root), `rest` the names still to go.
    std::string done = nativePath[0] == '/' ? std::string() : currentFolder();
    std::deque<std::string> rest;
    pushFront(rest, nativePath);
    for (int links = 0; !rest.empty();) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            done.resize(done.empty() ? 0 : done.rfind('/'));
            continue;
        }
        const std::string path = done + "/" + name;
        // Past a name that is missing nothing on the way can be a link.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return {};
        if (!S_ISLNK(st.st_mode)) {
            done = path;
            continue;
        }
        // A loop is left to the write, which cannot follow it either.
        if (++links > MaxLinks)
            return {};
        const std::string text = LinkText(path);
        if (!mayFollow(done, st))
            return LinkRefusal(path, done, text);
        if (!text.empty() && text[0] == '/')
            done.clear();
        pushFront(rest, text);
    }
    return {};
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
