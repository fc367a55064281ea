#include "platform/FolderLock.h"

#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/ProcessIdentity.h"
#include "platform/Users.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* LockName = ".tarku~lock";
constexpr const char* OwnerName = ".tarku~owner";
constexpr long PollMs = 20;
constexpr long PatienceMs = 2000;
// An owner record is a few short lines; a larger file is none of ours.
constexpr uint64_t MaxRecordBytes = 4096;

void sleepMs(long ms)
{
    struct timespec t {
        ms / 1000, (ms % 1000) * 1000000
    };
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

struct TOwner {
    std::string Host, Boot, PidNamespace, Pid, Start, Token;
};

TOwner parseOwner(const std::string& text)
{
    TOwner o;
    std::string* fields[] = {&o.Host, &o.Boot, &o.PidNamespace, &o.Pid, &o.Start, &o.Token};
    size_t at = 0;
    for (std::string* f : fields) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        *f = text.substr(at, end - at);
        at = end + 1;
    }
    return o;
}

std::string ownRecord()
{
    uint64_t token = 0;
    (void)::getrandom(&token, sizeof token, GRND_NONBLOCK);
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(token));
    return ProcessPlace() + "\n" + std::to_string(::getpid()) + "\n" + ProcessStart(::getpid()) + "\n" + hex + "\n";
}

// Only what is known for sure: a record of this machine, which was
// restarted since or has no process of that id and start any more in a
// process id space this program sees. Anything else (another machine, a
// container's process, a record cut short) is waited for.
bool certainlyGone(const std::string& record)
{
    const TOwner o = parseOwner(record);
    if (o.Token.empty() || o.Host != MachineName())
        return false;
    if (o.Boot != BootId())
        return true;
    if (o.Host + "\n" + o.Boot + "\n" + o.PidNamespace != ProcessPlace())
        return false;
    char* end = nullptr;
    const long pid = std::strtol(o.Pid.c_str(), &end, 10);
    return pid > 0 && *end == '\0' && ProcessStart(pid) != o.Start;
}

// What a name holds that is no regular file, and whose: "a link of the
// user x (1001), leading to "/y"".
std::string kindOf(const std::string& path, const struct stat& st)
{
    const std::string whose = " of the " + UserText(st.st_uid);
    if (S_ISLNK(st.st_mode))
        return "a link" + whose + ", leading to \"" + NativeNameToCp1251(LinkText(path)) + "\"";
    return FileKindText(st.st_mode) + whose;
}

} // namespace

std::string FolderHeldQuestion(const std::string& folder)
{
    return "Another program is saving in the folder \"" + NativeNameToCp1251(folder) +
           "\" and holds it.\r\n\r\nRetry waits on for it; Cancel gives up, and the files there stay as they were.";
}

std::string LockFileHeldQuestion(const std::string& folder)
{
    const std::string path = folder + "/" + LockName;
    struct stat st {};
    const bool there = ::lstat(path.c_str(), &st) == 0;
    if (there && !S_ISREG(st.st_mode))
        return "The folder \"" + NativeNameToCp1251(folder) + "\" cannot be locked: the name of its lock file \"" +
               NativeNameToCp1251(path) + "\" is taken by " + kindOf(path, st) +
               ", which this program neither follows nor opens, so nothing there is read or saved while it "
               "stands.\r\n\r\nRetry looks again (once its owner or the folder's owner has removed it); Cancel "
               "gives up, and the files there stay as they were.";
    return "Another program is saving in the folder \"" + NativeNameToCp1251(folder) +
           "\" and holds it: its lock file \"" + NativeNameToCp1251(path) + "\"" +
           (there ? " (of the " + UserText(st.st_uid) + ")" : std::string()) +
           " cannot be opened by this user.\r\n\r\nRetry waits on for it; Cancel gives up, and the files there "
           "stay as they were. If no program is saving there, the lock file's owner may remove it.";
}

std::string FolderOwnedQuestion(const std::string& folder, const std::string& record)
{
    const TOwner o = parseOwner(record);
    std::string who = "a program whose record is unfinished";
    if (!o.Token.empty()) {
        who = "process " + o.Pid + " on the machine \"" + NativeNameToCp1251(o.Host) + "\"";
        if (o.Host == MachineName() && o.Boot == BootId() &&
            o.Host + "\n" + o.Boot + "\n" + o.PidNamespace != ProcessPlace())
            who += " in another process id space (another container, say)";
    }
    return "Another program is saving in the folder \"" + NativeNameToCp1251(folder) +
           "\" and holds it, as its owner file \"" + NativeNameToCp1251(folder + "/" + OwnerName) + "\" says: " + who +
           ". Files cannot be locked there, so whether it still saves cannot be told from here; a program killed while "
           "saving leaves this file behind.\r\n\r\nRetry waits on for it; Ignore takes the folder over (only when that "
           "program is no longer saving there: otherwise the two saves may mix); Abort gives up, and the files there "
           "stay as they were.";
}

TFolderLock::TFolderLock(const std::string& folder, TFolderLockMode mode) : folder_(folder)
{
    // A folder no walk holds is looked up once, here: its lock file is
    // opened, checked and removed in the folder found, whatever the path
    // leads to later.
    folderFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A folder that is not there: nothing is committed there to wait for.
    if (folderFd_ >= 0)
        lock(mode);
}

TFolderLock::TFolderLock(int folderFd, const std::string& folder, TFolderLockMode mode) : folder_(folder)
{
    folderFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (folderFd_ >= 0)
        lock(mode);
}

