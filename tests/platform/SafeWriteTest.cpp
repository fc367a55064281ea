// The safe writer against what goes wrong on real file systems: targets it
// must refuse, a disk that fills up, a program killed while it saves, and
// two programs saving one file at once.
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"

#include "KilledSave.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (const std::string name = entry.path().filename().string();
            name.find(".tarku~") != std::string::npos && name != ".tarku~lock")
            found.push_back(name);
    std::sort(found.begin(), found.end());
    return found;
}

struct TFaultCase {
    const char* Name;
    // Prepares the fault around `target` in `dir`; the old target's bytes
    // are "old" unless the case puts something else there.
    std::function<void(const TempDir& dir, const std::string& target)> Make;
    std::function<void(const TempDir& dir, const std::string& target)> Undo;
};

} // namespace

TEST(SafeWrite, RefusesWhatItMustNotReplaceAndKeepsTheOldFile)
{
    const TFaultCase cases[] = {
        {"read-only file", [](const TempDir&, const std::string& t) { ::chmod(t.c_str(), 0444); },
         [](const TempDir&, const std::string& t) { ::chmod(t.c_str(), 0644); }},
        {"read-only folder", [](const TempDir& d, const std::string&) { ::chmod(d.path().c_str(), 0555); },
         [](const TempDir& d, const std::string&) { ::chmod(d.path().c_str(), 0755); }},
        {"full disk", [](const TempDir&, const std::string&) { FailWritesForTest = [] { return true; }; },
         [](const TempDir&, const std::string&) { FailWritesForTest = nullptr; }},
    };
    for (const TFaultCase& c : cases) {
        TempDir dir;
        const std::string target = dir.file("dump.bin");
        WriteFileBytes(target, "old");
        c.Make(dir, target);
        EXPECT_FALSE(WriteWholeFileSafely(target, "new")) << c.Name;
        {
            TSafeFileWriter pieces(target);
            pieces.Write("new", 3);
            EXPECT_FALSE(pieces.Commit()) << c.Name;
        }
        c.Undo(dir, target);
        EXPECT_EQ(ReadFileBytes(target), "old") << c.Name;
        EXPECT_TRUE(temporariesIn(dir.path()).empty()) << c.Name;
    }
}

TEST(SafeWrite, AFolderIsNoTargetAndADanglingLinkBecomesTheFile)
{
    TempDir dir;
    fs::create_directory(dir.file("folder"));
    WriteFileBytes(dir.file("folder/inside"), "kept");
    EXPECT_FALSE(WriteWholeFileSafely(dir.file("folder"), "new"));
    EXPECT_EQ(ReadFileBytes(dir.file("folder/inside")), "kept");

    // A link that leads nowhere has nothing to write through to: the save
    // puts the file in the link's place, and nothing lands elsewhere.
    fs::create_symlink(dir.file("gone/away.bin"), dir.file("link.bin"));
    ASSERT_TRUE(WriteWholeFileSafely(dir.file("link.bin"), "new"));
    EXPECT_FALSE(fs::is_symlink(dir.file("link.bin")));
    EXPECT_EQ(ReadFileBytes(dir.file("link.bin")), "new");
    EXPECT_FALSE(fs::exists(dir.file("gone")));
}

TEST(SafeWrite, AFullFileSystemKeepsTheOldFile)
{
    TempDir dir;
    const std::string mountPoint = dir.file("small");
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected failure above stands for it";
    const std::string target = mountPoint + "/dump.bin";
    WriteFileBytes(target, "old");
    EXPECT_FALSE(WriteWholeFileSafely(target, std::string(256 * 1024, 'x')));
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_TRUE(temporariesIn(mountPoint).empty());
    ::umount(mountPoint.c_str());
}

