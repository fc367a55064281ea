#include "platform/FolderLock.h"

#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ProcessIdentity.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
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

void sleepMs(long ms)
{
    struct timespec t {ms / 1000, (ms % 1000) * 1000000};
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

} // namespace

std::string FolderHeldQuestion(const std::string& folder)
{
    return "Another program is saving in the folder \"" + NativeNameToCp1251(folder) +
           "\" and holds it.\r\n\r\nRetry waits on for it; Cancel gives up, and the files there stay as they were.";
}

TFolderLock::TFolderLock(const std::string& folder, TFolderLockMode mode)
    : folder_(folder), path_(folder + "/" + LockName)
{
    const int operation = mode == TFolderLockMode::Shared ? LOCK_SH : LOCK_EX;
    while (!cancelled_) {
        if (fd_ < 0) {
            BeforeFileCall();
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            // A folder nobody may write to: nothing is committed there to
            // wait for.
            if (fd_ < 0)
                return;
        }
        BeforeFileCall();
        if (LockFile(fd_, operation | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                if (!askToWaitOn())
                    cancelled_ = true;
                continue;
            }
            const bool noLocks = errno == ENOLCK;
            // Made for the attempt only; another lockless program's attempt
            // at once loses nothing by its going.
            if (noLocks)
                ::unlink(path_.c_str());
            ::close(fd_);
            fd_ = -1;
            if (noLocks && !lockless())
                cancelled_ = true;
            return;
        }
        // The holder before may have removed the file meanwhile: a lock on
        // it keeps nobody out.
        struct stat held {};
        if (::fstat(fd_, &held) == 0 && StillNames(path_, held))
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
        const std::string path = folder_ + "/" + OwnerName;
        if (ReadWholeFile(path, now) && now == owner_) {
            RemoveSaveFile(path);
        }
    }
    if (fd_ < 0)
        return;
    // The last holder removes the file; a shared one only when no other
    // holds it any more.
    BeforeFileCall();
    if (LockFile(fd_, LOCK_EX | LOCK_NB) == 0) {
        RemoveSaveFile(path_);
    }
    BeforeFileCall();
    ::close(fd_);
}

bool TFolderLock::askToWaitOn()
{
    sleepMs(PollMs);
    waitedMs_ += PollMs;
    if (waitedMs_ < PatienceMs)
        return true;
    waitedMs_ = 0;
    return ShowMessageBox(FolderHeldQuestion(folder_), "Tarku", MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

// The record is written whole under a name of its own and then given the
// owner file's name, which fails while another holds it.
bool TFolderLock::lockless()
{
    const std::string path = folder_ + "/" + OwnerName;
    const std::string record = ownRecord();
    while (true) {
        std::string temp;
        const int fd = MakeTemporary(folder_, temp);
        if (fd < 0)
            return true; // nothing can be made here: nothing to keep out
        BeforeFileCall();
        const bool written = ::write(fd, record.data(), record.size()) == ssize_t(record.size()) && ::fsync(fd) == 0;
        BeforeFileCall();
        const bool made = written && ::link(temp.c_str(), path.c_str()) == 0;
        const int why = errno;
        RemoveSaveFile(temp);
        ::close(fd);
        if (made) {
            owner_ = record;
            return true;
        }
        if (!written || why != EEXIST)
            return true;
        std::string held;
        if (ReadWholeFile(path, held) && certainlyGone(held)) {
            // Moved aside, and removed only when it is the record judged:
            // another program may have taken the name over meanwhile.
            const std::string aside = NewTemporaryStem(folder_) + TempSuffix;
            BeforeFileCall();
            if (RenameNoReplace(path, aside)) {
                std::string moved;
                ReadWholeFile(aside, moved);
                if (moved != held)
                    (void)::link(aside.c_str(), path.c_str());
                RemoveSaveFile(aside);
            }
            continue;
        }
        if (!askToWaitOn())
            return false;
    }
}
