// Files committed together against other programs: two whose temporaries
// share a process id, one stopped while it holds the folder, a FIFO put in
// a target's place, a file system without locks, and a commit whose old
// file cannot be put back.
#include "platform/PairCommit.h"

#include "CutCommits.h"
#include "KilledSave.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Whether the pair on disk is one save of CommitPair(d, s, s).
bool OnePair(const std::string& dump, size_t size)
{
    const std::string d = ReadFileBytes(dump), m = ReadFileBytes(dump + ".mrk");
    return d.size() == size && m == d && d.find_first_not_of(d[0]) == std::string::npos;
}

// Names in the folder other than the user's files given.
std::vector<std::string> Others(const std::string& folder, const std::vector<std::string>& mine)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (std::find(mine.begin(), mine.end(), e.path().filename().string()) == mine.end())
            names.push_back(e.path().filename().string());
    return names;
}

struct BoxAnswer {
    std::vector<std::string> texts;
    MessageBoxHandler old;
    explicit BoxAnswer(std::function<int(const std::string&)> answer)
    {
        old = SetMessageBoxHandler([this, answer](const std::string& text, const std::string&, unsigned) {
            texts.push_back(text);
            return answer(text);
        });
    }
    ~BoxAnswer() { SetMessageBoxHandler(old); }
};