// A failed save keeps the system's reason for its first failure, for the
// message that tells it; a save refused by the program's own rule (a
// read-only file) is told as the system tells it to a user it binds.
TEST(SafeWrite, AFailedSaveKeepsTheSystemsReason)
{
    const struct {
        TFaultCase Fault;
        bool Saved;
        int Errno;
        // Known once the writer is made, before anything is written.
        int AtOpen = 0;
    } cases[] = {
        {{"saved", [](const TempDir&, const std::string&) {}, [](const TempDir&, const std::string&) {}}, true, 0},
        {{"a full disk at the flush",
          [](const TempDir&, const std::string&) { FailWritesForTest = [] { return true; }; },
          [](const TempDir&, const std::string&) { FailWritesForTest = nullptr; }},
         false,
         ENOSPC},
        {{"a rename that fails",
          [](const TempDir&, const std::string&) { FailCommitForTest = [](const std::string&) { return true; }; },
          [](const TempDir&, const std::string&) { FailCommitForTest = nullptr; }},
         false,
         EIO},
        {{"a read-only file", [](const TempDir&, const std::string& t) { ::chmod(t.c_str(), 0444); },
          [](const TempDir&, const std::string& t) { ::chmod(t.c_str(), 0644); }},
         false,
         ReadOnlyFileError,
         ReadOnlyFileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fault.Name);
        TempDir dir;
        const std::string target = dir.file("dump.bin");
        WriteFileBytes(target, "old");
        c.Fault.Make(dir, target);
        int error = -1;
        EXPECT_EQ(WriteWholeFileSafely(target, "new", &error), c.Saved);
        EXPECT_EQ(error, c.Errno);
        {
            TSafeFileWriter pieces(target);
            EXPECT_EQ(pieces.Errno(), c.AtOpen);
            pieces.Write("new", 3);
            pieces.Commit();
            EXPECT_EQ(pieces.Errno(), c.Errno);
        }
        c.Fault.Undo(dir, target);
    }
    EXPECT_EQ(SystemReasonLine(0), "");
    EXPECT_EQ(SystemReasonLine(ENOSPC), "\r\n" + std::string(std::strerror(ENOSPC)) + ".");
}

