#include "platform/LinkRule.h"

#include "platform/Cp1251.h"
#include "platform/Users.h"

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

// The name of the folder a relative walk starts in, for the paths it
// gives and its messages only: the walk itself starts at "." (the current
// folder the process holds), which no path lookup can swap.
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

// The link and where it leads, as a refusal names them.
std::string LinkAndTarget(const std::string& link, const std::string& folder, const std::string& text)
{
    const std::string leads = text.empty() || text[0] == '/' ? text : folder + "/" + text;
    return "\"" + NativeNameToCp1251(link) + "\" is a link to \"" + NativeNameToCp1251(leads) + "\"";
}

} // namespace

bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link, TLinksFollowed followed)
{
    const mode_t shared = S_ISVTX | S_IWOTH;
    if (followed == TLinksFollowed::OwnOrRoot && link.st_uid != ::geteuid() && link.st_uid != 0)
        return false;
    return (folder.st_mode & shared) != shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string LinkRefusal(const std::string& link, const std::string& folder, const std::string& text)
{
    return LinkAndTarget(link, folder, text) +
           " that another user made in a folder all users may write: nothing is written through it";
}

// For texts shown only: the walk reads each link it follows itself.
std::string LinkText(const std::string& path)
{
    return linkTextAt(AT_FDCWD, path.c_str());
}

// Walked as the kernel walks a name, each step from the folder held open by
// the one before, each link judged and read as the one object opened.
struct TWritePlace::TWalk {
    TWritePlace& Place;
    int Dir;          // the folder reached
    std::string Done; // its path (empty for the root)
    std::deque<std::string> Rest; // the names still to go
    int Links = 0;
    // Where the name given is a link: its own place, which a link that
    // leads nowhere leaves for the file.
    int LinkDir = -1;
    std::string LinkFolder, LinkName;

    TWalk(TWritePlace& place, int dir, std::string done) : Place(place), Dir(dir), Done(std::move(done)) {}
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;
    ~TWalk()
    {
        closeFd(Dir);
        closeFd(LinkDir);
    }
    // The walk ends at `fd` (taken over): the place is `name` there.
    void Settle(int& fd, const std::string& folder, const std::string& name)
    {
        Place.folderFd_ = fd;
        fd = -1;
        Place.folder_ = folder;
        Place.name_ = name;
    }
    // Each step takes the next name; false once the walk ends there.
    bool Step();
    bool Up();
    bool Missing(int why, const std::string& name, bool last);
    bool Link(int fd, const std::string& name, bool last, const struct stat& st);
    bool Reached(int fd, const std::string& name, bool last, const struct stat& st);
};

bool TWritePlace::TWalk::Step()
{
    const std::string name = Rest.front();
    Rest.pop_front();
    if (name.empty() || name == ".")
        return true;
    if (name == "..")
        return Up();
    const bool last = Rest.empty();
    int fd = openPath(Dir, name.c_str());
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int why = errno;
        closeFd(fd);
        return Missing(why, name, last);
    }
    if (S_ISLNK(st.st_mode))
        return Link(fd, name, last, st);
    return Reached(fd, name, last, st);
}

bool TWritePlace::TWalk::Up()
{
    const int up = openPath(Dir, "..", O_DIRECTORY);
    Place.errno_ = up < 0 ? errno : 0;
    closeFd(Dir);
    Dir = up;
    const auto slash = Done.rfind('/');
    Done.resize(slash == std::string::npos ? 0 : slash);
    return up >= 0;
}

// A name too long for the system is left to the rename to refuse.
bool TWritePlace::TWalk::Missing(int why, const std::string& name, bool last)
{
    Place.errno_ = why;
    if (why == ENOENT && LinkDir >= 0) {
        Place.dangling_ = true;
        Settle(LinkDir, LinkFolder, LinkName);
    } else if ((why == ENOENT || why == ENAMETOOLONG) && last) {
        Settle(Dir, Done, name);
    }
    return false;
}