// Waits for a child, killing it once a ceiling that only a hang reaches
// has passed: its exit value, or -1 when it hung.
int WaitWithCeiling(pid_t child, int seconds = 120)
{
    int status = 0;
    for (long waited = 0; ::waitpid(child, &status, WNOHANG) == 0; waited += 10) {
        if (waited > seconds * 1000L) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a lock on the folder's lock file, opened afresh, is refused: what
// another program meets while this one holds the folder.
bool HeldAgainstOthers(const std::string& folder)
{
    const int fd = ::open((folder + "/.tarku~lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool refused = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return refused;
}

} // namespace

// Two programs (two containers, say) with one process id commit into one
// folder: every pair is one save, and a save reported as done holds what
// it wrote.
TEST(PairCommit, ProgramsWithOneProcessIdNeverShareATemporary)
{
    constexpr int Rounds = 40;
    constexpr size_t Size = 64 * 1024;
    for (const bool onePair : {false, true}) {
        SCOPED_TRACE(onePair ? "one pair" : "a pair each");
        TempDir dir;
        ProcessIdForTest = [] { return 1L; };
        pid_t children[2];
        for (int p = 0; p < 2; ++p) {
            children[p] = ::fork();
            ASSERT_GE(children[p], 0);
            if (children[p] == 0) {
                const std::string dump = dir.file(onePair ? "d.bin" : "d" + std::to_string(p) + ".bin");
                int wrong = 0;
                for (int r = 0; r < Rounds; ++r) {
                    const std::string bytes(Size, char('a' + p * 26 + r % 26));
                    if (!CommitPair(dump, bytes, bytes))
                        ++wrong;
                    else if (!onePair && (ReadFileBytes(dump) != bytes || ReadFileBytes(dump + ".mrk") != bytes))
                        ++wrong;
                }
                ::_exit(wrong);
            }
        }
        ProcessIdForTest = nullptr;
        for (pid_t child : children)
            EXPECT_EQ(WaitWithCeiling(child), 0) << "saves failed or lost their data";
        for (const std::string& name : onePair ? std::vector<std::string>{"d.bin"}
                                               : std::vector<std::string>{"d0.bin", "d1.bin"})
            EXPECT_TRUE(OnePair(dir.file(name), Size)) << name;
    }
}

namespace {
int dumpRenames = 0;
}

// The markers' rename fails and so does putting the old dump back: the old
// dump stays on disk under the name the message gives, and the next look
// at the folder puts it back.
TEST(PairCommit, AnOldFileThatCannotBePutBackIsKeptAndNamed)
{
    TempDir dir;
    const std::string dump = dir.file("y.bin");
    WriteFileBytes(dump, "old dump");
    WriteFileBytes(dump + ".mrk", "old mrks");
    dumpRenames = 0;
    FailCommitForTest = [](const std::string& target) {
        return target.ends_with(".mrk") || (target.ends_with("y.bin") && ++dumpRenames > 1);
    };
    size_t failed = 9;
    std::string note;
    EXPECT_FALSE(CommitPair(dump, "new dump", "new mrks", &failed, &note));
    FailCommitForTest = nullptr;
    EXPECT_EQ(failed, 1u);
    const auto from = note.find("kept as \"");
    ASSERT_NE(from, std::string::npos) << note;
    const std::string kept = note.substr(from + 9, note.find('"', from + 9) - from - 9);
    EXPECT_EQ(ReadFileBytes(kept), "old dump") << note;
    EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "old mrks");

    // While it still cannot be put back, a save of another file in the
    // folder cleans up only what no unfinished commit needs.
    {
        BoxAnswer boxes([](const std::string&) { return int(IDOK); });
        FailCommitForTest = [](const std::string& target) { return target.ends_with("y.bin"); };
        ASSERT_TRUE(WriteWholeFileSafely(dir.file("another.bin"), "another"));
        FailCommitForTest = nullptr;
        EXPECT_EQ(ReadFileBytes(kept), "old dump");
        EXPECT_EQ(Others(dir.path(), {"y.bin", "y.bin.mrk", "another.bin"}).size(), 4u)
            << "the journal, the old dump, the old markers and the new markers all stay";
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("could not be put back"), std::string::npos) << boxes.texts[0];
    }

    // A save of another file in the folder leaves it (it cleans up only
    // what no unfinished commit needs) and puts the old pair back.
    BoxAnswer boxes([](const std::string&) { return int(IDOK); });
    ASSERT_TRUE(WriteWholeFileSafely(dir.file("other.bin"), "other"));
    EXPECT_EQ(ReadFileBytes(dump), "old dump");
    EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "old mrks");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("put back"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(Others(dir.path(), {"y.bin", "y.bin.mrk", "other.bin", "another.bin"}), std::vector<std::string>{});
}

// Another program stopped while it holds the folder: a save waiting for it
// tells the user which folder is held; cancelled, it keeps the old files,
// and a load gives up the same way; told to wait on, it saves once the
// holder is gone.
TEST(PairCommit, AStoppedHolderOfTheFolderIsToldOfAndCanBeCancelled)
{
    TempDir dir;
    const std::string dump = dir.file("d.bin");
    WriteFileBytes(dump, "old dump");
    WriteFileBytes(dump + ".mrk", "old mrks");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Ready only once another program's try at the folder is refused:
        // the lock taken is the one at the lock file's name.
        for (int tries = 0; tries < 100; ++tries) {
            const TFolderLock lock(dir.path(), TFolderLockMode::Exclusive);
            if (HeldAgainstOthers(dir.path())) {
                (void)!::write(ready[1], "h", 1);
                ::pause();
                ::_exit(0);
            }
        }
        (void)!::write(ready[1], "n", 1);
        ::_exit(1);
    }
    // Gone whatever the test's outcome; once reaped, its lock is surely let
    // go (and its process id no longer its own).
    bool reaped = false;
    const auto end = [holder, &reaped] {
        if (reaped)
            return;
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        reaped = true;
    };
    const std::unique_ptr<void, std::function<void(void*)>> ends(reinterpret_cast<void*>(1), [&end](void*) { end(); });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'h') << "the holder could not take the folder's lock";
    ASSERT_EQ(::kill(holder, SIGSTOP), 0);
    // A wait that never asks fails here rather than hang.
    ::alarm(300);
    {
        BoxAnswer boxes([](const std::string&) { return int(IDCANCEL); });
        size_t failed = 9;
        std::string note;
        EXPECT_FALSE(CommitPair(dump, "new dump", "new mrks", &failed, &note));
        EXPECT_EQ(failed, 0u);
        EXPECT_NE(note.find("cancelled"), std::string::npos) << note;
        const std::string pair[] = {dump, dump + ".mrk"};
        EXPECT_TRUE(TPairReading(pair).Cancelled());
        ASSERT_EQ(boxes.texts.size(), 2u);
        for (const std::string& text : boxes.texts)
            EXPECT_EQ(text, FolderHeldQuestion(dir.path()));
        EXPECT_EQ(ReadFileBytes(dump), "old dump");
        EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "old mrks");
    }
    {
        BoxAnswer boxes([&end](const std::string&) {
            end();
            return int(IDRETRY);
        });
        EXPECT_TRUE(CommitPair(dump, "new dump", "new mrks"));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    ::alarm(0);
    EXPECT_EQ(ReadFileBytes(dump), "new dump");
    EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "new mrks");
    ::close(ready[0]);
    ::close(ready[1]);
}

