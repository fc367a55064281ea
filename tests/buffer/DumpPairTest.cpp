// A dump and its marker file are one save whatever happens: a program
// killed at any system call of the save, and a program loading the pair
// while another saves it.
#include "buffer/FileServ.h"

#include "DumpSaves.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// The save whose bytes a dump and its markers both are; 0 for a mix, a
// missing file or one of two saves.
int OneSave(const std::string& dump, const std::string& markers, size_t size)
{
    if (dump.size() != size || markers != dump || dump.find_first_not_of(dump[0]) != std::string::npos)
        return 0;
    return uint8_t(dump[0]);
}

int PairOnDisk(const std::string& name, size_t size)
{
    return OneSave(ReadFileBytes(name), ReadFileBytes(name + ".mrk"), size);
}

// The save a load of the dump with its markers, as the editor does it, gives
// (OneSave); a fatal failure when the load fails.
void LoadedSave(const std::string& name, size_t size, int& save)
{
    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    ASSERT_TRUE(LoadDumpFile(loaded, name, info)) << info.Error;
    save = OneSave(std::string(loaded.Data.begin(), loaded.Data.begin() + loaded.GetSize()),
                   std::string(loaded.Markers.begin(), loaded.Markers.begin() + loaded.GetSize()), size);
}

int calls = 0;
int killAt = 0;

// The names in the folder that are no file of the user's (`mine`).
std::vector<std::string> LeftBehind(const std::string& folder, bool freshToo,
                                    const std::vector<std::string>& mine = {"pair.bin", "pair.bin.mrk"})
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (std::find(mine.begin(), mine.end(), n) == mine.end() && (freshToo || !n.ends_with(".tarku~new")))
            names.push_back(n);
    }
    return names;
}

enum class TNextAccess { Load, Listing, Save };

} // namespace

// A real SIGKILL at each system call of one save with markers, each
// followed by a load, a listing or a save in that folder: what is read is
// one save's, the user is told of a commit cut short and what became of
// it, and no save's files are lost.
TEST(DumpPair, AKillAtAnySystemCallOfASaveLeavesOneSave)
{
    constexpr int64_t Size = 4096;
    int total = 0;
    {
        TempDir dir;
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), dir.file("pair.bin"), "", error));
        calls = 0;
        FileCallForTest = [] { ++calls; };
        ASSERT_TRUE(SaveDumpFile(SaveOf(2, Size), dir.file("pair.bin"), "", error));
        FileCallForTest = nullptr;
        total = calls;
    }
    ASSERT_GT(total, 10);
    int mixedSeen = 0, toldSeen = 0;
    for (int at = 1; at <= total; ++at) {
        for (const TNextAccess next : {TNextAccess::Load, TNextAccess::Listing, TNextAccess::Save}) {
            SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(total) + ", then a " +
                         (next == TNextAccess::Load ? "load" : next == TNextAccess::Listing ? "listing" : "save"));
            TempDir dir;
            const std::string name = dir.file("pair.bin");
            std::string error;
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                calls = 0;
                killAt = at;
                FileCallForTest = [] {
                    if (++calls == killAt)
                        ::raise(SIGKILL);
                };
                std::string e;
                SaveDumpFile(SaveOf(2, Size), name, "", e);
                ::_exit(3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            const int before = PairOnDisk(name, Size);
            mixedSeen += before == 0;
            BoxCatcher boxes;
            int after = 0;
            switch (next) {
            case TNextAccess::Load: {
                ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, after));
                EXPECT_EQ(after, PairOnDisk(name, Size)) << "the load is not what is on disk";
                break;
            }
            case TNextAccess::Listing: {
                const std::vector<std::string> names = ListFolder(dir.path(), false, true);
                EXPECT_TRUE(std::find(names.begin(), names.end(), "pair.bin") != names.end());
                after = PairOnDisk(name, Size);
                break;
            }
            case TNextAccess::Save:
                ASSERT_TRUE(SaveDumpFile(SaveOf(3, Size), name, "", error)) << error;
                after = PairOnDisk(name, Size);
                EXPECT_EQ(after, 3);
                break;
            }
            EXPECT_TRUE(after == 1 || after == 2 || after == 3) << "a mixed pair, saves " << int(ReadFileBytes(name)[0])
                                                                << " and " << int(ReadFileBytes(name + ".mrk")[0]);
            if (before == 0) {
                EXPECT_FALSE(boxes.texts.empty()) << "a mixed pair was mended without a word";
            }
            for (const std::string& text : boxes.texts)
                EXPECT_NE(text.find("was cut short"), std::string::npos) << text;
            toldSeen += !boxes.texts.empty();
            for (const std::string& left : LeftBehind(dir.path(), true))
                EXPECT_FALSE(left.ends_with(".tarku~pair")) << "a commit still unfinished: " << left;

            // The next save leaves nothing of it but the temporaries a
            // killed program may still have been making.
            ASSERT_TRUE(SaveDumpFile(SaveOf(4, Size), name, "", error)) << error;
            EXPECT_EQ(PairOnDisk(name, Size), 4);
            EXPECT_EQ(LeftBehind(dir.path(), false), std::vector<std::string>{});
        }
    }
    // The table reached the commit's middle.
    EXPECT_GT(mixedSeen, 0);
    EXPECT_GT(toldSeen, 0);
}