void TFolderLock::lock(TFolderLockMode mode)
{
    const int operation = mode == TFolderLockMode::Shared ? LOCK_SH : LOCK_EX;
    while (!cancelled_) {
        if (fd_ < 0) {
            bool held = false;
            fd_ = openLockFile(held);
            // A folder nobody may write to: nothing is committed there to
            // wait for.
            if (fd_ < 0 && !held)
                return;
            if (fd_ < 0) {
                if (waitAMoment() && !waitOn(LockFileHeldQuestion(folder_)))
                    cancelled_ = true;
                continue;
            }
        }
        BeforeFileCall();
        if (LockFile(fd_, operation | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                if (waitAMoment() && !waitOn(FolderHeldQuestion(folder_)))
                    cancelled_ = true;
                continue;
            }
            const bool noLocks = errno == ENOLCK;
            // Made for the attempt only; another lockless program's attempt
            // at once loses nothing by its going.
            if (noLocks)
                ::unlinkat(folderFd_, LockName, 0);
            ::close(fd_);
            fd_ = -1;
            if (noLocks && !lockless())
                cancelled_ = true;
            return;
        }
        // The holder before may have removed the file meanwhile: a lock on
        // it keeps nobody out.
        struct stat held {}, now{};
        if (::fstat(fd_, &held) == 0 && ::fstatat(folderFd_, LockName, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            return;
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

TFolderLock::~TFolderLock()
{
    if (!owner_.empty()) {
        std::string now;
        if (readOwner(OwnerName, now) && now == owner_)
            RemoveSaveFileAt(folderFd_, OwnerName);
    }
    if (fd_ >= 0) {
        // The last holder removes the file; a shared one only when no other
        // holds it any more.
        BeforeFileCall();
        if (LockFile(fd_, LOCK_EX | LOCK_NB) == 0)
            RemoveSaveFileAt(folderFd_, LockName);
        BeforeFileCall();
        ::close(fd_);
    }
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

// An owner record in the folder, never through a link, within its bound.
bool TFolderLock::readOwner(const std::string& name, std::string& record) const
{
    struct stat st {};
    const int fd = OpenRegularNoFollowAt(folderFd_, name, st);
    if (fd < 0)
        return false;
    const TReadOutcome outcome = ReadOpenFile(fd, record, MaxRecordBytes);
    ::close(fd);
    return bool(outcome);
}

// Made readable by every user of the folder whatever the umask, so that
// a program of one user never takes another's lock for none. One that is
// there but cannot be opened (a lock file of an earlier build, made under
// a strict umask) is a lock held: `held`.
int TFolderLock::openLockFile(bool& held)
{
    held = false;
    while (true) {
        // Only a regular file is a lock file: a link (another user's, in a
        // shared folder) is not followed, and nothing else is opened at all.
        struct stat st {};
        if (::fstatat(folderFd_, LockName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            held = true;
            return -1;
        }
        BeforeFileCall();
        int fd = OpenRegularNoFollowAt(folderFd_, LockName, st);
        if (fd >= 0)
            return fd;
        if (errno != ENOENT) {
            held = ::fstatat(folderFd_, LockName, &st, AT_SYMLINK_NOFOLLOW) == 0;
            return -1;
        }
        BeforeFileCall();
        fd = ::openat(folderFd_, LockName, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      SharedFileMode);
        if (fd >= 0) {
            BeforeFileCall();
            (void)::fchmod(fd, SharedFileMode);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
}

bool TFolderLock::waitAMoment()
{
    sleepMs(PollMs);
    waitedMs_ += PollMs;
    if (waitedMs_ < PatienceMs)
        return false;
    waitedMs_ = 0;
    return true;
}

bool TFolderLock::waitOn(const std::string& question)
{
    return ShowMessageBox(question, "Tarku", MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

// The record is written whole under a name of its own and then given the
// owner file's name, which fails while another holds it.
bool TFolderLock::lockless()
{
    const std::string record = ownRecord();
    while (true) {
        std::string temp;
        const int fd = MakeTemporary(folder_, temp, folderFd_);
        if (fd < 0)
            return true; // nothing can be made here: nothing to keep out
        temp = NativeNameOf(temp);
        BeforeFileCall();
        const bool written = ::fchmod(fd, SharedFileMode) == 0 &&
                             ::write(fd, record.data(), record.size()) == ssize_t(record.size()) && ::fsync(fd) == 0;
        BeforeFileCall();
        const bool made = written && RenameNoReplace(temp, OwnerName, TNewName::Claimed, folderFd_);
        const int why = errno;
        if (!made)
            RemoveSaveFileAt(folderFd_, temp);
        ::close(fd);
        if (made) {
            owner_ = record;
            return true;
        }
        if (!written || why != EEXIST)
            return true;
        std::string held;
        if (readOwner(OwnerName, held) && certainlyGone(held)) {
            takeOver(held);
            continue;
        }
        if (!waitAMoment())
            continue;
        // Nothing tells whether the owner still saves: the user may know.
        switch (ShowMessageBox(FolderOwnedQuestion(folder_, held), "Tarku", MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
        case IDRETRY: break;
        case IDIGNORE: takeOver(held); break;
        default: return false;
        }
    }
}

// Moved aside, and removed only when it is the record judged: another
// program may have taken the name over meanwhile.
void TFolderLock::takeOver(const std::string& held)
{
    const std::string aside = NativeNameOf(NewTemporaryStem(folder_)) + TempSuffix;
    BeforeFileCall();
    if (!RenameNoReplace(OwnerName, aside, TNewName::Unique, folderFd_))
        return;
    std::string moved;
    readOwner(aside, moved);
    if (moved != held)
        (void)RenameNoReplace(aside, OwnerName, TNewName::Claimed, folderFd_);
    RemoveSaveFileAt(folderFd_, aside);
}