// On a disk that is really full the reason is the system's own: a write
// that finds no space, and a temporary that finds no free file entry.
TEST(SafeWrite, AReallyFullDiskIsTheReason)
{
    TempDir dir;
    testsupport::TSmallDisk disk(dir.file("small"), "size=64k,nr_inodes=16");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected failure above stands for it";
    const std::string target = disk.Folder() + "/dump.bin";
    WriteFileBytes(target, "old");
    int error = 0;
    EXPECT_FALSE(WriteWholeFileSafely(target, std::string(256 * 1024, 'x'), &error));
    EXPECT_EQ(error, ENOSPC) << std::strerror(error);

    ASSERT_GT(disk.TakeEveryEntry(), 0);
    {
        TSafeFileWriter writer(target);
        EXPECT_EQ(writer.Errno(), ENOSPC) << std::strerror(writer.Errno());
        EXPECT_FALSE(writer.Write("new", 3));
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(writer.Errno(), ENOSPC);
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_TRUE(temporariesIn(disk.Folder()).empty());
}

namespace {

// A save refused, as the user who makes it sees it.
struct TRefusedSave {
    const char* Name;
    // Makes the fault in `folder`, which holds "dump.bin" ("old"): the name
    // then saved to.
    std::function<std::string(const std::string& folder)> Make;
    int Errno;
    // Refused when the writer is made, before any temporary; else only the
    // rename finds the fault.
    bool AtOpen;
};

// An errno by its name, the same in any locale.
std::string errnoName(int error)
{
    const char* const name = error == 0 ? nullptr : ::strerrorname_np(error);
    return name ? name : std::to_string(error);
}

// Makes `folder` and the fault there and saves: the reason a whole save
// keeps, a writer's before and after its writes, and whether the old file
// stayed.
std::string refusedSave(const TRefusedSave& c, const std::string& folder)
{
    ::mkdir(folder.c_str(), 0755);
    WriteFileBytes(folder + "/dump.bin", "old");
    const std::string target = c.Make(folder);
    int error = -1;
    std::string seen = WriteWholeFileSafely(target, "new", &error) ? "saved, " : "refused, ";
    seen += errnoName(error);
    {
        TSafeFileWriter pieces(target);
        seen += ", at open " + errnoName(pieces.Errno());
        pieces.Write("new", 3);
        pieces.Commit();
        seen += ", kept " + errnoName(pieces.Errno());
    }
    ::chmod(folder.c_str(), 0755);
    ::chmod((folder + "/dump.bin").c_str(), 0644);
    return seen + (ReadFileBytes(folder + "/dump.bin") == "old" ? ", old file kept" : ", old file lost");
}

} // namespace

// Every refused save says why, the refusals before any temporary is made
// included: as the system says it, and where the program's own rule
// refuses (a read-only file or folder, which permissions do not keep root
// from), as the system tells it to a user whom they bind, so that root and
// any other user are told alike. Mended: a refusal before the temporary
// had no reason at all.
TEST(SafeWrite, EveryRefusedSaveSaysWhy)
{
    const TRefusedSave cases[] = {
        {"a read-only file",
         [](const std::string& f) {
             ::chmod((f + "/dump.bin").c_str(), 0444);
             return f + "/dump.bin";
         },
         ReadOnlyFileError, true},
        {"a folder the user may not write",
         [](const std::string& f) {
             ::chmod(f.c_str(), 0555);
             return f + "/dump.bin";
         },
         EACCES, true},
        {"a folder at the name",
         [](const std::string& f) {
             ::mkdir((f + "/folder").c_str(), 0755);
             return f + "/folder";
         },
         EISDIR, true},
        {"a name that ends in a folder", [](const std::string& f) { return f + "/."; }, EISDIR, true},
        {"a FIFO at the name",
         [](const std::string& f) {
             ::mkfifo((f + "/fifo").c_str(), 0666);
             return f + "/fifo";
         },
         EACCES, true},
        {"a folder that does not exist", [](const std::string& f) { return f + "/missing/dump.bin"; }, ENOENT,
         true},
        {"a file on the way", [](const std::string& f) { return f + "/dump.bin/dump.bin"; }, ENOTDIR, true},
        {"no name", [](const std::string&) { return std::string(); }, ENOENT, true},
        {"a name too long", [](const std::string& f) { return f + "/" + std::string(256, 'n'); }, ENAMETOOLONG,
         false},
    };
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    int n = 0;
    for (const TRefusedSave& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string expected = "refused, " + errnoName(c.Errno) + ", at open " +
                                     errnoName(c.AtOpen ? c.Errno : 0) + ", kept " + errnoName(c.Errno) +
                                     ", old file kept";
        const std::string mine = dir.file("mine" + std::to_string(n));
        const std::string theirs = dir.file("theirs" + std::to_string(n++));
        EXPECT_EQ(refusedSave(c, mine), expected);
        EXPECT_EQ(testsupport::AsUnprivilegedUser([&] { return refusedSave(c, theirs); }), expected)
            << "as a user whom permissions bind";
        EXPECT_TRUE(temporariesIn(mine).empty());
    }
}

// On a file system mounted read-only the system's own reason is told, for a
// file there and for a new one alike.
TEST(SafeWrite, AReadOnlyFileSystemIsTheReason)
{
    TempDir dir;
    testsupport::TSmallDisk disk(dir.file("small"), "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    WriteFileBytes(disk.Folder() + "/dump.bin", "old");
    ASSERT_TRUE(disk.MakeReadOnly());
    for (const char* name : {"/dump.bin", "/new.bin"}) {
        SCOPED_TRACE(name);
        int error = 0;
        EXPECT_FALSE(WriteWholeFileSafely(disk.Folder() + name, "new", &error));
        EXPECT_EQ(error, EROFS) << std::strerror(error);
    }
    EXPECT_EQ(ReadFileBytes(disk.Folder() + "/dump.bin"), "old");
}

// A folder that cannot be flushed after the rename: the file is saved and
// says so, and the user is told that the save may not survive a power loss.
TEST(SafeWrite, AFolderThatCannotBeFlushedIsTold)
{
    TempDir dir;
    const std::string target = dir.file("settings.ini");
    WriteFileBytes(target, "old");
    std::vector<std::string> told;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        told.push_back(text);
        return int{IDOK};
    });
    FailFolderSyncForTest = [] { return true; };
    const bool saved = WriteWholeFileSafely(target, "new");
    FailFolderSyncForTest = nullptr;
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFileBytes(target), "new");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(target), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("may not survive a power loss"), std::string::npos) << told[0];
}

