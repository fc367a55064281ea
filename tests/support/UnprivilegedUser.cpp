/*
 * Runs test work in a forked child and brings back the string it returns through a pipe: as
 * AnotherUser when the parent is root, as the same user, or under ceilings on time, file size and
 * memory. startChild forks and sets the child up; finishChild drains the pipe, reaps the child and
 * turns how it ended into test failures, so each child needs both, in that order. TUserAlongside
 * splits the two so the child runs while the test goes on, until Join or destruction. The folder
 * and link helpers need root and return false otherwise.
 */
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The address space the process has now.
uint64_t addressSpace()
{
    unsigned long long pages = 0;
    // The first field of statm is the total size in pages; if it cannot be read the size counts as
    // zero, and the memory limit is the bare ceiling.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return uint64_t(pages) * uint64_t(::sysconf(_SC_PAGESIZE));
}

// Set in the child, so that passing a ceiling ends it by a signal of its
// own (or a failed allocation), leaving no core behind.
void keepWithin(const TWorkCeiling& ceiling)
{
    const auto limit = [](int resource, uint64_t bytes) {
        const rlimit r{rlim_t(bytes), rlim_t(bytes)};
        (void)::setrlimit(resource, &r);
    };
    // SIGXFSZ dumps core by default, so cores are turned off first.
    limit(RLIMIT_CORE, 0);
    if (ceiling.FileBytes)
        limit(RLIMIT_FSIZE, ceiling.FileBytes);
    // The ceiling is added to what the fork already maps: 200 MB mapped and a 64 MB ceiling limit
    // the child to 264 MB.
    if (ceiling.MemoryBytes)
        limit(RLIMIT_AS, addressSpace() + ceiling.MemoryBytes);
    ::signal(SIGXFSZ, SIG_DFL);
    ::signal(SIGALRM, SIG_DFL);
    // With default actions restored above, the alarm and a write past the file limit end the child
    // by the signals ceilingPassed looks for.
    if (ceiling.Seconds)
        ::alarm(ceiling.Seconds);
}

// Why a child whose work ran within `ceiling` ended as it did with
// `status`; empty where nothing tells of a ceiling passed.
std::string ceilingPassed(int status, const TWorkCeiling& ceiling)
{
    if (!WIFSIGNALED(status))
        return std::string();
    if (WTERMSIG(status) == SIGALRM)
        return "the work did not end within " + std::to_string(ceiling.Seconds) + " s";
    if (WTERMSIG(status) == SIGXFSZ)
        return "the work wrote a file past " + std::to_string(ceiling.FileBytes) + " bytes";
    // Any other signal is left to finishChild's exit checks, which fail it as no normal end.
    return std::string();
}

// Exit code that tells finishChild the child could not become AnotherUser, kept apart from the 1
// of a failed write back.
constexpr int CannotTakeTheUserOn = 2;

// Starts `work` in a child process; -1 when none could be started. `channel`
// gets the end that reads what it returns.
pid_t startChild(const std::function<std::string()>& work, bool unprivileged, int& channelOut,
                 const TWorkCeiling* ceiling = nullptr)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe to the child";
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        ADD_FAILURE() << "no child process";
        return -1;
    }
    if (child == 0) {
        ::close(channel[0]);
        // Groups, then gid, then uid: once setuid leaves root the other two calls are no longer
        // permitted. A parent that is not root runs the work as itself.
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(AnotherUser) != 0 || ::setuid(AnotherUser) != 0))
            ::_exit(CannotTakeTheUserOn);
        if (ceiling)
            keepWithin(*ceiling);
        const std::string text = work();
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
            // _exit skips atexit handlers and the flushing of stream buffers inherited from the
            // parent.
            if (n <= 0)
                ::_exit(1);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    channelOut = channel[0];
    return child;
}

// What the child returned, once it ended.
std::string finishChild(pid_t child, int channel, const TWorkCeiling* ceiling = nullptr)
{
    std::string text;
    char piece[4096];
    // Reading to end of file before waitpid keeps a child whose output exceeds the pipe's buffer
    // from blocking forever in its write.
    for (ssize_t n; (n = ::read(channel, piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(piece, static_cast<size_t>(n));
    }
    ::close(channel);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A ceiling passed fails the test once with its reason and returns empty, skipping the exit
    // checks that would report the same end again.
    if (const std::string passed = ceiling ? ceilingPassed(status, *ceiling) : std::string(); !passed.empty()) {
        ADD_FAILURE() << passed;
        return {};
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != CannotTakeTheUserOn) << "the user could not be taken on";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not end normally: " << status;
    return text;
}

std::string runInChild(const std::function<std::string()>& work, bool unprivileged,
                       const TWorkCeiling* ceiling = nullptr)
{
    int channel = -1;
    const pid_t child = startChild(work, unprivileged, channel, ceiling);
    return child < 0 ? std::string() : finishChild(child, channel, ceiling);
}

} // namespace

std::string AsUnprivilegedUser(const std::function<std::string()>& work)
{
    return runInChild(work, true);
}

std::string InChildProcess(const std::function<std::string()>& work)
{
    return runInChild(work, false);
}

std::string WithinCeiling(const TWorkCeiling& ceiling, const std::function<std::string()>& work)
{
    return runInChild(work, false, &ceiling);
}

// The child is forked at construction and runs alongside the test; channel_ holds the read end
// until Join.
TUserAlongside::TUserAlongside(const std::function<std::string()>& work) : pid_(startChild(work, true, channel_)) {}

TUserAlongside::~TUserAlongside()
{
    Join();
}

std::string TUserAlongside::Join()
{
    if (pid_ < 0)
        return {};
    // pid_ is cleared before finishing, so a second Join, or the destructor after Join, returns
    // empty instead of reaping again.
    const pid_t child = pid_;
    pid_ = -1;
    return finishChild(child, channel_);
}

bool FolderOfAnotherUser(const std::string& path)
{
    if (::geteuid() != 0 || ::mkdir(path.c_str(), 0755) != 0)
        return false;
    // chmod sets 0755 whatever the umask left; on failure the folder is removed, so false leaves
    // nothing behind.
    if (::chmod(path.c_str(), 0755) == 0 && ::chown(path.c_str(), AnotherUser, AnotherUser) == 0)
        return true;
    ::rmdir(path.c_str());
    return false;
}

bool LinkAsAnotherUser(const std::string& target, const std::string& link)
{
    if (::geteuid() != 0)
        return false;
    // The link is made in the child, so AnotherUser owns it; only the answer string crosses back.
    return AsUnprivilegedUser([&] {
               return std::string(::symlink(target.c_str(), link.c_str()) == 0 ? "made" : "not made");
           }) == "made";
}

} // namespace testsupport