bool TWritePlace::TWalk::Link(int fd, const std::string& name, bool last, const struct stat& st)
{
    struct stat here {};
    const std::string text = linkTextAt(fd, "");
    closeFd(fd);
    if (++Links > MaxLinks || text.empty() || ::fstat(Dir, &here) != 0) {
        Place.errno_ = Links > MaxLinks ? ELOOP : text.empty() ? ENOENT : errno;
        return false;
    }
    if (!LinkMayBeFollowed(here, st, Place.followed_)) {
        // Said as the rule for shared folders says it where that rule
        // refuses the link too.
        if (Place.refused_.empty())
            Place.refused_ = !LinkMayBeFollowed(here, st)
                                 ? LinkRefusal(Done + "/" + name, Done, text)
                                 : LinkAndTarget(Done + "/" + name, Done, text) + " that " + UserText(st.st_uid) +
                                       " made: nothing is written through another user's link";
        if (Place.use_ == TLinkUse::Write) {
            Place.errno_ = EACCES;
            return false;
        }
    }
    if (last && LinkDir < 0) {
        LinkDir = ::fcntl(Dir, F_DUPFD_CLOEXEC, 0);
        LinkFolder = Done;
        LinkName = name;
    }
    if (text[0] == '/') {
        closeFd(Dir);
        // The root, which no swap of a name can change.
        Dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        Done.clear();
    }
    pushFront(Rest, text);
    return Dir >= 0;
}

bool TWritePlace::TWalk::Reached(int fd, const std::string& name, bool last, const struct stat& st)
{
    if (!S_ISDIR(st.st_mode) || last) {
        closeFd(fd);
        if (last) {
            Place.exists_ = true;
            Place.seen_ = st;
            Settle(Dir, Done, name);
        } else {
            Place.errno_ = ENOTDIR;
        }
        return false;
    }
    closeFd(Dir);
    Dir = fd;
    Done += "/" + name;
    return true;
}

TWritePlace::TWritePlace(const std::string& nativePath, TLinksFollowed followed, TLinkUse use)
    : followed_(followed), use_(use)
{
    if (nativePath.empty()) {
        errno_ = ENOENT;
        return;
    }
    const bool absolute = nativePath[0] == '/';
    // The walk starts at the root or the current folder, which no swap of a
    // name can change; every step after is made from the folder before it.
    walk(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), absolute ? std::string() : currentFolder(),
         nativePath);
}

TWritePlace::TWritePlace(int folderFd, const std::string& folderPath, const std::string& name,
                         TLinksFollowed followed, TLinkUse use)
    : followed_(followed), use_(use)
{
    if (name.empty()) {
        errno_ = ENOENT;
        return;
    }
    if (name[0] == '/') {
        // An absolute name is walked from the root, which no swap of a name
        // can change.
        walk(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), std::string(), name);
        return;
    }
    std::string done = folderPath;
    while (!done.empty() && done.back() == '/')
        done.pop_back();
    walk(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0), done, name);
}

void TWritePlace::walk(int dir, std::string done, const std::string& path)
{
    TWalk walk(*this, dir, std::move(done));
    pushFront(walk.Rest, path);
    while (walk.Dir >= 0 && !walk.Rest.empty())
        if (!walk.Step())
            break;
    atFolder_ = walk.Dir >= 0 && walk.Rest.empty() && folderFd_ < 0 && errno_ == 0 &&
                (refused_.empty() || use_ == TLinkUse::Read);
    if (atFolder_) {
        reachedFd_ = std::exchange(walk.Dir, -1);
        folder_ = walk.Done;
    }
    // The link's own folder, held since the walk met the link.
    ledOut_ = walk.LinkDir >= 0 && folderFd_ >= 0 && !SameFolder(walk.LinkDir, folderFd_);
    if (folderFd_ < 0 && errno_ == 0)
        errno_ = ENOENT;
}

TWritePlace::~TWritePlace()
{
    closeFd(folderFd_);
    closeFd(reachedFd_);
}

bool SameFolder(int a, int b)
{
    struct stat sa {}, sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int TWritePlace::TakeReachedFolder(std::string& path)
{
    path = folder_;
    return std::exchange(reachedFd_, -1);
}

int TWritePlace::TakeFolderFd()
{
    return std::exchange(folderFd_, -1);
}

std::string TWritePlace::Path() const
{
    return folder_ + "/" + name_;
}

// A walk of its own, for a message: the write it tells of was judged by
// its own walk.
std::string WriteThroughLinkRefused(const std::string& nativePath)
{
    return TWritePlace(nativePath).Refused();
}
std::string LinkRefusalLine(const std::string& nativePath)
{
    const std::string refused = WriteThroughLinkRefused(nativePath);
    return refused.empty() ? refused : "\r\n" + refused + ".";
}

// A look by path for the text of a question only; the save asked about
// walks and judges the name itself.
std::string LinkDescription(const std::string& nativePath)
{
    struct stat st {};
    if (::lstat(nativePath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    return " (a link to \"" + NativeNameToCp1251(LinkText(nativePath)) + "\")";
}

// A look by path that only keeps a listing from descending: it writes
// nothing, and what a listing's node is written through is walked anew.
bool FolderLinkNotFollowed(const std::string& nativePath)
{
    struct stat st {};
    return ::lstat(nativePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(nativePath.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}