// A folder that is gone, one this user may write but not read (a rename
// there is not sure to last either), or one that cannot be opened for want
// of a descriptor, is a flush that failed, and says why.
TEST(SafeWrite, AFolderIsFlushedOnlyWhenItCanBe)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string unreadable = dir.file("unreadable");
    fs::create_directory(unreadable);
    ::chmod(unreadable.c_str(), 0333);
    const auto result = [](bool flushed) {
        return std::string(flushed ? "flushed" : "not flushed: ") + (flushed ? "" : std::strerror(errno));
    };
    const struct {
        const char* What;
        std::function<std::string()> Flush;
        std::string Expected;
    } cases[] = {
        {"a folder", [&] { return result(SyncFolder(dir.path())); }, "flushed"},
        {"a folder gone", [&] { return result(SyncFolder(dir.file("gone"))); },
         "not flushed: " + std::string(std::strerror(ENOENT))},
        {"a folder this user may write but not read",
         [&] { return testsupport::AsUnprivilegedUser([&] { return result(SyncFolder(unreadable)); }); },
         "not flushed: " + std::string(std::strerror(EACCES))},
        {"no descriptor left",
         [&] {
             return testsupport::InChildProcess([&] {
                 const rlimit few{16, 16};
                 if (::setrlimit(RLIMIT_NOFILE, &few) != 0)
                     return std::string("no limit");
                 while (::open("/dev/null", O_RDONLY) >= 0) {
                 }
                 return result(SyncFolder(dir.path()));
             });
         },
         "not flushed: " + std::string(std::strerror(EMFILE))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Flush(), c.Expected) << c.What;
}

TEST(SafeWrite, ATemporaryOfAKilledSaveIsRemovedByTheNextSave)
{
    TempDir dir;
    const std::string target = dir.file("big.bin");
    WriteFileBytes(target, "old");
    WriteFileBytes(dir.file(".big.bin.notes.tarku~"), "a user's file of a look-alike name");
    KillMidSave(target, 4 << 20);
    EXPECT_EQ(ReadFileBytes(target), "old");
    ASSERT_EQ(temporariesIn(dir.path()).size(), 2u);

    ASSERT_TRUE(WriteWholeFileSafely(target, "new"));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{".big.bin.notes.tarku~"});
}

namespace {

std::string deadName, otherName;
bool swapped = false;
// Renames the other file over the dead temporary's name, once: at the lock
// that tells the clean-up the temporary is dead, after it was looked at.
bool SwapAtTheLock()
{
    if (!swapped)
        swapped = std::rename(otherName.c_str(), deadName.c_str()) == 0;
    return false;
}

} // namespace

// A dead temporary is removed only while its name holds the file judged
// dead: another file renamed over the name meanwhile (here one a program
// holds) stays.
TEST(SafeWrite, ADeadTemporaryIsRemovedOnlyWhileItsNameHoldsIt)
{
    TempDir dir;
    deadName = dir.file(".999999999.1.tarku~");
    otherName = dir.file("other");
    WriteFileBytes(deadName, "left by a killed save");
    WriteFileBytes(otherName, "another program's");
    const int held = ::open(otherName.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    swapped = false;
    LocksFailForTest = SwapAtTheLock;
    const bool saved = WriteWholeFileSafely(dir.file("ours.bin"), "ours");
    LocksFailForTest = nullptr;
    ::close(held);
    EXPECT_TRUE(saved);
    ASSERT_TRUE(swapped);
    ASSERT_TRUE(fs::exists(deadName)) << "the other program's file was removed";
    EXPECT_EQ(ReadFileBytes(deadName), "another program's");
}

TEST(SafeWrite, TwoProgramsSavingOneFileLeaveExactlyOneOfTheSaves)
{
    TempDir dir;
    const std::string target = dir.file("shared.hex");
    constexpr int Saves = 50;
    constexpr size_t Size = 256 * 1024;
    // Every save is one letter repeated: a mix of two saves shows as two
    // letters in one file, a cut save as the wrong size.
    auto save = [&](char letter) { return WriteWholeFileSafely(target, std::string(Size, letter)); };
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            int failed = 0;
            for (int i = 0; i < Saves; ++i)
                failed += save(char((p == 0 ? 'a' : 'A') + i % 26)) ? 0 : 1;
            ::_exit(failed);
        }
    }
    int seen = 0;
    for (int done = 0; done < 2;) {
        std::string bytes;
        if (ReadWholeFile(target, bytes, MaxTextFileSize)) {
            ++seen;
            ASSERT_EQ(bytes.size(), Size);
            ASSERT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos);
        }
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), 0) << "saves reported as failed";
                child = 0;
                ++done;
            }
        }
    }
    const std::string last = ReadFileBytes(target);
    ASSERT_EQ(last.size(), Size);
    // Whichever program renamed last, its last save.
    EXPECT_TRUE(last[0] == char('a' + (Saves - 1) % 26) || last[0] == char('A' + (Saves - 1) % 26)) << last[0];
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
    EXPECT_GT(seen, 0);
}