namespace {

// Runs `work` in a child that is killed at its system call `at` of those
// counted: false when the work ended before that.
bool KilledAt(int at, const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        calls = 0;
        killAt = at;
        FileCallForTest = [] {
            if (++calls == killAt)
                ::raise(SIGKILL);
        };
        work();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool JournalIn(const std::string& folder)
{
    for (const std::string& name : LeftBehind(folder, true))
        if (name.ends_with(".tarku~pair"))
            return true;
    return false;
}

} // namespace

// The program that finds a commit cut short is killed too, at each system
// call of its mending: the next one still finds one save.
TEST(DumpPair, AKillWhileACutSaveIsMendedLeavesOneSave)
{
    constexpr int64_t Size = 4096;
    int mendings = 0;
    for (int at = 1; at < 100; ++at) {
        bool saveEnded = false, journal = false;
        for (int mendAt = 1; mendAt < 100; ++mendAt) {
            SCOPED_TRACE("the save killed at call " + std::to_string(at) + ", its mending at call " +
                         std::to_string(mendAt));
            TempDir dir;
            const std::string name = dir.file("pair.bin");
            std::string error;
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
            if (!KilledAt(at, [&] { SaveDumpFile(SaveOf(2, Size), name, "", error); })) {
                saveEnded = true;
                break;
            }
            journal = JournalIn(dir.path());
            if (!journal)
                break;
            BoxCatcher boxes;
            const bool mendingKilled = KilledAt(mendAt, [&] {
                TDumpBuffer loaded;
                TDumpLoadInfo info;
                LoadDumpFile(loaded, name, info);
            });
            int after = 0;
            ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, after));
            EXPECT_TRUE(after == 1 || after == 2);
            EXPECT_EQ(after, PairOnDisk(name, Size));
            EXPECT_FALSE(JournalIn(dir.path()));
            ASSERT_TRUE(SaveDumpFile(SaveOf(4, Size), name, "", error)) << error;
            EXPECT_EQ(PairOnDisk(name, Size), 4);
            EXPECT_EQ(LeftBehind(dir.path(), false), std::vector<std::string>{});
            ++mendings;
            if (!mendingKilled)
                break;
        }
        if (saveEnded)
            break;
    }
    EXPECT_GT(mendings, 0);
}

// A dump saved through a link to another folder: its pair spans two
// folders, and a kill at any call of the save still leaves one save there.
TEST(DumpPair, AKillDuringASaveThroughALinkLeavesOneSave)
{
    constexpr int64_t Size = 4096;
    int mixedSeen = 0;
    for (int at = 1; at < 200; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at));
        TempDir dir;
        fs::create_directory(dir.file("sub"));
        testsupport::WriteFileBytes(dir.file("sub/real.bin"), "x");
        ASSERT_EQ(::symlink("sub/real.bin", dir.file("pair.bin").c_str()), 0);
        const std::string name = dir.file("pair.bin");
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
        ASSERT_TRUE(fs::is_symlink(name));
        if (!KilledAt(at, [&] { SaveDumpFile(SaveOf(2, Size), name, "", error); }))
            break;
        mixedSeen += PairOnDisk(name, Size) == 0;
        BoxCatcher boxes;
        int after = 0;
        ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, after));
        EXPECT_TRUE(after == 1 || after == 2);
        EXPECT_EQ(after, PairOnDisk(name, Size));
        ASSERT_TRUE(SaveDumpFile(SaveOf(4, Size), name, "", error)) << error;
        EXPECT_EQ(PairOnDisk(name, Size), 4);
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_EQ(LeftBehind(dir.path(), false, {"pair.bin", "pair.bin.mrk", "sub"}), std::vector<std::string>{});
        EXPECT_EQ(LeftBehind(dir.file("sub"), false, {"real.bin"}), std::vector<std::string>{});
    }
    EXPECT_GT(mixedSeen, 0);
}

// One program loads the pair while another saves it, round after round:
// every load is one save.
TEST(DumpPair, ALoadBesideASaveReadsOneSave)
{
    TempDir dir;
    const std::string name = dir.file("pair.bin");
    constexpr int64_t Size = 256 * 1024;
    constexpr int Rounds = 300;
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int failed = 0;
        for (int r = 0; r < Rounds; ++r) {
            std::string e;
            failed += SaveDumpFile(SaveOf(uint8_t(2 + r % 200), Size), name, "", e) ? 0 : 1;
        }
        ::_exit(failed == 0 ? 0 : 1);
    }
    int loads = 0, mixed = 0, status = 0;
    do {
        int save = 0;
        ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, save));
        ++loads;
        mixed += save == 0;
    } while (::waitpid(writer, &status, WNOHANG) == 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves reported as failed";
    EXPECT_EQ(mixed, 0) << "of " << loads << " loads";
    EXPECT_GT(loads, 0);
}
