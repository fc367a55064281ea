#include "platform/Files.h"

#include "FifoGuard.h"
#include "TestSupport.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(Files, SafeWriteReplacesWholeFileOrNothing)
{
    TempDir dir;
    const std::string path = dir.file("f.bin");
    ASSERT_TRUE(WriteWholeFileSafely(path, std::string("a\0b", 3)));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes, MaxTextFileSize));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
    EXPECT_FALSE(WriteWholeFileSafely(dir.file("missing/f.bin"), "x"));
    EXPECT_FALSE(ReadWholeFile(dir.file("missing.bin"), bytes, MaxTextFileSize));
    EXPECT_EQ(ListFolder(dir.path(), false, true), std::vector<std::string>{"f.bin"});
}

// A whole-file read takes a file up to its bound and nothing else: a file
// larger (sparse, so that terabytes cost no disk) is neither read nor
// allocated, and the bytes given stay as they were whenever nothing is read.
// What is told of a file that is there but was not read names it in quotes;
// a missing file is for the caller to tell.
TEST(Files, AWholeFileReadStopsAtItsBound)
{
    TempDir dir;
    WriteFileBytes(dir.file("bound.txt"), std::string(64, 'b'));
    WriteFileBytes(dir.file("over.txt"), std::string(65, 'o'));
    WriteFileBytes(dir.file("huge.txt"), "");
    ASSERT_EQ(::truncate(dir.file("huge.txt").c_str(), off_t(2) << 40), 0);
    ::mkdir(dir.file("folder").c_str(), 0755);
    ::symlink(dir.file("bound.txt").c_str(), dir.file("link.txt").c_str());
    const struct {
        const char* Name;
        TReadFault Fault;
        const char* Why;
    } cases[] = {
        {"bound.txt", TReadFault::None, ""},
        {"link.txt", TReadFault::None, ""},
        {"over.txt", TReadFault::TooLarge, "is larger than 64 bytes, and was not read"},
        {"huge.txt", TReadFault::TooLarge, "is larger than 64 bytes, and was not read"},
        {"folder", TReadFault::NotRegular, "is not a regular file, and was not read"},
        {"missing.txt", TReadFault::Missing, "does not exist"},
    };
    for (const auto& c : cases) {
        std::string bytes = "kept";
        const TReadOutcome read = ReadWholeFile(dir.file(c.Name), bytes, 64);
        EXPECT_EQ(read.Fault, c.Fault) << c.Name;
        EXPECT_EQ(read.Why(64), c.Why) << c.Name;
        EXPECT_EQ(bytes, read ? std::string(64, 'b') : "kept") << c.Name;
        const std::string told = read || read.Fault == TReadFault::Missing
                                     ? std::string()
                                     : "The file \"" + dir.file(c.Name) + "\" " + c.Why + ".";
        EXPECT_EQ(UnreadFileText(dir.file(c.Name), read, 64), told) << c.Name;
    }
}

TEST(Files, SafeWriteInPiecesReplacesTheFileOnlyOnCommit)
{
    TempDir dir;
    const std::string path = dir.file("big.hex");
    WriteFileBytes(path, "old");
    {
        TSafeFileWriter writer(path);
        ASSERT_TRUE(writer.Write("ab", 2));
        ASSERT_TRUE(writer.Write("", 0));
        // Abandoned half-way: the old file stays, no temporary is left.
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes, MaxTextFileSize));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(ListFolder(dir.path(), false, true), std::vector<std::string>{"big.hex"});

    TSafeFileWriter writer(path);
    ASSERT_TRUE(writer.Write("ab", 2));
    ASSERT_TRUE(writer.Write("cd", 2));
    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.Commit()) << "a writer commits once";
    ASSERT_TRUE(ReadWholeFile(path, bytes, MaxTextFileSize));
    EXPECT_EQ(bytes, "abcd");

    TSafeFileWriter nowhere(dir.file("missing/f.bin"));
    EXPECT_FALSE(nowhere.Write("x", 1));
    EXPECT_FALSE(nowhere.Commit());
}