TEST(SafeWrite, ANewFileIsClaimedByOneCreatorOnly)
{
    TempDir dir;
    EXPECT_TRUE(CreateNewFile(dir.file("note.txt")));
    EXPECT_FALSE(CreateNewFile(dir.file("note.txt")));
    EXPECT_FALSE(CreateNewFile(dir.file("missing/note.txt")));
}

TEST(SafeWrite, TemporariesOfKilledSavesOfOtherFilesGoWhenTheFolderIsNextWritten)
{
    TempDir dir;
    WriteFileBytes(dir.file("a.bin"), "old");
    KillMidSave(dir.file("a.bin"), 4 << 20);
    // An earlier build named its temporaries after the target.
    WriteFileBytes(dir.file(".b.bin.999999999.1.tarku~"), "left by a save killed long ago");
    WriteFileBytes(dir.file(".b.bin.notes.tarku~"), "a user's file of a look-alike name");
    ASSERT_EQ(temporariesIn(dir.path()).size(), 3u);

    ASSERT_TRUE(WriteWholeFileSafely(dir.file("other.hex"), "new"));
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{".b.bin.notes.tarku~"});
    EXPECT_EQ(ReadFileBytes(dir.file("a.bin")), "old");
}

// In a folder all users share, a save removes only its own user's dead
// temporaries: another user's file of the same form stays.
TEST(SafeWrite, AnotherUsersTemporaryIsNeverRemoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user is made only by root";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    const std::string theirs = dir.file(".b.bin.999999999.1.tarku~");
    const std::string mine = dir.file(".c.bin.999999999.1.tarku~");
    WriteFileBytes(theirs, "another user's file");
    WriteFileBytes(mine, "left by a save of mine killed long ago");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);

    ASSERT_TRUE(WriteWholeFileSafely(dir.file("other.hex"), "new"));
    EXPECT_EQ(ReadFileBytes(theirs), "another user's file");
    EXPECT_FALSE(std::filesystem::exists(mine));
}

TEST(SafeWrite, NamesAsLongAsTheSystemAllows)
{
    const struct {
        size_t Length;
        bool Saved;
    } cases[] = {{5, true}, {238, true}, {250, true}, {255, true}, {256, false}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string name = std::string(c.Length - 4, 'n') + ".bin";
        EXPECT_EQ(WriteWholeFileSafely(dir.file(name), "new"), c.Saved) << c.Length;
        if (c.Saved) {
            EXPECT_EQ(ReadFileBytes(dir.file(name)), "new") << c.Length;
        }
        EXPECT_TRUE(temporariesIn(dir.path()).empty()) << c.Length;
    }
}

namespace {

// Runs the save in a child process as a user whom permissions bind (the
// tests may run as root, who enters any folder): whether it succeeded.
bool savedAsAUser(const std::function<bool()>& save)
{
    return testsupport::AsUnprivilegedUser([&] { return std::string(save() ? "saved" : "refused"); }) == "saved";
}

struct TLinkCase {
    const char* Name;
    // Makes "save.bin" in dir (a link or a file) and what it leads to.
    std::function<void(const TempDir& dir)> Make;
    bool Saved;
    // After the save: each file's bytes ("" for none), and whether
    // "save.bin" is still a link.
    std::vector<std::pair<const char*, const char*>> Files;
    bool StillALink;
};

} // namespace