namespace {
std::string fifoTarget;
bool swapped = false;
} // namespace

// A FIFO takes the target's name between the commit's look at it and its
// opening: the commit fails at once instead of waiting for a writer while
// it holds the folder.
TEST(PairCommit, AFifoSwappedInForATargetNeverBlocksTheCommit)
{
    TempDir dir;
    const std::string dump = dir.file("d.bin");
    WriteFileBytes(dump, "old dump");
    WriteFileBytes(dump + ".mrk", "old mrks");
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        TSafeFileWriter first(dump), second(dump + ".mrk");
        first.Write("new", 3), second.Write("new", 3);
        fifoTarget = dump;
        // Swapped once the folder is held, that is right after the commit
        // looked at its targets.
        FileCallForTest = [] {
            const std::string lock = fifoTarget.substr(0, fifoTarget.rfind('/')) + "/.tarku~lock";
            const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
            if (!swapped && fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                swapped = true;
                ::unlink(fifoTarget.c_str());
                ::mkfifo(fifoTarget.c_str(), 0644);
            }
            if (fd >= 0)
                ::close(fd);
        };
        TSafeFileWriter* const both[] = {&first, &second};
        size_t failed = 9;
        const bool committed = CommitTogether(both, &failed);
        ::_exit(swapped && !committed && failed == 0 ? 0 : 1);
    }
    EXPECT_EQ(WaitWithCeiling(saver), 0) << "the commit hung on the FIFO or did not fail";
    EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "old mrks");
}

