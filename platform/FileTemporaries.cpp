#include "platform/FileTemporaries.h"

#include "platform/Files.h"
#include "platform/PairRecovery.h"
#include "platform/ProcessIdentity.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unlocked, a fresh temporary is still taken as in use for this long: its
// program may be between making and locking it.
constexpr int64_t FreshSeconds = 60;

bool allOf(const std::string& s, size_t longest, const char* chars)
{
    return !s.empty() && s.size() <= longest && s.find_first_not_of(chars) == std::string::npos;
}

bool endsWith(const std::string& s, const std::string& end)
{
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

enum class TTempKind { None, Fresh, Made };

// ".<pid>.<unique>" and a suffix, the unique part hex digits (decimal ones
// in earlier builds), anything before the pid in the oldest names.
constexpr size_t UniqueDigits = 40;
TTempKind temporaryKind(const std::string& name)
{
    const bool fresh = endsWith(name, FreshSuffix);
    if (name.empty() || name[0] != '.' || (!fresh && !endsWith(name, TempSuffix)))
        return TTempKind::None;
    const std::string head =
        name.substr(0, name.size() - std::char_traits<char>::length(fresh ? FreshSuffix : TempSuffix));
    const auto uniqueDot = head.rfind('.');
    const auto pidDot =
        uniqueDot == 0 || uniqueDot == std::string::npos ? std::string::npos : head.rfind('.', uniqueDot - 1);
    if (pidDot == std::string::npos || !allOf(head.substr(uniqueDot + 1), UniqueDigits, "0123456789abcdef") ||
        !allOf(head.substr(pidDot + 1, uniqueDot - pidDot - 1), 9, "0123456789"))
        return TTempKind::None;
    return fresh ? TTempKind::Fresh : TTempKind::Made;
}

long processId()
{
    return ProcessIdForTest ? ProcessIdForTest() : long(::getpid());
}

// Where processes of this process id space run, in 8 hex digits.
std::string placeDigits()
{
    static const std::string digits = [] {
        uint32_t hash = 2166136261u;
        for (const char c : ProcessPlace())
            hash = (hash ^ uint8_t(c)) * 16777619u;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", hash);
        return std::string(hex);
    }();
    return digits;
}

// The start of process `pid`, in 8 hex digits; empty when there is none.
std::string startDigits(long pid)
{
    const std::string start = ProcessStart(pid);
    if (start.empty())
        return {};
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(std::strtoull(start.c_str(), nullptr, 10)));
    return hex;
}

// For a file system without locks: whether the program that made a
// temporary of this build is certainly gone. Its name tells where it ran
// and when it started; only one of this place is judged.
bool makerGone(const std::string& name)
{
    const std::string head = name.substr(1, name.rfind(TempSuffix) - 1);
    const auto dot = head.find('.');
    if (dot == std::string::npos || head.size() - dot - 1 != UniqueDigits ||
        head.compare(dot + 1, 8, placeDigits()) != 0)
        return false;
    // Without the system's process list nothing is certain.
    if (startDigits(::getpid()).empty())
        return false;
    const std::string start = startDigits(std::strtol(head.substr(0, dot).c_str(), nullptr, 10));
    return start != head.substr(dot + 9, 8);
}

} // namespace

std::string NativeFolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsTemporaryName(const std::string& name)
{
    return temporaryKind(name) == TTempKind::Made;
}

std::string NewTemporaryStem(const std::string& folder)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint32_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        static uint32_t counter = 0;
        random = ++counter;
    }
    // Where and when this program started, then the moment.
    char moment[32];
    std::snprintf(moment, sizeof moment, "%016llx%08x",
                  static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + unsigned(now.tv_nsec), random);
    std::string start = startDigits(::getpid());
    start.resize(8, '0');
    return folder + "/." + std::to_string(processId()) + "." + placeDigits() + start + moment;
}

int MakeTemporary(const std::string& folder, std::string& name, int folderFd)
{
    // Names within the folder held open, else paths.
    const auto at = [folderFd](const std::string& path) { return folderFd == AT_FDCWD ? path : NativeNameOf(path); };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string stem = NewTemporaryStem(folder);
        const std::string fresh = stem + FreshSuffix;
        BeforeFileCall();
        const int fd =
            ::openat(folderFd, at(fresh).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // A file system without locks still saves; its temporaries are
        // then judged by their names (see RemoveStaleTemporaries).
        BeforeFileCall();
        (void)LockFile(fd, LOCK_EX);
        name = stem + TempSuffix;
        BeforeFileCall();
        if (RenameNoReplace(at(fresh), at(name), TNewName::Unique, folderFd))
            return fd;
        const bool taken = errno == EEXIST;
        BeforeFileCall();
        ::unlinkat(folderFd, at(fresh).c_str(), 0);
        ::close(fd);
        if (!taken)
            return -1;
    }
    return -1;
}