// A save through a link: what is written, what is refused, and that a
// refused save leaves every link and file as it was.
TEST(SafeWrite, LinksAreWrittenThroughRefusedOrReplacedByWhatTheyLeadTo)
{
    const auto link = [](const TempDir& d, const std::string& to, const std::string& name = "save.bin") {
        fs::create_symlink(to, d.file(name));
    };
    const auto file = [](const TempDir& d, const std::string& name, mode_t mode) {
        WriteFileBytes(d.file(name), "old");
        ::chmod(d.file(name).c_str(), mode);
    };
    const TLinkCase cases[] = {
        {"a link to a file", [&](const TempDir& d) { file(d, "real.bin", 0666), link(d, "real.bin"); }, true,
         {{"real.bin", "new"}}, true},
        {"a link to a link to a file",
         [&](const TempDir& d) { file(d, "real.bin", 0666), link(d, "real.bin", "mid.bin"), link(d, "mid.bin"); },
         true, {{"real.bin", "new"}}, true},
        {"a dangling link", [&](const TempDir& d) { link(d, "gone/away.bin"); }, true, {{"save.bin", "new"}},
         false},
        {"a link loop", [&](const TempDir& d) { link(d, "loop.bin", "loop.bin"), link(d, "loop.bin"); }, false,
         {}, true},
        {"a link to a read-only file", [&](const TempDir& d) { file(d, "real.bin", 0444), link(d, "real.bin"); },
         false, {{"real.bin", "old"}}, true},
        {"a link into a folder the user may not enter",
         [&](const TempDir& d) {
             fs::create_directory(d.file("locked"));
             file(d, "locked/real.bin", 0666);
             ::chmod(d.file("locked").c_str(), 0);
             link(d, "locked/real.bin");
         },
         false, {}, true},
        {"a link to a folder", [&](const TempDir& d) { fs::create_directory(d.file("sub")), link(d, "sub"); },
         false, {}, true},
        // The other name of a hard link keeps the old bytes: the save is a
        // new file under the name saved.
        {"a hard link", [&](const TempDir& d) { file(d, "save.bin", 0666), fs::create_hard_link(d.file("save.bin"), d.file("other.bin")); },
         true, {{"save.bin", "new"}, {"other.bin", "old"}}, false},
    };
    for (const TLinkCase& c : cases)
        for (const bool pieces : {false, true}) {
            TempDir dir;
            ::chmod(dir.path().c_str(), 0777);
            c.Make(dir);
            const std::string target = dir.file("save.bin");
            const auto before = fs::is_symlink(target) ? fs::read_symlink(target) : fs::path();
            const bool saved = savedAsAUser([&] {
                if (!pieces)
                    return WriteWholeFileSafely(target, "new");
                TSafeFileWriter writer(target);
                return writer.Write("new", 3) && writer.Commit();
            });
            const std::string what = std::string(c.Name) + (pieces ? ", in pieces" : "");
            EXPECT_EQ(saved, c.Saved) << what;
            EXPECT_EQ(fs::is_symlink(target), c.StillALink) << what;
            if (c.StillALink) {
                EXPECT_EQ(fs::read_symlink(target), before) << what;
            }
            if (fs::exists(dir.file("locked")))
                ::chmod(dir.file("locked").c_str(), 0755);
            for (const auto& [name, bytes] : c.Files)
                EXPECT_EQ(ReadFileBytes(dir.file(name)), bytes) << what << ": " << name;
            if (fs::exists(dir.file("locked/real.bin"))) {
                EXPECT_EQ(ReadFileBytes(dir.file("locked/real.bin")), "old") << what;
            }
            EXPECT_TRUE(temporariesIn(dir.path()).empty()) << what;
        }
}