TEST(Files, SafeWriteGoesThroughALinkAndKeepsPermissions)
{
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directory(dir.file("real"));
    const std::string real = dir.file("real/settings.ini");
    WriteFileBytes(real, "old");
    ::chmod(real.c_str(), 0600);
    fs::create_symlink(real, dir.file("link.ini"));

    ASSERT_TRUE(WriteWholeFileSafely(dir.file("link.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(real, bytes, MaxTextFileSize));
    EXPECT_EQ(bytes, "new");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ListFolder(dir.file("real"), false, true), std::vector<std::string>{"settings.ini"});
}

// The readers of the program's files open regular files only: a FIFO, whose
// open waits for a writer, is refused. Should one wait, the guard plays the
// writer after its ceiling and the test fails instead of hanging.
TEST(Files, ReadersRefuseAFifo)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.bin");
    testsupport::TFifoGuard guard({fifo});
    std::string bytes = "kept";
    EXPECT_FALSE(ReadWholeFile(fifo, bytes, MaxTextFileSize));
    EXPECT_EQ(bytes, "kept");
    uint8_t start[8];
    EXPECT_EQ(ReadFileStart(fifo, start, sizeof start), 0u);
    EXPECT_FALSE(TFileReader(fifo).IsOpen());
    EXPECT_FALSE(guard.Hung());
}

// Also when a FIFO takes the file's name between a look at it and its open:
// every read gives the file's bytes or fails, and none waits.
TEST(Files, ReadersRefuseAFifoSwappedInForTheFile)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.bin");
    testsupport::TFifoGuard guard({fifo});
    const std::string file = dir.file("file.bin"), target = dir.file("dump.bin"), temp = dir.file("swap.tmp");
    WriteFileBytes(file, "dump");
    ASSERT_EQ(::link(file.c_str(), target.c_str()), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes, MaxTextFileSize));
    EXPECT_EQ(bytes, "dump");
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop)
            for (const std::string* from : {&fifo, &file}) {
                if (::link(from->c_str(), temp.c_str()) == 0)
                    ::rename(temp.c_str(), target.c_str());
                ::unlink(temp.c_str());
            }
    });
    for (int i = 0; i < 3000 && !guard.Hung(); ++i) {
        bytes.clear();
        if (ReadWholeFile(target, bytes, MaxTextFileSize))
            EXPECT_EQ(bytes, "dump");
        uint8_t start[8];
        const size_t got = ReadFileStart(target, start, sizeof start);
        EXPECT_TRUE(got == 0 || std::string(reinterpret_cast<char*>(start), got) == "dump");
        TFileReader reader(target);
        char piece[8];
        EXPECT_TRUE(!reader.IsOpen() || reader.Read(piece, sizeof piece) == 4);
    }
    stop = true;
    swapper.join();
    EXPECT_FALSE(guard.Hung());
}

// Folders are made one at a time by the walk that judges the way; whatever
// stands in the way of a folder (a file, a link that leads nowhere) is
// left as it is.
TEST(Files, ForceDirectoriesMakesEachMissingFolderAndNothingElse)
{
    TempDir dir;
    WriteFileBytes(dir.file("file"), "a file");
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    std::filesystem::create_directory(dir.file("there"));
    const struct {
        std::string Path;
        bool Made;
    } cases[] = {
        {dir.file("a/b/c"), true},     {dir.file("d/e/"), true},      {dir.file("there"), true},
        {dir.file("there/."), true},   {dir.file("there/../f"), true}, {dir.file("file"), false},
        {dir.file("file/sub"), false}, {dir.file("dangling"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ForceDirectories(c.Path), c.Made) << c.Path;
        EXPECT_EQ(DirectoryExists(c.Path), c.Made) << c.Path;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("file")), "a file");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));

    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(ForceDirectories("g/h"));
    EXPECT_TRUE(ForceDirectories("."));
    std::filesystem::current_path(here);
    EXPECT_TRUE(DirectoryExists(dir.file("g/h")));
}