void RemoveStaleTemporaries(int folderFd, const std::vector<std::string>& names, const std::set<std::string>& keep)
{
    for (const std::string& name : names) {
        const TTempKind kind = temporaryKind(name);
        if (kind == TTempKind::None || keep.count(name) != 0)
            continue;
        struct stat st {};
        const int fd = OpenRegularNoFollowAt(folderFd, name, st);
        if (fd < 0)
            continue;
        // Another user's temporary is theirs to clean up, dead or not: a
        // save in a folder others share never removes their files.
        if (st.st_uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        const bool dead = (kind == TTempKind::Made || st.st_mtime < ::time(nullptr) - FreshSeconds) &&
                          (LockFile(fd, LOCK_EX | LOCK_NB) == 0 ||
                           (errno == ENOLCK && makerGone(name)));
        // Removed while locked, and only the file that was looked at.
        if (dead && StillNamesAt(folderFd, name, st)) {
            RemoveSaveFileAt(folderFd, name);
        }
        ::close(fd);
    }
}

int OpenRegularNoFollow(const std::string& path, struct stat& st)
{
    return OpenRegularNoFollowAt(AT_FDCWD, path, st);
}

int OpenRegularNoFollowAt(int folderFd, const std::string& name, struct stat& st)
{
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool StillNamesAt(int folderFd, const std::string& name, const struct stat& st)
{
    struct stat now {};
    return ::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
           now.st_dev == st.st_dev;
}

std::string NativeNameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

bool RenameInto(const std::string& from, const std::string& target, int folderFd)
{
    BeforeFileCall();
    if (FailCommitForTest && FailCommitForTest(target)) {
        errno = EIO;
        return false;
    }
    // By path only for a caller that holds no folder (a recovery's put
    // back); the safe writer renames in the folder it holds.
    if (folderFd == AT_FDCWD)
        return std::rename(from.c_str(), target.c_str()) == 0;
    return ::renameat(folderFd, NativeNameOf(from).c_str(), folderFd, NativeNameOf(target).c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to, TNewName kind, int folderFd)
{
    const char* const f = from.c_str();
    const char* const t = to.c_str();
    if (RenameFlagsFailForTest && RenameFlagsFailForTest())
        errno = EINVAL;
    else if (::renameat2(folderFd, f, folderFd, t, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A second name, made only where there is none, and the first dropped.
    if (LinkName(from, to, folderFd)) {
        ::unlinkat(folderFd, f, 0);
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (kind == TNewName::Unique)
        return ::renameat(folderFd, f, folderFd, t) == 0;
    // The name is taken first, then the file put in place of that empty
    // one: nobody takes a claimed name over from a record yet unwritten.
    const int fd = ::openat(folderFd, t, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, SharedFileMode);
    if (fd < 0)
        return false;
    ::close(fd);
    if (::renameat(folderFd, f, folderFd, t) == 0)
        return true;
    const int why = errno;
    ::unlinkat(folderFd, t, 0);
    errno = why;
    return false;
}

bool LinkName(const std::string& from, const std::string& to, int folderFd)
{
    if (LinksFailForTest && LinksFailForTest()) {
        errno = EPERM;
        return false;
    }
    return ::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) == 0;
}

namespace {

// Flushes the folder open for reading at `fd` (-1: its open failed, errno
// telling why) and closes it.
bool syncOpenedFolder(int fd)
{
    // Any failure to open it, also for want of the right to read a folder
    // this user may write, leaves a rename there not sure to last.
    if (fd < 0)
        return false;
    if (FolderFlushedForTest) {
        struct stat st {};
        if (::fstat(fd, &st) == 0)
            FolderFlushedForTest(st);
    }
    BeforeFileCall();
    bool synced = ::fsync(fd) == 0;
    if (synced && FailFolderSyncForTest && FailFolderSyncForTest()) {
        errno = EIO;
        synced = false;
    }
    const int why = errno;
    ::close(fd);
    errno = why;
    return synced;
}

} // namespace

// By path, for a folder no walk holds: this open is its one look-up, and
// the folder flushed is the one it found. Every save flushes the folder
// its walk holds (SyncFolderAt).
bool SyncFolder(const std::string& folder)
{
    BeforeFileCall();
    return syncOpenedFolder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool SyncFolderAt(int folderFd)
{
    BeforeFileCall();
    return syncOpenedFolder(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string FlushFolderOfSave(const std::vector<std::string>& files, const std::string& folder, int folderFd)
{
    if (SyncFolderAt(folderFd))
        return {};
    const std::string unflushed =
        QuotedName(folder) + " could not be flushed to the disk (" + std::strerror(errno) + ")";
    std::string names;
    for (size_t k = 0; k < files.size(); ++k)
        names += (k == 0 ? "" : k + 1 == files.size() ? " and " : ", ") + QuotedName(files[k]);
    return (files.size() == 1 ? "The file " + names + " was" : "The files " + names + " were") +
           " written, but the folder " + unflushed + ": the save may not survive a power loss.";
}

int LockFile(int fd, int operation)
{
    if (LocksFailForTest && LocksFailForTest()) {
        errno = ENOLCK;
        return -1;
    }
    int result = 0;
    while ((result = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return result;
}

void RemoveSaveFile(const std::string& path)
{
    RemoveSaveFileAt(AT_FDCWD, path);
}

void RemoveSaveFileAt(int folderFd, const std::string& name)
{
    if (name.empty())
        return;
    BeforeFileCall();
    ::unlinkat(folderFd, name.c_str(), 0);
}

void BeforeFileCall()
{
    if (FileCallForTest)
        FileCallForTest();
}