// A dangling link stays until the file that replaces it is whole: a save
// that fails, or a pair of files one of which is refused, leaves it.
TEST(SafeWrite, AFailedSaveLeavesADanglingLink)
{
    TempDir dir;
    fs::create_symlink("gone.bin", dir.file("dump.bin"));
    FailWritesForTest = [] { return true; };
    EXPECT_FALSE(WriteWholeFileSafely(dir.file("dump.bin"), "new"));
    FailWritesForTest = nullptr;
    EXPECT_TRUE(fs::is_symlink(dir.file("dump.bin")));

    WriteFileBytes(dir.file("dump.bin.mrk"), "old");
    ::chmod(dir.file("dump.bin.mrk").c_str(), 0444);
    {
        TSafeFileWriter dump(dir.file("dump.bin"));
        TSafeFileWriter markers(dir.file("dump.bin.mrk"));
        EXPECT_TRUE(dump.Write("new", 3) && dump.Finish());
        EXPECT_FALSE(markers.Write("new", 3));
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("dump.bin")));
    EXPECT_EQ(fs::read_symlink(dir.file("dump.bin")), "gone.bin");
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

TEST(SafeWrite, TheSavedFileKeepsOwnerGroupAndMode)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string target = dir.file("owned.bin");

    // Its mode, saved by a user who owns it (no other owner or group needed).
    const std::string kept = testsupport::AsUnprivilegedUser([&] {
        WriteFileBytes(target, "old");
        ::chmod(target.c_str(), 0640);
        const bool saved = WriteWholeFileSafely(target, "new");
        struct stat st {};
        if (::stat(target.c_str(), &st) != 0)
            return std::string("gone");
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return std::string(saved ? "saved " : "refused ") + mode + (st.st_uid == ::geteuid() ? " own " : " other ") +
               ReadFileBytes(target);
    });
    EXPECT_EQ(kept, "saved 0640 own new");
    ::unlink(target.c_str());

    // Its owner and group, where this user may give a file to others.
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0) {
        owner = 12345, group = 23456;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != group) {
                group = groups[i];
                break;
            }
    }
    WriteFileBytes(target, "old");
    if (owner != ::geteuid() || group != ::getegid()) {
        ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_TRUE(WriteWholeFileSafely(target, "new"));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(ReadFileBytes(target), "new");
    } // else the user is in no second group to give the file to

    // A user who may not give the file to its owner still saves it.
    ::chmod(target.c_str(), 0666);
    EXPECT_TRUE(savedAsAUser([&] { return WriteWholeFileSafely(target, "mine"); }));
    EXPECT_EQ(ReadFileBytes(target), "mine");
}

namespace {

// Two files written and finished, ready to be committed together.
struct TPair {
    TSafeFileWriter First, Second;
    TPair(const std::string& first, const std::string& second) : First(first), Second(second)
    {
        EXPECT_TRUE(First.Write("new first", 9) && First.Finish());
        EXPECT_TRUE(Second.Write("new second", 10) && Second.Finish());
    }
    bool Commit(size_t& failed)
    {
        TSafeFileWriter* const both[] = {&First, &Second};
        return CommitTogether(both, &failed);
    }
};

} // namespace

