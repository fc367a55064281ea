#include "vprog/VprogServer.h"

#include "vprog/OrderedFeed.h"

#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/LinkWalk.h"
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include <vector>

const char* const ServerLockFileName = "vprog.lock";

void (*ServerStepForTest)(const std::string& path) = nullptr;

namespace {

constexpr int IdleWaitMs = 20;

// The served folder, made when missing (its parents are not), held open
// by the walk that judges its name: the lock and the FIFOs are found and
// made in it, never by its path again. Made in the folder the walk of its
// name holds, and walked again: a link put in its place meanwhile is
// judged, never followed unseen. Only the user's own links and root's are
// followed on the way, and only a folder no other user can put a name in
// is served. No folder (Fd -1) when it cannot be held or is not served,
// said on stderr.
TWalkedFile HoldFolder(const std::string& given)
{
    const std::string folder = FolderWalkPath(given);
    const TWritePlace place(folder, TLinksFollowed::OwnOrRoot);
    if (place.FolderFd() >= 0 && !place.Exists() && !place.DanglingLink() &&
        ::mkdirat(place.FolderFd(), place.Name().c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "vprog: cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
        return TWalkedFile();
    }
    TWalkedFile served = OpenByOneWalk(folder, O_PATH | O_DIRECTORY, 0, TLinksFollowed::OwnOrRoot);
    std::string refused = served.Refused;
    if (refused.empty() && served.Fd >= 0)
        refused = FolderNotPrivate(served.Fd);
    if (!refused.empty()) {
        std::fprintf(stderr, "vprog: %s is not served: %s\n", folder.c_str(), refused.c_str());
        return TWalkedFile();
    }
    if (served.Fd < 0)
        std::fprintf(stderr, "vprog: cannot open %s: %s\n", folder.c_str(), std::strerror(served.Errno));
    return served;
}

// Two servers on one folder would each take part of every command and
// answer nonsense; the second one refuses. The lock goes with the process,
// however it ends, so a killed server leaves no stale lock behind.
// The lock file is opened by the walk that judges the links on the way,
// never following a link at its name: another user's link there in a
// shared folder would have the tool make or lock a file wherever it leads.
// The user's own link there leads where the user wants the lock kept.
int LockFolder(const TWalkedFile& served, const std::string& folder)
{
    const std::string path = folder + "/" + ServerLockFileName;
    // Walked from where the walk of the folder led, so no link is met on
    // the way but one at the lock's own name.
    const std::string walkedPath = served.Path + "/" + ServerLockFileName;
    TWalkedFile walked =
        OpenByOneWalk(walkedPath, O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY, 0600, TLinksFollowed::OwnOrRoot);
    if (!walked.Refused.empty()) {
        std::fprintf(stderr, "vprog: the lock file is not opened: %s\n", walked.Refused.c_str());
        return -1;
    }
    if (walked.Fd < 0) {
        std::fprintf(stderr, "vprog: cannot open %s: %s\n", path.c_str(), std::strerror(walked.Errno));
        return -1;
    }
    // A lock that is no link must be in the folder held: another folder
    // there means the folder was moved away while it was opened.
    if (walked.Path == walkedPath && !SameFolder(walked.FolderFd, served.Fd)) {
        std::fprintf(stderr, "vprog: %s was moved while it was opened\n", folder.c_str());
        return -1;
    }
    struct stat st {};
    if (::fstat(walked.Fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "vprog: %s is %s, not a lock file\n", path.c_str(), FileKindText(st.st_mode).c_str());
        return -1;
    }
    const int fd = std::exchange(walked.Fd, -1);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::fprintf(stderr, "vprog: another vprog serves %s already\n", folder.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

// A FIFO made afresh in the served folder (held at `dir`), with the
// permissions of the one it replaces, and held open at both ends by the
// server, so a host that closes its end causes no end-of-file storm and a
// host that opens finds a reader; -1 when it cannot be, said on stderr.
// A server that starts is a programmer plugged in: a program that still
// holds the FIFOs of the server before it must find its link lost, as a
// replugged device ends the old handle, and not talk on to a programmer
// that knows nothing of its run (no code uploaded, the supply off).
int MakeFifo(int dir, const std::string& folder, const char* name)
{
    const std::string path = folder + "/" + name;
    mode_t mode = 0600;
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISFIFO(st.st_mode)) {
            std::fprintf(stderr, "vprog: %s exists and is not a FIFO\n", path.c_str());
            return -1;
        }
        mode = st.st_mode & 07777;
        if (::unlinkat(dir, name, 0) != 0) {
            std::fprintf(stderr, "vprog: cannot replace %s: %s\n", path.c_str(), std::strerror(errno));
            return -1;
        }
    }
    if (::mkfifoat(dir, name, mode) != 0) {
        std::fprintf(stderr, "vprog: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    if (ServerStepForTest)
        ServerStepForTest(path);
    // The mode (which the umask cut) is set on the FIFO held open, never by
    // its name: a name given meanwhile to a link, or to a file of another
    // who may write the folder, has no mode set through it. Opened without
    // following a link and for both ends, which never waits on a FIFO; a
    // FIFO opened so needs no /proc to take its mode, as one opened only as
    // a place (O_PATH) would.
    const int fd = ::openat(dir, name, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    std::string why;
    if (fd < 0)
        why = errno == ELOOP ? "a link took its place as it was made" : std::strerror(errno);
    else if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISFIFO(st.st_mode) || st.st_uid != ::geteuid())
        why = "another file took its place as it was made";
    else if (::fchmod(fd, mode) != 0)
        why = std::strerror(errno);
    if (why.empty())
        return fd;
    std::fprintf(stderr, "vprog: cannot create %s: %s\n", path.c_str(), why.c_str());
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Reads whatever is there; returns the bytes.
std::vector<uint8_t> ReadAvailable(int fd)
{
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return bytes;
    }
}

int Queued(int fd)
{
    int queued = 0;
    return ::ioctl(fd, FIONREAD, &queued) == 0 ? queued : 0;
}

// Reads exactly `count` bytes that are known to be in the pipe.
bool ReadQueued(int fd, uint8_t* data, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, data + got, count - got);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

// The next control message: a host writes each one whole, its mark and
// its byte in one write.
void ReadControl(int controlFd, bool& present, bool& marked, uint32_t& before)
{
    present = marked = false;
    const int queued = Queued(controlFd);
    uint8_t first = 0;
    if (queued <= 0 || !ReadQueued(controlFd, &first, 1))
        return;
    present = true;
    uint8_t count[PipeOrderMarkSize - 1];
    if (first != PipeOrderMark || queued < PipeOrderMarkSize + 1 || !ReadQueued(controlFd, count, sizeof count))
        return;
    marked = true;
    before = 0;
    for (int k = PipeOrderMarkSize - 2; k >= 0; --k)
        before = (before << 8) | count[k];
}

// The FIFOs "00", "01" and "02", made afresh in the served folder (held at
// `dir`) and held open; false, with none left open, when one fails.
bool OpenFifos(int dir, const std::string& folder, int (&fds)[3])
{
    const char* const names[3] = {"00", "01", "02"};
    for (int i = 0; i < 3; ++i) {
        fds[i] = MakeFifo(dir, folder, names[i]);
        if (fds[i] < 0) {
            for (int j = 0; j < i; ++j)
                ::close(fds[j]);
            return false;
        }
    }
    return true;
}

void SleepMs(int ms)
{
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

} // namespace

int ServeVirtualProgrammer(TVirtualProgrammer& programmer, const std::string& folder, const volatile sig_atomic_t* stop,
                           const std::function<void()>& ready, int applyDelayMs)
{
    const TWalkedFile served = HoldFolder(folder);
    if (served.Fd < 0)
        return 1;
    if (ServerStepForTest)
        ServerStepForTest(folder);
    const int lockFd = LockFolder(served, folder);
    if (lockFd < 0)
        return 1;
    // The tool is a programmer with the chip in its socket for as long as
    // it runs: it holds the image all that time, as a program holds it for
    // an operation, so nobody else who asks for the lock writes it
    // meanwhile. An image in use, or one that cannot be used, is refused.
    if (const TSimChip* refused = programmer.Lines().ClaimChips()) {
        std::fprintf(stderr, "vprog: %s\n", refused->ClaimFailure().c_str());
        ::close(lockFd);
        return 1;
    }
    int fifos[3] = {-1, -1, -1};
    if (!OpenFifos(served.Fd, folder, fifos)) {
        programmer.Lines().ReleaseChips();
        ::close(lockFd);
        return 1;
    }
    const int replyFd = fifos[0], commandFd = fifos[1], controlFd = fifos[2];
    if (ready)
        ready();

    std::vector<uint8_t> pending; // replies the FIFO had no room for yet
    std::string reportedFault;
    // A control byte resets the firmware; replies of the old session still
    // in the FIFO go with it, before the host, seeing its byte taken, reads
    // the new session's. A host opens the link with one: the chips, held
    // all along, read their images afresh (claimed again), so a session
    // never gets contents older than a file changed in place by a program
    // that ignores the lock.
    const auto reset = [&] {
        programmer.Control(reinterpret_cast<const uint8_t*>("\0"), 1);
        pending.clear();
        ReadAvailable(replyFd);
        programmer.Lines().ClaimChips();
    };
    TOrderedFeed input([&](const uint8_t* data, size_t count) { programmer.Write(data, count); }, reset);
    const TOrderedFeed::TPipes pipes{
        [&] { return ReadAvailable(commandFd); },
        [&](bool& present, bool& marked, uint32_t& before) { ReadControl(controlFd, present, marked, before); },
        [&] {
            uint8_t byte = 0;
            ReadQueued(controlFd, &byte, 1);
        },
    };
    while (!*stop) {
        pollfd fds[3] = {{controlFd, POLLIN, 0}, {commandFd, POLLIN, 0}, {replyFd, POLLOUT, 0}};
        const bool mustWrite = !pending.empty() || programmer.HasOutput();
        ::poll(fds, mustWrite ? 3 : 2, IdleWaitMs);

        const std::vector<uint8_t> commands = ReadAvailable(commandFd);
        if (applyDelayMs > 0 && !commands.empty())
            SleepMs(applyDelayMs);
        input.Round(commands, pipes);

        uint8_t buffer[4096];
        while (pending.size() < sizeof buffer) {
            const size_t n = programmer.Read(buffer, sizeof buffer);
            if (n == 0)
                break;
            pending.insert(pending.end(), buffer, buffer + n);
        }
        if (!pending.empty()) {
            const ssize_t n = ::write(replyFd, pending.data(), pending.size());
            if (n > 0)
                pending.erase(pending.begin(), pending.begin() + n);
        }
        if (!programmer.LastFault().empty() && programmer.LastFault() != reportedFault)
            std::fprintf(stderr, "vprog: device fault: %s\n", programmer.LastFault().c_str());
        reportedFault = programmer.LastFault();
    }
    ::close(replyFd);
    ::close(commandFd);
    ::close(controlFd);
    programmer.Lines().ReleaseChips();
    ::close(lockFd);
    return 0;
}
