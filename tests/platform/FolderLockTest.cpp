// The folder lock against other users and other process id spaces: lock
// files every user of the folder can open whatever the umask, one that
// cannot be opened taken for a lock held, and where files cannot be locked,
// an owner file whose program cannot be seen (killed in another container)
// named to the user, who may take the folder over.
#include "platform/FolderLock.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

struct Questions {
    std::vector<std::string> texts;
    std::vector<unsigned> flags;
    MessageBoxHandler old;
    explicit Questions(std::function<int(size_t asked)> answer)
    {
        old = SetMessageBoxHandler([this, answer](const std::string& text, const std::string&, unsigned f) {
            texts.push_back(text);
            flags.push_back(f);
            return answer(texts.size());
        });
    }
    ~Questions() { SetMessageBoxHandler(old); }
};

// An owner record of this machine and boot whose program ran in another
// process id space: nothing here can tell whether it still runs.
std::string RecordFromAnotherContainer()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string boot = ReadFileBytes("/proc/sys/kernel/random/boot_id");
    boot = boot.substr(0, boot.find('\n'));
    return std::string(host) + "\n" + boot + "\npid:[1]\n42\n12345\nfeed\n";
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// Made under the strictest umask, the lock and the owner file can still be
// opened by the folder's other users.
TEST(FolderLock, ItsFilesAreReadableWhateverTheUmask)
{
    TempDir dir;
    const mode_t umaskBefore = ::umask(077);
    std::string lockMode, ownerMode;
    {
        TFolderLock lock(dir.path(), TFolderLockMode::Exclusive);
        lockMode = std::to_string(ModeOf(dir.file(".tarku~lock")));
    }
    LocksFailForTest = [] { return true; };
    {
        TFolderLock lock(dir.path(), TFolderLockMode::Exclusive);
        ownerMode = std::to_string(ModeOf(dir.file(".tarku~owner")));
    }
    LocksFailForTest = nullptr;
    ::umask(umaskBefore);
    EXPECT_EQ(lockMode, std::to_string(0644));
    EXPECT_EQ(ownerMode, std::to_string(0644));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A lock file this user cannot open (one an earlier build made under a
// strict umask) is a lock held: waited for, and the question names it;
// where no lock file can be made at all (a read-only folder), a reader
// reads without one.
TEST(FolderLock, ALockFileThatCannotBeOpenedIsALockHeld)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string lockFile = dir.file(".tarku~lock");
    WriteFileBytes(lockFile, "");
    ::chmod(lockFile.c_str(), 0600);
    if (::geteuid() != 0)
        GTEST_SKIP() << "a lock file of another user is made only by root";
    const std::string answer = testsupport::AsUnprivilegedUser([&] {
        Questions asked([](size_t) { return int(IDCANCEL); });
        const TFolderLock lock(dir.path(), TFolderLockMode::Shared);
        return std::string(lock.Cancelled() ? "cancelled" : "locked") + "|" +
               (asked.texts.empty() ? std::string() : asked.texts[0]);
    });
    EXPECT_EQ(answer, "cancelled|" + LockFileHeldQuestion(dir.path()));
    EXPECT_NE(answer.find(dir.path() + "/.tarku~lock"), std::string::npos) << answer;

    ::unlink(lockFile.c_str());
    ::chmod(dir.path().c_str(), 0555);
    const std::string reader = testsupport::AsUnprivilegedUser([&] {
        Questions asked([](size_t) { return int(IDCANCEL); });
        const TFolderLock lock(dir.path(), TFolderLockMode::Shared);
        return std::string(lock.Cancelled() ? "cancelled" : "read") + " " + std::to_string(asked.texts.size());
    });
    EXPECT_EQ(reader, "read 0");
    ::chmod(dir.path().c_str(), 0755);
}

// Another user's link (or anything else that is no regular file) under the
// lock file's name in a shared sticky folder: neither followed nor opened,
// and the question says what it is, whose, and where it leads, instead of
// telling of another program saving.
TEST(FolderLock, ALinkAsTheLockFileIsNamedForWhatItIs)
{
    TempDir dir, outside;
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    const std::string lockFile = dir.file(".tarku~lock");
    const std::string target = outside.file("theirs");
    WriteFileBytes(target, "not a lock");
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    ASSERT_EQ(::symlink(target.c_str(), lockFile.c_str()), 0);
    // Another user's where the tests may make one (as root).
    const bool foreign = ::geteuid() == 0 && ::lchown(lockFile.c_str(), 54321, 54321) == 0;
    for (const TFolderLockMode mode : {TFolderLockMode::Shared, TFolderLockMode::Exclusive}) {
        // A lock taken through the link is never the file at the name, and
        // would be taken again for ever without a question: the ceiling
        // stops that.
        const std::string text = testsupport::WithinCeiling({}, [&] {
            Questions asked([](size_t) { return int(IDCANCEL); });
            const TFolderLock lock(dir.path(), mode);
            if (!lock.Cancelled())
                return std::string("not cancelled");
            return asked.texts.size() == 1 ? asked.texts[0] : std::to_string(asked.texts.size()) + " questions";
        });
        ASSERT_EQ(text, LockFileHeldQuestion(dir.path()));
        EXPECT_NE(text.find("\"" + lockFile + "\" is taken by a link"), std::string::npos) << text;
        EXPECT_NE(text.find("leading to \"" + target + "\""), std::string::npos) << text;
        if (foreign) {
            EXPECT_NE(text.find("54321"), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("Another program"), std::string::npos) << text;
    }
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(ReadFileBytes(target), "not a lock");
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_TRUE(fs::is_symlink(lockFile));
}

// Where files cannot be locked, an owner file whose program ran in another
// process id space cannot be judged: the question names the folder and the
// owner file, and offers to take the folder over. Taken over, the commit
// goes on; given up, the owner file and the files stay.
TEST(FolderLock, AnOwnerNothingCanJudgeIsNamedAndCanBeTakenOver)
{
    TempDir dir;
    const std::string owner = dir.file(".tarku~owner");
    const std::string dump = dir.file("d.bin");
    WriteFileBytes(dump, "old dump");
    WriteFileBytes(dump + ".mrk", "old mrks");
    LocksFailForTest = [] { return true; };
    const auto commitPair = [&] {
        TSafeFileWriter first(dump), second(dump + ".mrk");
        first.Write("new dump", 8), second.Write("new mrks", 8);
        TSafeFileWriter* const both[] = {&first, &second};
        return CommitTogether(both);
    };

    WriteFileBytes(owner, RecordFromAnotherContainer());
    {
        // Waited on once, then given up.
        Questions asked([](size_t n) { return int(n == 1 ? IDRETRY : IDABORT); });
        EXPECT_FALSE(commitPair());
        ASSERT_EQ(asked.texts.size(), 2u);
        const std::string& text = asked.texts[0];
        EXPECT_EQ(text, FolderOwnedQuestion(dir.path(), RecordFromAnotherContainer()));
        EXPECT_NE(text.find("\"" + dir.path() + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + owner + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("process 42"), std::string::npos) << text;
        EXPECT_NE(text.find("another process id space"), std::string::npos) << text;
        EXPECT_NE(text.find("Ignore takes the folder over"), std::string::npos) << text;
        EXPECT_EQ(asked.flags[0] & 0xF, unsigned(MB_ABORTRETRYIGNORE));
    }
    EXPECT_EQ(ReadFileBytes(owner), RecordFromAnotherContainer());
    EXPECT_EQ(ReadFileBytes(dump), "old dump");

    {
        Questions asked([](size_t) { return int(IDIGNORE); });
        EXPECT_TRUE(commitPair());
        EXPECT_EQ(asked.texts.size(), 1u);
    }
    EXPECT_EQ(ReadFileBytes(dump), "new dump");
    EXPECT_EQ(ReadFileBytes(dump + ".mrk"), "new mrks");
    EXPECT_FALSE(fs::exists(owner));

    // With nobody to answer (no window to ask in), the wait ends by itself.
    WriteFileBytes(owner, RecordFromAnotherContainer());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetMessageBoxHandler(nullptr);
        const TFolderLock lock(dir.path(), TFolderLockMode::Exclusive);
        ::_exit(lock.Cancelled() ? 0 : 1);
    }
    int status = 0;
    for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited > 6000) { // only a hang takes a minute
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    LocksFailForTest = nullptr;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the wait went on for ever: " << status;
    EXPECT_EQ(ReadFileBytes(owner), RecordFromAnotherContainer());
}