// Whatever makes the second rename fail, the first file is put back: the
// old pair stays, or no file where there was none.
TEST(SafeWrite, FilesCommittedTogetherReplaceBothOrNeither)
{
    const std::string longName = std::string(250, 'n') + ".bin";
    const struct {
        const char* Name;
        std::string First, Second; // below the folder
        // Done after both are written, before the commit.
        std::function<void(const TempDir& dir, const std::string& second)> Break;
    } cases[] = {
        {"the rename fails", "d.bin", "d.bin.mrk",
         [](const TempDir&, const std::string&) {
             FailCommitForTest = [](const std::string& target) { return target.ends_with(".mrk"); };
         }},
        {"a name too long", longName, longName + ".mrk", nullptr},
        {"a folder took the name", "d.bin", "d.bin.mrk",
         [](const TempDir&, const std::string& second) {
             fs::remove(second);
             fs::create_directories(second + "/x");
         }},
        {"the folder vanished", "d.bin", "sub/d.bin.mrk",
         [](const TempDir& dir, const std::string&) { fs::rename(dir.file("sub"), dir.file("gone")); }},
    };
    for (const auto& c : cases) {
        for (const bool oldPair : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (oldPair ? ", over an old pair" : ", new files"));
            TempDir dir;
            fs::create_directories(dir.file("sub"));
            const std::string first = dir.file(c.First), second = dir.file(c.Second);
            if (oldPair) {
                WriteFileBytes(first, "old first");
                // A name too long for the system has no old file.
                if (const int fd = ::open(second.c_str(), O_WRONLY | O_CREAT, 0644); fd >= 0)
                    ::close(fd);
            }
            std::optional<TPair> pair(std::in_place, first, second);
            if (c.Break)
                c.Break(dir, second);
            size_t failed = 0;
            EXPECT_FALSE(pair->Commit(failed));
            EXPECT_EQ(failed, 1u);
            pair.reset();
            FailCommitForTest = nullptr;
            if (oldPair)
                EXPECT_EQ(ReadFileBytes(first), "old first");
            else
                EXPECT_FALSE(fs::exists(first));
            EXPECT_TRUE(temporariesIn(dir.path()).empty());
            if (fs::exists(dir.file("sub")))
                EXPECT_TRUE(temporariesIn(dir.file("sub")).empty());
        }
    }
    // Nothing in the way: both are replaced.
    TempDir dir;
    WriteFileBytes(dir.file("d.bin"), "old first");
    WriteFileBytes(dir.file("d.bin.mrk"), "old second");
    TPair pair(dir.file("d.bin"), dir.file("d.bin.mrk"));
    size_t failed = 9;
    EXPECT_TRUE(pair.Commit(failed));
    EXPECT_EQ(ReadFileBytes(dir.file("d.bin")), "new first");
    EXPECT_EQ(ReadFileBytes(dir.file("d.bin.mrk")), "new second");
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

// A temporary is left alone while any process holds it, also one whose
// process id means nothing here (a program in another PID namespace, as in
// a container, saving into the same folder); only one nobody holds goes.
TEST(SafeWrite, ATemporaryInUseIsKeptWhateverItsProcessId)
{
    TempDir dir;
    // 999999999 is no process of this namespace.
    const std::string held = dir.file(".999999999.1.tarku~");
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: its temporary made and locked, then renamed
        // over its target once told to. Only the test holds the pipe's
        // other end: a test that fails closes it unwritten, and this ends.
        ::close(go[1]);
        const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool made = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, "theirs", 6) == 6;
        (void)!::write(ready[1], made ? "y" : "n", 1);
        char c = 0;
        if (::read(go[0], &c, 1) != 1)
            ::_exit(1);
        ::_exit(std::rename(held.c_str(), dir.file("theirs.bin").c_str()) == 0 ? 0 : 1);
    }
    ::close(go[0]);
    int status = -1;
    const auto letGo = [&] {
        if (status != -1)
            return;
        ::close(go[1]);
        ::waitpid(child, &status, 0);
    };
    // The other program ends whatever the test's outcome.
    const std::unique_ptr<void, std::function<void(void*)>> ends(reinterpret_cast<void*>(1), [&](void*) { letGo(); });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // Ours: a fresh one young enough to be between making and locking, one
    // as old but unlocked for long, and one nobody holds.
    WriteFileBytes(dir.file(".999999999.2.tarku~new"), "fresh");
    WriteFileBytes(dir.file(".999999999.3.tarku~new"), "fresh long ago");
    const struct timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(".999999999.3.tarku~new").c_str(), old, 0), 0);
    WriteFileBytes(dir.file(".999999999.4.tarku~"), "left by a killed save");

    ASSERT_TRUE(WriteWholeFileSafely(dir.file("ours.bin"), "ours"));
    EXPECT_EQ(temporariesIn(dir.path()), (std::vector<std::string>{".999999999.1.tarku~", ".999999999.2.tarku~new"}));
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    letGo();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program's save failed";
    EXPECT_EQ(ReadFileBytes(dir.file("theirs.bin")), "theirs");
    for (int fd : {ready[0], ready[1]})
        ::close(fd);
}