// Where no file can be locked, two programs still take turns, nothing is
// left behind, and an owner file is taken over only from a program that is
// certainly gone.
TEST(PairCommit, AFolderWithoutLocksStillKeepsASecondProgramOut)
{
    constexpr int Rounds = 30;
    constexpr size_t Size = 64 * 1024;
    TempDir dir;
    const std::string dump = dir.file("d.bin");
    LocksFailForTest = [] { return true; };
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            // The other program is alive and saving: a commit that waits
            // for it long enough to be asked waits on (left to itself the
            // question gives up, as where nobody can answer).
            SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return int(IDRETRY); });
            int failed = 0;
            for (int r = 0; r < Rounds; ++r) {
                const std::string bytes(Size, char('a' + p * 26 + r % 26));
                failed += CommitPair(dump, bytes, bytes) ? 0 : 1;
            }
            ::_exit(failed);
        }
    }
    for (pid_t child : children)
        EXPECT_EQ(WaitWithCeiling(child), 0) << "saves reported as failed";
    EXPECT_TRUE(OnePair(dump, Size));
    EXPECT_EQ(Others(dir.path(), {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});

    // The owner record of a program that has ended: taken over at once.
    const auto record = [](const std::string& host, pid_t pid) {
        std::string boot, stat;
        boot = ReadFileBytes("/proc/sys/kernel/random/boot_id");
        boot = boot.substr(0, boot.find('\n'));
        char ns[64] = {};
        (void)!::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        return host + "\n" + boot + "\n" + ns + "\n" + std::to_string(pid) + "\n12345\nfeed\n";
    };
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    WriteFileBytes(dir.file(".tarku~owner"), record(host, gone));
    {
        BoxAnswer boxes([](const std::string&) { return int(IDCANCEL); });
        EXPECT_TRUE(CommitPair(dump, "new dump", "new mrks"));
        EXPECT_TRUE(boxes.texts.empty());
    }
    EXPECT_EQ(Others(dir.path(), {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});

    // That of a program on another machine may be alive: waited for, and
    // the user may give up.
    WriteFileBytes(dir.file(".tarku~owner"), record("another-machine", gone));
    {
        BoxAnswer boxes([](const std::string&) { return int(IDCANCEL); });
        EXPECT_FALSE(CommitPair(dump, "newer dump", "newer mrks"));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_EQ(ReadFileBytes(dump), "new dump");
    EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "new mrks");
    EXPECT_TRUE(fs::exists(dir.file(".tarku~owner")));
    fs::remove(dir.file(".tarku~owner"));

    // The temporary of a save killed here goes with the next save; one
    // made elsewhere (another machine or container) may be in use and stays.
    ASSERT_NO_FATAL_FAILURE(KillMidSave(dump, 4));
    const std::string elsewhere = ".1.ffffffff000000000123456789abcdef01234567.tarku~";
    WriteFileBytes(dir.file(elsewhere), "in use elsewhere");
    ASSERT_EQ(Others(dir.path(), {"d.bin", "d.bin.mrk"}).size(), 2u);
    EXPECT_TRUE(WriteWholeFileSafely(dir.file("other.bin"), "other"));
    LocksFailForTest = nullptr;
    EXPECT_EQ(Others(dir.path(), {"d.bin", "d.bin.mrk", "other.bin"}), std::vector<std::string>{elsewhere});
}

namespace {
std::string syncedDump;
}

// A folder whose flush to the disk fails, from the start (the journal's
// flush before the renames too) or once the files are renamed: the files
// are the new ones and the commit is done, as a single file's save is, the
// user told that the save may not survive a power loss.
TEST(PairCommit, AFolderThatCannotBeFlushedIsTold)
{
    struct TCase {
        const char* what;
        bool (*fail)();
        bool renamed;
    };
    const TCase cases[] = {
        {"from the start", [] { return true; }, true},
        {"once the files are renamed", [] { return ReadFileBytes(syncedDump) == "new dump"; }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        syncedDump = dir.file("y.bin");
        WriteFileBytes(syncedDump, "old dump");
        WriteFileBytes(syncedDump + ".mrk", "old mrks");
        std::vector<std::string> told;
        const MessageBoxHandler previous =
            SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
                told.push_back(text);
                return int{IDOK};
            });
        FailFolderSyncForTest = c.fail;
        size_t failed = 9;
        std::string note;
        EXPECT_EQ(CommitPair(syncedDump, "new dump", "new mrks", &failed, &note), c.renamed);
        FailFolderSyncForTest = nullptr;
        SetMessageBoxHandler(previous);
        EXPECT_EQ(ReadFileBytes(syncedDump), c.renamed ? "new dump" : "old dump");
        EXPECT_EQ(ReadFileBytes(syncedDump + ".mrk"), c.renamed ? "new mrks" : "old mrks");
        if (c.renamed) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], "The files \"" + syncedDump + "\" and \"" + syncedDump +
                                   ".mrk\" were written, but the folder \"" + dir.path() +
                                   "\" could not be flushed to the disk (Input/output error): the save may not "
                                   "survive a power loss.");
        } else {
            EXPECT_EQ(failed, 0u);
            EXPECT_EQ(told, std::vector<std::string>{});
        }
        EXPECT_EQ(Others(dir.path(), {"y.bin", "y.bin.mrk"}), std::vector<std::string>{});
    }
}
