// A reader who may not write the folder cannot lock it: the files of the
// pair are pinned instead, and what comes between the pinning and the end
// of the reads is told from them, without opening anything that is not a
// regular file.
#include "platform/PairCommit.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// The user AsUnprivilegedUser takes on under root.
uid_t Reader()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : uid_t(65534);
}

bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Waits until a change made now is stamped later than `path`'s last
// change (the file system's clock moves in ticks): false when it never is.
bool ClockPast(const std::string& path, const std::string& probe)
{
    struct stat was {};
    if (::stat(path.c_str(), &was) != 0)
        return false;
    const time_t ceiling = ::time(nullptr) + 60;
    for (;;) {
        struct stat now {};
        if (::utimensat(AT_FDCWD, probe.c_str(), nullptr, 0) != 0 || ::stat(probe.c_str(), &now) != 0)
            return false;
        if (Later(now.st_ctim, was.st_ctim))
            return true;
        if (::time(nullptr) > ceiling)
            return false;
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

// A pair in a folder of root's (mode 0755) whose files are the reader's:
// he may write them, not the folder, which he cannot lock. `between` runs
// as the reader while his reading of the pair lives; what it tells, and
// whether the reading took what was read as one save, come back as text.
std::string ReadingWith(const std::function<void(const std::string& folder)>& make,
                        const std::function<std::string(const std::string& folder)>& between)
{
    TempDir dir;
    EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    make(dir.path());
    for (const char* name : {"p.bin", "p.bin.mrk"})
        EXPECT_EQ(::lchown(dir.file(name).c_str(), Reader(), gid_t(-1)), 0);
    WriteFileBytes(dir.file("probe"), "");
    EXPECT_TRUE(ClockPast(dir.file("p.bin"), dir.file("probe")));
    return testsupport::AsUnprivilegedUser([&] {
        const std::string pair[] = {dir.file("p.bin"), dir.file("p.bin.mrk")};
        const TPairReading reading(pair);
        if (reading.Cancelled() || !reading.Unsettled().empty())
            return std::string("the reading was refused");
        const std::string told = between(dir.path());
        return told + (reading.ReadAsOne() ? "read as one" : "not read as one");
    });
}

void Pair(const std::string& folder)
{
    WriteFileBytes(folder + "/p.bin", std::string(64, '\1'));
    WriteFileBytes(folder + "/p.bin.mrk", std::string(64, '\1'));
}

// Another save's bytes written over a file in place: the same file, its
// change time moved on.
void RewrittenInPlace(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const std::string bytes(64, '\2');
    EXPECT_EQ(fd >= 0 ? ::pwrite(fd, bytes.data(), bytes.size(), 0) : -1, ssize_t(bytes.size()));
    if (fd >= 0)
        ::close(fd);
}

} // namespace

// Between the pinning and the end of the reads, nothing, or the dump
// rewritten in place (as between a read of the dump and one of the
// markers): only what is unchanged is read as one save.
TEST(UnlockedPairReading, AFileChangedInPlaceIsNotReadAsOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's owner and a reader who may not write there are two users only under root";
    const struct {
        const char* what;
        std::function<void(const std::string&)> between;
        const char* outcome;
    } cases[] = {
        {"nothing", [](const std::string&) {}, "read as one"},
        {"the dump rewritten in place", [](const std::string& folder) { RewrittenInPlace(folder + "/p.bin"); },
         "not read as one"},
        {"the markers rewritten in place", [](const std::string& folder) { RewrittenInPlace(folder + "/p.bin.mrk"); },
         "not read as one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadingWith(Pair,
                              [&](const std::string& folder) {
                                  c.between(folder);
                                  return std::string();
                              }),
                  c.outcome);
    }
}

// A FIFO in place of the markers is known by what it is, never opened: a
// writer that would wait for a reader finds none.
TEST(UnlockedPairReading, AFileThatIsNoRegularFileIsNotOpened)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's owner and a reader who may not write there are two users only under root";
    const auto make = [](const std::string& folder) {
        WriteFileBytes(folder + "/p.bin", std::string(64, '\1'));
        EXPECT_EQ(::mkfifo((folder + "/p.bin.mrk").c_str(), 0666), 0);
    };
    EXPECT_EQ(ReadingWith(make,
                          [](const std::string& folder) {
                              const int fd = ::open((folder + "/p.bin.mrk").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                              if (fd < 0)
                                  return std::string(errno == ENXIO ? "" : "the FIFO could not be tried; ");
                              ::close(fd);
                              return std::string("the FIFO was opened; ");
                          }),
              "read as one");
}
