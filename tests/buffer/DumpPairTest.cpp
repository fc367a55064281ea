// A dump and its marker file are one save whatever happens: a program
// killed at any system call of the save, a program loading the pair while
// another saves it, two users saving it at once, and a save without
// markers over a pair.
#include "buffer/FileServ.h"

#include "CutSaveJournals.h"
#include "DumpSaves.h"
#include "OpenWatch.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <set>
#include <sys/stat.h>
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

// Runs `work` in a child: true when a SIGKILL ended it (the work's own
// fault point), false when it ran to its end.
bool KilledIn(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs `work` in a child that is killed at its system call `at` of those
// counted: false when the work ended before that.
bool KilledAt(int at, const std::function<void()>& work)
{
    return KilledIn([&] {
        calls = 0;
        killAt = at;
        FileCallForTest = [] {
            if (++calls == killAt)
                ::raise(SIGKILL);
        };
        work();
    });
}

enum class TNextAccess { Load, Listing, Save };

// A recovery's note says what the pair on disk is: the old files (save 1)
// or those of the save cut short (save 2).
void ExpectTrueOf(const std::string& note, int onDisk)
{
    if (onDisk == 1) {
        EXPECT_EQ(note.find("was finished"), std::string::npos) << note;
    }
    if (onDisk == 2) {
        EXPECT_EQ(note.find("from before it"), std::string::npos) << note;
    }
}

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
            ASSERT_TRUE(KilledAt(at, [&] { SaveDumpFile(SaveOf(2, Size), name, "", error); }));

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
            for (const std::string& text : boxes.texts) {
                EXPECT_NE(text.find("was cut short"), std::string::npos) << text;
                ExpectTrueOf(text, after);
            }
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
            for (const std::string& text : boxes.texts)
                ExpectTrueOf(text, after);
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

// A dump saved through a link to another file of its folder: a kill at any
// call of the save still leaves one save there, loaded by either name; also
// where the file the link leads to has a marker file of its own, which is
// saved with them, and where the link's marker file is a link to that one.
TEST(DumpPair, AKillDuringASaveThroughALinkLeavesOneSave)
{
    constexpr int64_t Size = 4096;
    const struct {
        const char* what;
        bool realMarkers; // "real.bin.mrk" stands
        bool markerLink;  // "pair.bin.mrk" is a link to it
    } cases[] = {
        {"the link's marker file alone", false, false},
        {"a marker file of the file it leads to too", true, false},
        {"the link's marker file a link to that one", true, true},
    };
    for (const auto& c : cases) {
        int mixedSeen = 0;
        for (int at = 1; at < 300; ++at) {
            SCOPED_TRACE(std::string(c.what) + ", killed at call " + std::to_string(at));
            TempDir dir;
            const std::string name = dir.file("pair.bin"), real = dir.file("real.bin");
            testsupport::WriteFileBytes(real, "x");
            if (c.realMarkers)
                testsupport::WriteFileBytes(real + ".mrk", "y");
            if (c.markerLink)
                ASSERT_EQ(::symlink("real.bin.mrk", (name + ".mrk").c_str()), 0);
            ASSERT_EQ(::symlink("real.bin", name.c_str()), 0);
            std::string error;
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
            ASSERT_TRUE(fs::is_symlink(name));
            if (!KilledAt(at, [&] { SaveDumpFile(SaveOf(2, Size), name, "", error); }))
                break;
            mixedSeen += PairOnDisk(name, Size) == 0 || (c.realMarkers && PairOnDisk(real, Size) == 0);
            BoxCatcher boxes;
            int after = 0;
            ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, after));
            EXPECT_TRUE(after == 1 || after == 2);
            EXPECT_EQ(after, PairOnDisk(name, Size));
            if (c.realMarkers) {
                int afterThere = 0;
                ASSERT_NO_FATAL_FAILURE(LoadedSave(real, Size, afterThere));
                EXPECT_EQ(afterThere, after);
            }
            ASSERT_TRUE(SaveDumpFile(SaveOf(4, Size), name, "", error)) << error;
            EXPECT_EQ(PairOnDisk(name, Size), 4);
            if (c.realMarkers) {
                EXPECT_EQ(PairOnDisk(real, Size), 4);
            }
            EXPECT_TRUE(fs::is_symlink(name));
            EXPECT_EQ(fs::is_symlink(name + ".mrk"), c.markerLink);
            EXPECT_EQ(LeftBehind(dir.path(), false, {"pair.bin", "pair.bin.mrk", "real.bin", "real.bin.mrk"}),
                      std::vector<std::string>{});
        }
        EXPECT_GT(mixedSeen, 0) << c.what;
    }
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

namespace {
int saverGo[2], saverSaid[2];
char firstWord = 0;
} // namespace

// A save started while a load is between its read of the dump and that of
// the markers waits for the load, which reads one save.
TEST(DumpPair, ASaveWaitsForALoadBetweenItsReads)
{
    constexpr int64_t Size = 4096;
    TempDir dir;
    const std::string name = dir.file("pair.bin");
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
    ASSERT_EQ(::pipe(saverGo), 0);
    ASSERT_EQ(::pipe(saverSaid), 0);
    // Made before the load holds anything, so that it inherits no lock.
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        char c = 0;
        if (::read(saverGo[0], &c, 1) != 1)
            ::_exit(1);
        // A wait for the folder says so, and waits on.
        SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) {
            (void)!::write(saverSaid[1], "w", 1);
            return int(IDRETRY);
        });
        std::string e;
        const bool saved = SaveDumpFile(SaveOf(2, Size), name, "", e);
        (void)!::write(saverSaid[1], saved ? "s" : "f", 1);
        ::_exit(0);
    }
    firstWord = 0;
    BetweenPairReadsForTest = [] {
        BetweenPairReadsForTest = nullptr;
        (void)!::write(saverGo[1], "g", 1);
        (void)!::read(saverSaid[0], &firstWord, 1);
    };
    int loaded = 0;
    ::alarm(300); // a hang fails here
    ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, loaded));
    BetweenPairReadsForTest = nullptr;
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(firstWord, 'w') << "the save did not wait for the load";
    char last = firstWord;
    while (last == 'w' && ::read(saverSaid[0], &last, 1) == 1) {
    }
    ::alarm(0);
    EXPECT_EQ(last, 's');
    int status = 0;
    ::waitpid(saver, &status, 0);
    EXPECT_EQ(PairOnDisk(name, Size), 2);
    for (int fd : {saverGo[0], saverGo[1], saverSaid[0], saverSaid[1]})
        ::close(fd);
}

namespace {

// A save of the pair's save 2 killed at the rename of its marker file,
// the dump renamed: true when it was.
bool KilledAtTheMarkersRename(const std::string& name, int64_t size)
{
    return KilledIn([&] {
        FailCommitForTest = [](const std::string& target) {
            if (target.ends_with(".mrk"))
                ::raise(SIGKILL);
            return false;
        };
        std::string error;
        SaveDumpFile(SaveOf(2, size), name, "", error);
    });
}

// A save of the pair (save 2 over save 1) killed between its two renames:
// the new dump in place beside the old markers, and the journal that tells
// so. The name under which the old dump is kept goes to `kept`.
void CutBetweenTheRenames(const std::string& name, int64_t size, std::string& kept)
{
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, size), name, "", error)) << error;
    ASSERT_TRUE(KilledAtTheMarkersRename(name, size));
    ASSERT_EQ(ReadFileBytes(name), std::string(size_t(size), '\2'));
    ASSERT_EQ(ReadFileBytes(name + ".mrk"), std::string(size_t(size), '\1'));
    const std::string folder = fs::path(name).parent_path().string();
    for (const std::string& left : LeftBehind(folder, true, {}))
        if (IsJournalName(left)) {
            TJournal j;
            ASSERT_TRUE(ReadJournal(folder + "/" + left, j));
            kept = BaseName(j.Files.at(0).Backup);
        }
    ASSERT_FALSE(kept.empty()) << "no journal";
    ASSERT_EQ(ReadFileBytes(folder + "/" + kept), std::string(size_t(size), '\1'));
}

// What a load, a listing and a save of the pair in `folder` did wrong, as
// text, so that a child working as another user can hand it back. A load
// is one save or refused saying why; the old dump stays on disk until a
// save replaces it (under its name, or kept as `kept`); the boxes are true
// and each is shown once.
struct TExpected {
    int Load;         // the save loaded, or 0: refused
    int Save;         // the save on disk after a save, or 0: refused
    const char* Told; // what the message says
};

std::string WhatWentWrong(const std::string& folder, int64_t size, const std::string& kept, const TExpected& expected)
{
    const std::string name = folder + "/y.bin";
    const std::string oldDump(size_t(size), '\1');
    std::string wrong, told;
    std::vector<std::string> boxes;
    MessageBoxHandler old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return int(IDOK);
    });
    const auto oldKept = [&](const char* after) {
        if (ReadFileBytes(name) != oldDump && ReadFileBytes(folder + "/" + kept) != oldDump)
            wrong += std::string("the old dump is lost after the ") + after + "\n";
    };

    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    if (LoadDumpFile(loaded, name, info)) {
        const int save =
            OneSave(std::string(loaded.Data.begin(), loaded.Data.begin() + loaded.GetSize()),
                    std::string(loaded.Markers.begin(), loaded.Markers.begin() + loaded.GetSize()), size_t(size));
        if (expected.Load == 0 || save != expected.Load)
            wrong += (save == 0 ? std::string("the load gave a mixed pair")
                                : "the load gave save " + std::to_string(save)) +
                     (expected.Load == 0 ? ", where it is to be refused\n" : "\n");
    } else {
        told += info.Error;
        if (expected.Load != 0 || info.Error.find("cut short") == std::string::npos)
            wrong += "the load was refused: " + info.Error + "\n";
    }
    oldKept("load");

    const std::vector<std::string> names = ListFolder(folder, false, true);
    if (std::find(names.begin(), names.end(), "y.bin") == names.end())
        wrong += "the listing lacks the dump\n";
    // As at start-up, in the folder as a library.
    RecoverUnfinishedCommitsBelow(folder);
    oldKept("listing");

    std::string error;
    if (SaveDumpFile(SaveOf(3, size), name, "", error)) {
        if (expected.Save != 3 || PairOnDisk(name, size) != 3)
            wrong += "the save went through\n";
    } else {
        told += error;
        if (expected.Save != 0)
            wrong += "the save was refused: " + error + "\n";
        if (PairOnDisk(name, size) == 0 && expected.Load != 0)
            wrong += "a mixed pair after the refused save\n";
        oldKept("save");
    }

    SetMessageBoxHandler(old);
    for (const std::string& box : boxes) {
        told += box;
        if (box.find("cut short") == std::string::npos)
            wrong += "a box not about it: " + box + "\n";
        if (std::count(boxes.begin(), boxes.end(), box) > 1)
            wrong += "a box shown more than once: " + box + "\n";
    }
    if (told.find(expected.Told) == std::string::npos)
        wrong += std::string("never told that ") + expected.Told + "; told: " + told + "\n";
    return wrong;
}

enum class TAfterCut { Moved, Copied, ReadOnly, NewInode };

} // namespace

// A save cut short between its renames, then the folder moved, copied or
// made read-only for the user who reads it, or the dump given a new inode,
// each followed by a load, a listing and a save there: a moved folder is
// put right; where a file cannot be told for what it is or cannot be put
// back, nothing is changed, the pair is refused rather than read mixed,
// the old dump stays kept, and the user is told why, once.
TEST(DumpPair, ASaveCutShortInAFolderChangedSinceNeverLoadsAMix)
{
    constexpr int64_t Size = 4096;
    struct TCase {
        TAfterCut after;
        const char* what;
        TExpected expected;
    };
    const TCase cases[] = {
        {TAfterCut::Moved, "moved", {1, 3, "were put back"}},
        {TAfterCut::Copied, "copied", {0, 0, "cannot be told"}},
        {TAfterCut::ReadOnly, "read-only", {0, 0, "could not be put back"}},
        {TAfterCut::NewInode, "given a new inode", {0, 0, "cannot be told"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("the folder or dump ") + c.what);
        TempDir top;
        ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
        const std::string folder = top.file("pair");
        fs::create_directory(folder);
        std::string kept;
        ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(folder + "/y.bin", Size, kept));
        std::string place = folder;
        switch (c.after) {
        case TAfterCut::Moved:
            place = top.file("moved");
            fs::rename(folder, place);
            break;
        case TAfterCut::Copied:
            place = top.file("copy");
            fs::copy(folder, place, fs::copy_options::recursive);
            break;
        case TAfterCut::ReadOnly: ASSERT_EQ(::chmod(folder.c_str(), 0555), 0); break;
        case TAfterCut::NewInode:
            fs::copy_file(folder + "/y.bin", folder + "/t");
            fs::rename(folder + "/t", folder + "/y.bin");
            break;
        }
        if (c.after == TAfterCut::ReadOnly) {
            EXPECT_EQ(testsupport::AsUnprivilegedUser([&] { return WhatWentWrong(place, Size, kept, c.expected); }),
                      "");
            // Its owner puts it right.
            ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        } else {
            EXPECT_EQ(WhatWentWrong(place, Size, kept, c.expected), "");
        }
        // The folder copied from is put right all the same.
        if (c.after == TAfterCut::Copied || c.after == TAfterCut::ReadOnly) {
            BoxCatcher boxes;
            int loaded = 0;
            ASSERT_NO_FATAL_FAILURE(LoadedSave(folder + "/y.bin", Size, loaded));
            EXPECT_EQ(loaded, 1);
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find("were put back"), std::string::npos) << boxes.texts[0];
        }
    }
}

namespace {

// The save a loaded buffer's bytes are of and the one its markers are of
// (0: no markers), -1 for either when it holds a mix or the load failed
// (why to `error`).
std::pair<int, int> LoadedBytesAndMarkers(const std::string& name, int64_t size, std::string* error = nullptr)
{
    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    const bool read = LoadDumpFile(loaded, name, info);
    if (error)
        *error = info.Error;
    if (!read || loaded.GetSize() != size)
        return {-1, -1};
    const auto one = [size](const auto& bytes) {
        return std::all_of(bytes.begin(), bytes.begin() + size, [&](uint8_t b) { return b == bytes[0]; })
                   ? int(bytes[0])
                   : -1;
    };
    return {one(loaded.Data), one(loaded.Markers)};
}

TDumpBuffer SaveWithoutMarkers(uint8_t id, int64_t n)
{
    TDumpBuffer b = SaveOf(id, n);
    b.UseMarkersFile = false;
    return b;
}

} // namespace

// A dump saved without markers over one with a marker file writes the
// buffer's markers into it, committed with the dump: a load gives the new
// dump with the markers it was saved with, never with those of the save
// before, also when the save is killed at any of its system calls (the old
// pair then, or the new); and nothing of it is left behind.
TEST(DumpPair, ASaveWithoutMarkersNeverLeavesTheOldMarkersToTheNewDump)
{
    constexpr int64_t Size = 4096;
    int total = 0;
    {
        TempDir dir;
        const std::string name = dir.file("pair.bin");
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
        calls = 0;
        FileCallForTest = [] { ++calls; };
        ASSERT_TRUE(SaveDumpFile(SaveWithoutMarkers(2, Size), name, "", error)) << error;
        FileCallForTest = nullptr;
        total = calls;
        EXPECT_EQ(LoadedBytesAndMarkers(name, Size), std::make_pair(2, 2));
        EXPECT_EQ(LeftBehind(dir.path(), true), std::vector<std::string>{});
    }
    int newSeen = 0;
    for (int at = 1; at <= total; ++at) {
        SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(total));
        TempDir dir;
        const std::string name = dir.file("pair.bin");
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
        ASSERT_TRUE(KilledAt(at, [&] { SaveDumpFile(SaveWithoutMarkers(2, Size), name, "", error); }));
        BoxCatcher boxes;
        const auto loaded = LoadedBytesAndMarkers(name, Size);
        EXPECT_TRUE(loaded == std::make_pair(1, 1) || loaded == std::make_pair(2, 2))
            << "bytes of save " << loaded.first << " with markers of save " << loaded.second;
        newSeen += loaded.first == 2;
        ASSERT_TRUE(SaveDumpFile(SaveOf(4, Size), name, "", error)) << error;
        EXPECT_EQ(PairOnDisk(name, Size), 4);
        EXPECT_EQ(LeftBehind(dir.path(), false), std::vector<std::string>{});
    }
    EXPECT_GT(newSeen, 0);
}

// "Do not use markers file" in force: a dump opened with a marker file
// beside it shows that file's markers, and a save over the dump (which the
// user agreed to replace) writes the markers shown, edited since, into that
// marker file, committed with the dump: a pair the program wrote, and a
// marker file of the user's own, shorter than the dump.
TEST(DumpPair, ASaveWithoutMarkersSavesTheMarkersShownIntoTheMarkerFileThatStands)
{
    constexpr int64_t Size = 64;
    const struct {
        const char* what;
        std::function<void(const std::string& name)> make;
    } cases[] = {
        {"a pair the program wrote",
         [](const std::string& name) {
             std::string error;
             ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
         }},
        {"a marker file of the user's",
         [](const std::string& name) {
             testsupport::WriteFileBytes(name, std::string(size_t(Size), '\1'));
             testsupport::WriteFileBytes(name + ".mrk", std::string(10, '\5'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("x.bin");
        ASSERT_NO_FATAL_FAILURE(c.make(name));
        const std::string before = ReadFileBytes(name + ".mrk");
        TDumpBuffer shown;
        shown.EditorMode = true;
        shown.UseMarkersFile = false;
        TDumpLoadInfo info;
        ASSERT_TRUE(LoadDumpFile(shown, name, info)) << info.Error;
        ASSERT_EQ(std::string(shown.Markers.begin(), shown.Markers.begin() + 10), before.substr(0, 10));
        shown.Data[0] = 9;
        shown.Markers[20] = 4;
        const std::string markers(shown.Markers.begin(), shown.Markers.begin() + Size);
        BoxCatcher boxes;
        EXPECT_TRUE(SaveToFile(shown, name));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        EXPECT_EQ(ReadFileBytes(name + ".mrk"), markers);
        TDumpBuffer loaded;
        loaded.EditorMode = true;
        ASSERT_TRUE(LoadDumpFile(loaded, name, info)) << info.Error;
        EXPECT_EQ(loaded.Data[0], 9);
        EXPECT_EQ(std::string(loaded.Markers.begin(), loaded.Markers.begin() + Size), markers);
        EXPECT_EQ(LeftBehind(dir.path(), true, {"x.bin", "x.bin.mrk"}), std::vector<std::string>{});
    }
}

namespace {

// A journal as earlier builds wrote it: absolute paths.
std::string OldJournalText(const TJournal& j)
{
    std::string text = "tarku~pair 1\n";
    const auto field = [&](const std::string& s) { text += s, text += '\0'; };
    field(std::to_string(j.Files.size()));
    for (const TJournalFile& f : j.Files) {
        field(f.Target), field(f.Temp), field(f.Backup);
        field(std::to_string(f.New.Dev)), field(std::to_string(f.New.Ino));
    }
    field(std::to_string(j.Copies.size()));
    for (const std::string& c : j.Copies)
        field(c);
    field("end");
    return text;
}

std::string stopAtDump;
int stoppedPipe = -1;

// In a child: takes user `uid` of the shared group on, with `mask`.
void TakeUserOn(uid_t uid, gid_t group, mode_t mask)
{
    if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(uid) != 0)
        ::_exit(2);
    ::umask(mask);
}

} // namespace

// A journal of an earlier build, naming absolute paths: in the folder it
// names it is put right; in that folder moved, it touches nothing, the
// pair is refused rather than read mixed, and no save there removes the
// old dump it keeps.
TEST(DumpPair, AnOldJournalIsPutRightOnlyInTheFolderItNames)
{
    constexpr int64_t Size = 4096;
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "in place");
        TempDir top;
        const std::string folder = top.file("pair");
        fs::create_directory(folder);
        std::string kept;
        ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(folder + "/y.bin", Size, kept));
        for (const std::string& left : LeftBehind(folder, true, {}))
            if (IsJournalName(left)) {
                TJournal j;
                ASSERT_TRUE(ReadJournal(folder + "/" + left, j));
                testsupport::WriteFileBytes(folder + "/" + left, OldJournalText(j));
            }
        const std::string place = moved ? top.file("moved") : folder;
        if (moved)
            fs::rename(folder, place);
        const std::string name = place + "/y.bin";
        BoxCatcher boxes;
        TDumpBuffer loaded;
        loaded.EditorMode = true;
        TDumpLoadInfo info;
        const bool read = LoadDumpFile(loaded, name, info);
        if (!moved) {
            EXPECT_TRUE(read) << info.Error;
            EXPECT_EQ(PairOnDisk(name, Size), 1);
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find("were put back"), std::string::npos) << boxes.texts[0];
            continue;
        }
        EXPECT_FALSE(read) << "a mixed pair was read";
        EXPECT_NE(info.Error.find(folder), std::string::npos) << info.Error;
        ASSERT_TRUE(WriteWholeFileSafely(place + "/other.bin", "other"));
        ListFolder(place, false, true);
        std::string error;
        EXPECT_FALSE(SaveDumpFile(SaveOf(3, Size), name, "", error));
        EXPECT_EQ(ReadFileBytes(place + "/" + kept), std::string(size_t(Size), '\1')) << "the old dump was removed";
        EXPECT_EQ(ReadFileBytes(name), std::string(size_t(Size), '\2'));
        EXPECT_EQ(ReadFileBytes(name + ".mrk"), std::string(size_t(Size), '\1'));
        EXPECT_EQ(std::count_if(boxes.texts.begin(), boxes.texts.end(),
                                [](const std::string& t) { return t.find("cut short") != std::string::npos; }),
                  1);
    }
}

namespace {

enum class TUserWrite { InPlace, SameSizeInPlace, AnotherInode, NewFile };

// What the user writes at `name` after the save was cut short: another
// file copied over it in place (its inode kept, as cp does; for a new pair
// this is a new file given the inode just freed), the same size of other
// bytes written in place, a new file at another inode, or a file where
// there was none. A write within the clock tick of the save's last is put
// a tick later, as any later one is: the file system's clock cannot tell
// them apart.
void UserWrites(const std::string& name, TUserWrite how, int64_t size)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::AfterEveryStampIn(fs::path(name).parent_path().string()));
    // The last the save wrote (its journal, its files): what the user
    // writes is of a later tick.
    struct timespec last {};
    for (const auto& e : fs::directory_iterator(fs::path(name).parent_path())) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) == 0 &&
            (st.st_mtim.tv_sec > last.tv_sec ||
             (st.st_mtim.tv_sec == last.tv_sec && st.st_mtim.tv_nsec > last.tv_nsec)))
            last = st.st_mtim;
    }
    struct stat saved {};
    if (how == TUserWrite::NewFile) {
        ASSERT_NE(::stat(name.c_str(), &saved), 0);
        testsupport::WriteFileBytes(name, "the user's own markers");
        return;
    }
    ASSERT_EQ(::stat(name.c_str(), &saved), 0);
    if (how == TUserWrite::AnotherInode) {
        testsupport::WriteFileBytes(name + ".his", "the user's own dump");
        ASSERT_EQ(::rename((name + ".his").c_str(), name.c_str()), 0);
        return;
    }
    const std::string bytes = how == TUserWrite::InPlace ? "the user's own dump" : std::string(size_t(size), '\7');
    const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    struct stat now {};
    ASSERT_EQ(::fstat(fd, &now), 0);
    if (now.st_mtim.tv_sec < last.tv_sec ||
        (now.st_mtim.tv_sec == last.tv_sec && now.st_mtim.tv_nsec <= last.tv_nsec)) {
        struct timespec times[2] = {now.st_atim, last};
        times[1].tv_sec += 1;
        ASSERT_EQ(::futimens(fd, times), 0);
    }
    ::close(fd);
    ASSERT_EQ(::stat(name.c_str(), &now), 0);
    ASSERT_EQ(now.st_ino, saved.st_ino);
}

} // namespace

// A save of y.bin with markers cut short after the dump's rename, over an
// old pair or as a new one; the user then writes the dump in place, or a
// new file at its name: a load, a start-up recovery and a listing never
// put the old dump over the user's bytes, remove his file or complete the
// cut-short marker file beside it; the load is refused saying that the
// dump cannot be told, the journal stays, and the old dump stays kept. A
// journal of version 2 (no sizes, no times) proves a file the save's only
// by a change time not later than its own: a file written after it is the
// user's.
TEST(DumpPair, AFileTheUserChangedAfterACutSaveIsHis)
{
    constexpr int64_t Size = 4096;
    struct TCase {
        const char* what;
        bool overOld;
        TUserWrite how;
        bool markers = false; // the user writes the marker file, not the dump
    } cases[] = {
        {"over a pair, another file copied over the dump in place", true, TUserWrite::InPlace},
        {"over a pair, the dump edited in place, its size kept", true, TUserWrite::SameSizeInPlace},
        {"over a pair, a new file at another inode", true, TUserWrite::AnotherInode},
        {"over a pair, the old marker file edited in place", true, TUserWrite::InPlace, true},
        {"a new pair, a new file at the freed inode", false, TUserWrite::InPlace},
        {"a new pair, a new file at the freed inode, of the save's size", false, TUserWrite::SameSizeInPlace},
        {"a new pair, a new file at another inode", false, TUserWrite::AnotherInode},
        {"a new pair, a marker file made where the save had made none yet", false, TUserWrite::NewFile, true},
    };
    for (const TCase& c : cases)
        for (const bool version2 : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (version2 ? ", a journal of version 2" : ""));
            TempDir dir;
            const std::string name = dir.file("y.bin");
            std::string error;
            if (c.overOld)
                ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
            ASSERT_TRUE(KilledAtTheMarkersRename(name, Size));
            ASSERT_EQ(ReadFileBytes(name), std::string(size_t(Size), '\2'));
            if (version2)
                ASSERT_NO_FATAL_FAILURE(testsupport::AsVersion2(dir.path()));
            const std::string written = c.markers ? name + ".mrk" : name;
            ASSERT_NO_FATAL_FAILURE(UserWrites(written, c.how, Size));
            const std::string his = ReadFileBytes(written);
            // The killed save's lock file goes with the next lock's holder.
            const std::vector<std::string> before = LeftBehind(dir.path(), true, {".tarku~lock"});

            BoxCatcher boxes;
            std::string why;
            LoadedBytesAndMarkers(name, Size, &why);
            EXPECT_NE(why.find("cannot be told"), std::string::npos) << "the load read a pair, or refused it: " << why;
            RecoverUnfinishedCommitsBelow(dir.path());
            ListFolder(dir.path(), false, true);
            EXPECT_FALSE(SaveDumpFile(SaveOf(3, Size), name, "", error)) << "saved over the user's dump";

            EXPECT_EQ(ReadFileBytes(written), his);
            if (c.markers)
                EXPECT_EQ(ReadFileBytes(name), std::string(size_t(Size), '\2'));
            else if (c.overOld)
                EXPECT_EQ(ReadFileBytes(name + ".mrk"), std::string(size_t(Size), '\1'));
            else
                EXPECT_FALSE(fs::exists(name + ".mrk")) << "the cut-short marker file was completed";
            EXPECT_EQ(LeftBehind(dir.path(), true, {".tarku~lock"}), before) << "the save's files were changed";
        }
}

// A commit's journal is readable by other users whatever the umask: a
// reader who could not read it would take the pair for whole.
TEST(DumpPair, AJournalIsReadableByOtherUsersWhateverTheUmask)
{
    TempDir dir;
    const mode_t oldMask = ::umask(077);
    std::string kept;
    CutBetweenTheRenames(dir.file("y.bin"), 4096, kept);
    ::umask(oldMask);
    int journals = 0;
    for (const std::string& left : LeftBehind(dir.path(), true, {}))
        if (IsJournalName(left)) {
            ++journals;
            EXPECT_EQ(fs::status(dir.file(left)).permissions() & fs::perms::others_read, fs::perms::others_read);
        }
    EXPECT_EQ(journals, 1);
}

// Two users save one dump in a shared group folder (mode 2777, the pair
// group-writable): the first, under umask 077, is stopped right after the
// first rename of its commit; the second, under umask 022, waits for it
// and is asked meanwhile, so the pair on disk is one save's, whether the
// first save made the folder's lock file or one of an earlier build is
// there that the second user cannot open.
TEST(DumpPair, TwoUsersSavingOneSharedDumpTakeTurns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "two users are taken on only by root";
    constexpr uid_t First = 65534, Second = 54321;
    constexpr gid_t Group = 54320;
    constexpr int64_t Size = 4096;
    for (const bool earlierLockFile : {false, true}) {
        SCOPED_TRACE(earlierLockFile ? "a lock file the second user cannot open" : "the lock file the first made");
        TempDir dir;
        ASSERT_EQ(::chown(dir.path().c_str(), 0, Group), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 02777), 0);
        const std::string name = dir.file("pair.bin");
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error));
        for (const std::string& file : {name, name + ".mrk", dir.file(".tarku~lock")}) {
            if (file.ends_with("lock") && !earlierLockFile)
                continue;
            if (file.ends_with("lock"))
                testsupport::WriteFileBytes(file, "");
            ASSERT_EQ(::chown(file.c_str(), First, Group), 0);
            ASSERT_EQ(::chmod(file.c_str(), file.ends_with("lock") ? 0600 : 0660), 0);
        }
        int stopped[2], asked[2];
        ASSERT_EQ(::pipe(stopped), 0);
        const pid_t first = ::fork();
        ASSERT_GE(first, 0);
        if (first == 0) {
            TakeUserOn(First, Group, 077);
            stopAtDump = name;
            stoppedPipe = stopped[1];
            FileCallForTest = [] {
                std::string dump;
                if (stoppedPipe >= 0 && ReadWholeFile(stopAtDump, dump, MaxTextFileSize) && !dump.empty() && dump[0] == 2) {
                    (void)!::write(stoppedPipe, "s", 1);
                    stoppedPipe = -1;
                    ::raise(SIGSTOP);
                }
            };
            std::string e;
            ::_exit(SaveDumpFile(SaveOf(2, Size), name, "", e) ? 0 : 1);
        }
        ::close(stopped[1]);
        char c = 0;
        const bool firstStopped = ::read(stopped[0], &c, 1) == 1;
        EXPECT_TRUE(firstStopped) << "the first save ended before its commit";
        ASSERT_EQ(::pipe(asked), 0);
        const pid_t second = ::fork();
        ASSERT_GE(second, 0);
        if (second == 0) {
            TakeUserOn(Second, Group, 022);
            const int askedPipe = asked[1];
            SetMessageBoxHandler([askedPipe](const std::string&, const std::string&, unsigned) {
                (void)!::write(askedPipe, "a", 1);
                return int(IDRETRY);
            });
            std::string e;
            ::_exit(SaveDumpFile(SaveOf(3, Size), name, "", e) ? 0 : 1);
        }
        ::close(asked[1]);
        // Asked while it waits, or ended without waiting (the fault).
        const bool secondAsked = ::read(asked[0], &c, 1) == 1;
        ::kill(first, SIGCONT);
        for (const pid_t child : {first, second}) {
            int status = 0;
            for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
                if (waited == 12000) // only a hang takes two minutes
                    ::kill(child, SIGKILL);
                ::usleep(10000);
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << (child == first ? "the first" : "the second") << " save failed: " << status;
        }
        ::close(stopped[0]);
        ::close(asked[0]);
        EXPECT_TRUE(secondAsked) << "the second save did not wait for the first";
        EXPECT_EQ(PairOnDisk(name, Size), 3)
            << "saves " << int(ReadFileBytes(name)[0]) << " and " << int(ReadFileBytes(name + ".mrk")[0]);
        int loaded = 0;
        ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, loaded));
        EXPECT_EQ(loaded, 3);
    }
}

// Copies of a real journal left by a save cut short between its renames,
// each damaged in one way (cut to 40 bytes; then a byte changed, the file
// cut, a byte put in or taken out, seeded, the same every run): a load
// gives one save, or the user is told of the journal by its name.
TEST(DumpPair, ADamagedJournalNeverLetsAMixLoadUntold)
{
    constexpr int64_t Size = 4096;
    constexpr int Damaged = 300;
    int mixedUntold = 0, refused = 0;
    for (int k = 0; k < Damaged; ++k) {
        TempDir dir;
        const std::string name = dir.file("y.bin");
        std::string kept, journal;
        ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(name, Size, kept));
        for (const std::string& left : LeftBehind(dir.path(), true, {}))
            if (IsJournalName(left))
                journal = left;
        std::string text = ReadFileBytes(dir.file(journal));
        const std::string draw = testsupport::RandomBytes(4, unsigned(k));
        // The first one cut to 40 bytes, then each where its draw says.
        const size_t at = k == 0 ? 40 : (uint8_t(draw[0]) | size_t(uint8_t(draw[1])) << 8) % text.size();
        switch (k == 0 ? 1 : uint8_t(draw[2]) % 4) {
        case 0: text[at] = char(text[at] ^ (uint8_t(draw[3]) | 1)); break;
        case 1: text.resize(at); break;
        case 2: text.insert(at, 1, draw[3]); break;
        default: text.erase(at, 1); break;
        }
        testsupport::WriteFileBytes(dir.file(journal), text);

        BoxCatcher boxes;
        TDumpBuffer loaded;
        loaded.EditorMode = true;
        TDumpLoadInfo info;
        if (!LoadDumpFile(loaded, name, info)) {
            ++refused;
            continue;
        }
        std::string told;
        for (const std::string& box : boxes.texts)
            told += box;
        const std::string data(loaded.Data.begin(), loaded.Data.begin() + loaded.GetSize()),
            markers(loaded.Markers.begin(), loaded.Markers.begin() + loaded.GetSize());
        if (OneSave(data, markers, size_t(Size)) == 0 && told.find(journal) == std::string::npos) {
            ++mixedUntold;
            ADD_FAILURE() << "a mix loaded untold, the journal damaged at byte " << at << " of " << text.size();
        }
    }
    EXPECT_EQ(mixedUntold, 0) << "of " << Damaged;
    EXPECT_GT(refused, 0);
}

namespace {
int ownerGo[2] = {-1, -1}, ownerSaid[2] = {-1, -1};
char ownerSaves = 0;
bool atEveryReading = false;
} // namespace

// A reader who may not write the folder cannot lock it (neither by a lock
// file nor, where files cannot be locked, by an owner file): the folder's
// owner saves between the reader's reads of the dump and of the markers
// (once, or at every reading), and what the reader loads is still one
// save's pair, read again, or it is refused saying why.
TEST(DumpPair, AReaderWhoCannotLockTheFolderReadsOneSave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's owner and a reader who may not write there are two users only under root";
    constexpr int64_t Size = 4096;
    struct TCase {
        const char* what;
        char saves; // 'm' with markers, 'n' without
        bool every;
        const char* loaded;
    };
    const TCase cases[] = {
        {"a save with markers", 'm', false, "2/2"},
        // The marker file stands: it takes the buffer's markers all the same.
        {"a save without markers", 'n', false, "2/2"},
        {"a save at every reading", 'm', true, "refused"},
    };
    for (const bool lockless : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lockless ? ", where files cannot be locked" : ""));
            LocksFailForTest = lockless ? +[] { return true; } : nullptr;
            TempDir dir;
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
            const std::string name = dir.file("pair.bin");
            std::string error;
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
            for (const std::string& file : {name, name + ".mrk"})
                ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            ASSERT_EQ(::pipe(ownerGo), 0);
            ASSERT_EQ(::pipe(ownerSaid), 0);
            const pid_t owner = ::fork();
            ASSERT_GE(owner, 0);
            if (owner == 0) {
                // Saves once asked, until the reader is done.
                ::close(ownerGo[1]);
                ::umask(022);
                uint8_t id = 2;
                char kind = 0;
                while (::read(ownerGo[0], &kind, 1) == 1) {
                    std::string e;
                    const bool saved =
                        SaveDumpFile(kind == 'm' ? SaveOf(id, Size) : SaveWithoutMarkers(id, Size), name, "", e);
                    ++id;
                    (void)!::write(ownerSaid[1], saved ? "s" : "f", 1);
                }
                ::_exit(0);
            }
            ::close(ownerGo[0]);
            ::close(ownerSaid[1]);
            ownerSaves = c.saves;
            atEveryReading = c.every;
            ::alarm(300); // a hang fails here
            const std::string loaded = testsupport::AsUnprivilegedUser([&] {
                BetweenPairReadsForTest = [] {
                    char said = 0;
                    if (::write(ownerGo[1], &ownerSaves, 1) != 1 || ::read(ownerSaid[0], &said, 1) != 1 ||
                        said != 's')
                        ::_exit(3);
                    if (!atEveryReading)
                        BetweenPairReadsForTest = nullptr;
                };
                std::string why;
                const auto [bytes, markers] = LoadedBytesAndMarkers(name, Size, &why);
                if (!why.empty())
                    return "refused: " + why;
                return std::to_string(bytes) + "/" + std::to_string(markers);
            });
            ::alarm(0);
            ::close(ownerGo[1]);
            ::close(ownerSaid[0]);
            ::waitpid(owner, nullptr, 0);
            LocksFailForTest = nullptr;
            EXPECT_EQ(loaded.substr(0, std::string(c.loaded).size()), c.loaded) << loaded;
            if (c.every) {
                EXPECT_NE(loaded.find("cannot lock its folder"), std::string::npos) << loaded;
            }
        }
    }
}

namespace {

// The names a folder holds but `except`, each with what it is and holds:
// a folder that nothing has touched gives the same text.
std::string FolderAsItIs(const std::string& folder, const std::string& except)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != except)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) {
        struct stat st {};
        ::lstat((folder + "/" + n).c_str(), &st);
        text += n + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " +
                (S_ISREG(st.st_mode) ? ReadFileBytes(folder + "/" + n) : std::string()) + "\n";
    }
    return text;
}

} // namespace

// Saved without markers beside a marker name that holds nothing a load
// reads, or that no file can have: the dump is saved by itself and the
// name is left as it is.
TEST(DumpPair, ASaveWithoutMarkersLeavesAMarkerNameThatHoldsNoFileAlone)
{
    constexpr int64_t Size = 16;
    struct TCase {
        const char* what;
        std::string dump;
        std::function<void(const std::string& markers)> make;
    };
    const TCase cases[] = {
        {"a name too long for a file", std::string(251, 'd') + ".bin", [](const std::string&) {}},
        {"a FIFO", "d.bin", [](const std::string& m) { ASSERT_EQ(::mkfifo(m.c_str(), 0644), 0); }},
        {"a folder", "d.bin", [](const std::string& m) { fs::create_directory(m); }},
        {"a link leading nowhere", "d.bin",
         [](const std::string& m) { ASSERT_EQ(::symlink("nowhere", m.c_str()), 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file(c.dump);
        testsupport::WriteFileBytes(name, "old dump");
        ASSERT_NO_FATAL_FAILURE(c.make(name + ".mrk"));
        const std::string before = FolderAsItIs(dir.path(), c.dump);
        std::string error;
        EXPECT_TRUE(SaveDumpFile(SaveWithoutMarkers(2, Size), name, "", error)) << error;
        EXPECT_EQ(ReadFileBytes(name), std::string(size_t(Size), '\2'));
        EXPECT_EQ(FolderAsItIs(dir.path(), c.dump), before);
    }
}

// A dump that is the user's link into another folder, beside a marker
// file of the link's own name, which a load through the link reads: with
// the dump that marker file would be a pair over two folders, and the save,
// with markers or without, is refused on it, saying why, with nothing
// changed or left in either folder. A link within the folder saves as ever.
TEST(DumpPair, APairOverTwoFoldersIsRefused)
{
    constexpr int64_t Size = 16;
    for (const bool markers : {true, false}) {
        SCOPED_TRACE(markers ? "with markers" : "without markers");
        TempDir dir;
        fs::create_directory(dir.file("sub"));
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(7, Size), dir.file("sub/real.bin"), "", error)) << error;
        const std::string name = dir.file("pair.bin");
        ASSERT_EQ(::symlink("sub/real.bin", name.c_str()), 0);
        testsupport::WriteFileBytes(name + ".mrk", "markers of another save");
        const std::string here = FolderAsItIs(dir.path(), "sub"), there = FolderAsItIs(dir.file("sub"), "");
        TDumpBuffer buffer = SaveOf(1, Size);
        buffer.UseMarkersFile = markers;
        EXPECT_FALSE(SaveDumpFile(buffer, name, "", error));
        EXPECT_NE(error.find("Cannot write the file \"" + name + ".mrk\""), std::string::npos) << error;
        EXPECT_NE(error.find("saved into one folder only"), std::string::npos) << error;
        EXPECT_EQ(FolderAsItIs(dir.path(), "sub"), here);
        EXPECT_EQ(FolderAsItIs(dir.file("sub"), ""), there);
    }

    TempDir dir;
    fs::create_directory(dir.file("sub"));
    const std::string name = dir.file("pair.bin");
    ASSERT_EQ(::symlink("sub/../real.bin", name.c_str()), 0);
    testsupport::WriteFileBytes(dir.file("real.bin"), "x");
    std::string error;
    EXPECT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
    EXPECT_EQ(PairOnDisk(name, Size), 1);
}

// A dump saved through the user's link, where no marker file stands beside
// the link into another folder: the file the link leads to and the marker
// file beside it, which a load of that file reads, are the pair. A marker
// file that stands there (that file's last save) takes the buffer's
// markers, with markers in use or not; one is made there only with
// markers, and none beside the link. Within one folder, the marker files
// of the link and of the file it leads to are saved as one.
TEST(DumpPair, ASaveThroughALinkWritesTheMarkerFileOfTheFileItLeadsTo)
{
    constexpr int64_t Size = 4096;
    const struct {
        const char* what;
        const char* link; // below the test's folder, and what it holds
        const char* text;
        bool markersThere; // beside the file it leads to, "b/d.bin"
        bool markers;      // the buffer saves its markers
        int thereAfter;    // the markers a load of "b/d.bin" gives after
        int linkAfter;     // and of the link
        const char* markerLink = nullptr; // what the link's marker file is a link to
    } cases[] = {
        {"into another folder, over a pair, without markers", "a/d.bin", "../b/d.bin", true, false, 2, 0},
        {"into another folder, over a pair, with markers", "a/d.bin", "../b/d.bin", true, true, 2, 0},
        {"into another folder, over a dump alone, with markers", "a/d.bin", "../b/d.bin", false, true, 2, 0},
        {"into another folder, over a dump alone, without markers", "a/d.bin", "../b/d.bin", false, false, 0, 0},
        {"within its folder, over a pair, without markers", "b/l.bin", "d.bin", true, false, 2, 0},
        {"within its folder, over a pair, with markers", "b/l.bin", "d.bin", true, true, 2, 2},
        {"within its folder, over a dump alone, with markers", "b/l.bin", "d.bin", false, true, 0, 2},
        {"within its folder, its marker file a link to the other", "b/l.bin", "d.bin", true, false, 2, 2, "d.bin.mrk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir.file("a"));
        fs::create_directory(dir.file("b"));
        const std::string there = dir.file("b/d.bin"), link = dir.file(c.link);
        TDumpBuffer old = SaveOf(7, Size);
        old.UseMarkersFile = c.markersThere;
        std::string error;
        ASSERT_TRUE(SaveDumpFile(old, there, "", error)) << error;
        ASSERT_EQ(::symlink(c.text, link.c_str()), 0);
        if (c.markerLink)
            ASSERT_EQ(::symlink(c.markerLink, (link + ".mrk").c_str()), 0);
        TDumpBuffer buffer = SaveOf(2, Size);
        buffer.UseMarkersFile = c.markers;
        EXPECT_TRUE(SaveDumpFile(buffer, link, "", error)) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(LoadedBytesAndMarkers(there, Size), std::make_pair(2, c.thereAfter));
        EXPECT_EQ(LoadedBytesAndMarkers(link, Size), std::make_pair(2, c.linkAfter));
        EXPECT_EQ(fs::exists(there + ".mrk"), c.markersThere || c.thereAfter != 0);
        EXPECT_EQ(fs::exists(link + ".mrk"), c.linkAfter != 0);
        EXPECT_EQ(fs::is_symlink(link + ".mrk"), c.markerLink != nullptr);
        for (const char* folder : {"a", "b"})
            EXPECT_EQ(LeftBehind(dir.file(folder), true, {"d.bin", "d.bin.mrk", "l.bin", "l.bin.mrk"}),
                      std::vector<std::string>{})
                << folder;
    }
}

namespace {

// What this process has read so far, in bytes, by the system's count.
int64_t BytesReadSoFar()
{
    const std::string io = ReadFileBytes("/proc/self/io");
    const size_t at = io.find("rchar: ");
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

} // namespace

// A save of another pair in the folder cut short and left so (its dump
// replaced since by one that differs from the old only in its last byte,
// which takes reading both whole to judge): a load of a dump there reads
// that pair once, for the recovery's try at it, and then judges only the
// journals that name its own files.
TEST(DumpPair, ALoadJudgesOnlyTheJournalsThatNameItsFiles)
{
    constexpr int64_t Big = 8 << 20, Size = 4096;
    TempDir dir;
    const std::string stuck = dir.file("z.bin");
    std::string kept;
    ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(stuck, Big, kept));
    std::string almost(size_t(Big), '\1');
    almost.back() = '\3';
    testsupport::WriteFileBytes(dir.file("t"), almost);
    fs::rename(dir.file("t"), stuck);
    const std::string name = dir.file("y.bin");
    BoxCatcher boxes;
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
    const int64_t before = BytesReadSoFar();
    ASSERT_GE(before, 0) << "no count of bytes read";
    int loaded = 0;
    ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, loaded));
    EXPECT_EQ(loaded, 1);
    const int64_t read = BytesReadSoFar() - before;
    EXPECT_LT(read, 3 * Big) << "the stuck pair was read " << read / Big << " times over";
    EXPECT_EQ(ReadFileBytes(stuck), almost);
}

namespace {
std::string flushedDump;
}

// A save whose folder cannot be flushed to the disk once its files are
// renamed is done, as a single file's is: the save dialog takes the name,
// and the user is told that the save may not survive a power loss, not that
// a file could not be written.
TEST(DumpPair, ASaveWhoseFolderCannotBeFlushedIsDoneAndSaysSo)
{
    constexpr int64_t Size = 4096;
    TempDir dir;
    flushedDump = dir.file("pair.bin");
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), flushedDump, "", error)) << error;
    BoxCatcher boxes;
    std::string fileName = dir.file("before.bin");
    FailFolderSyncForTest = [] { return ReadFileBytes(flushedDump) == std::string(size_t(Size), '\2'); };
    EXPECT_TRUE(SaveBufferChosen(SaveOf(2, Size), flushedDump, 1, fileName));
    FailFolderSyncForTest = nullptr;
    EXPECT_EQ(fileName, flushedDump);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("\"" + flushedDump + "\" and \"" + flushedDump + ".mrk\" were written"),
              std::string::npos)
        << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("may not survive a power loss"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].find("Cannot write"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(PairOnDisk(flushedDump, Size), 2);
}

// The same where no flush of the folder succeeds at all, the journal's
// before the renames included: the save is still made whole, new or over
// an old pair, and told as one that may not survive a power loss.
TEST(DumpPair, ASaveIntoAFolderThatNeverFlushesIsDoneAndSaysSo)
{
    constexpr int64_t Size = 4096;
    for (const bool over : {false, true}) {
        TempDir dir;
        const std::string name = dir.file("pair.bin");
        std::string error;
        if (over)
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
        BoxCatcher boxes;
        FailFolderSyncForTest = [] { return true; };
        const bool saved = SaveDumpFile(SaveOf(2, Size), name, "", error);
        FailFolderSyncForTest = nullptr;
        EXPECT_TRUE(saved) << (over ? "over a pair: " : "a new pair: ") << error;
        EXPECT_EQ(PairOnDisk(name, Size), 2);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("may not survive a power loss"), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(LeftBehind(dir.path(), true), std::vector<std::string>{});
    }
}

namespace {
std::string cutMarkers;
std::string cutSecondSave;
} // namespace

// A save of the pair in a shared sticky folder (mode 1777), save 2 over
// save 1, cut short between its renames or after both; another user then
// puts a file of his under the name of the dump's temporary, which the
// journal (readable by every user) gives. His file is none of the save's:
// a load puts the old pair back or finishes the save, as without it, loads
// one save every time after, and leaves his file as it is.
TEST(DumpPair, AFileOfAnotherUserUnderATemporarysNameIsNotTheSaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "two users are taken on only by root";
    constexpr int64_t Size = 4096;
    struct TCase {
        const char* what;
        bool afterBoth;
        int load;
        const char* told;
    };
    const TCase cases[] = {
        {"between its renames", false, 1, "were put back"},
        {"after both renames", true, 2, "it was finished"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("cut short ") + c.what);
        TempDir top;
        ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
        const std::string folder = top.file("shared"), name = folder + "/y.bin";
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        std::string kept;
        if (!c.afterBoth) {
            ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(name, Size, kept));
        } else {
            std::string error;
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), name, "", error)) << error;
            cutMarkers = name + ".mrk";
            cutSecondSave = std::string(size_t(Size), '\2');
            // Killed at its first call once both are renamed, before the
            // journal goes.
            ASSERT_TRUE(KilledIn([&] {
                FileCallForTest = [] {
                    if (ReadFileBytes(cutMarkers) == cutSecondSave)
                        ::raise(SIGKILL);
                };
                SaveDumpFile(SaveOf(2, Size), name, "", error);
            }));
            ASSERT_EQ(PairOnDisk(name, Size), 2);
        }
        std::string planted;
        for (const std::string& left : LeftBehind(folder, true, {}))
            if (IsJournalName(left)) {
                TJournal j;
                ASSERT_TRUE(ReadJournal(folder + "/" + left, j));
                planted = folder + "/" + BaseName(j.Files.at(0).Temp);
            }
        ASSERT_FALSE(planted.empty()) << "no journal";
        ASSERT_FALSE(fs::exists(planted));
        EXPECT_EQ(testsupport::AsUnprivilegedUser([&] {
                      testsupport::WriteFileBytes(planted, "his file");
                      return std::string();
                  }),
                  "");
        BoxCatcher boxes;
        for (int load = 0; load < 2; ++load) {
            int loaded = 0;
            ASSERT_NO_FATAL_FAILURE(LoadedSave(name, Size, loaded));
            EXPECT_EQ(loaded, c.load) << "load " << load;
        }
        EXPECT_EQ(PairOnDisk(name, Size), c.load);
        EXPECT_EQ(ReadFileBytes(planted), "his file");
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(c.told), std::string::npos) << boxes.texts[0];
    }
}

// A real journal of a save cut short between its renames, one byte of each
// target's name damaged ("y.bin" to "y.biN", "y.bin.mrk" to "y.biN.mrk"):
// it still keeps the old markers, which are the pair's markers now, so a
// load of the pair is refused, the refusal naming the journal, and nothing
// in the folder is changed.
TEST(DumpPair, AJournalWithDamagedNamesStillRefusesTheLoadOfItsPair)
{
    constexpr int64_t Size = 4096;
    TempDir dir;
    const std::string name = dir.file("y.bin");
    std::string kept, journal;
    ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(name, Size, kept));
    for (const std::string& left : LeftBehind(dir.path(), true, {}))
        if (IsJournalName(left))
            journal = left;
    std::string text = ReadFileBytes(dir.file(journal));
    for (const std::string target : {"y.bin", "y.bin.mrk"}) {
        const std::string field = '\0' + target + '\0';
        const size_t at = text.find(field);
        ASSERT_NE(at, std::string::npos) << target;
        text[at + 5] = 'N';
    }
    testsupport::WriteFileBytes(dir.file(journal), text);
    // Each name with its inode and a hash of what it holds (the lock the
    // killed save left goes with the next holder).
    const auto folderNow = [&] {
        std::string text;
        for (const std::string& line : LeftBehind(dir.path(), true, {".tarku~lock"})) {
            struct stat st {};
            ::lstat(dir.file(line).c_str(), &st);
            text += line + " " + std::to_string(st.st_ino) + " " +
                    std::to_string(std::hash<std::string>()(ReadFileBytes(dir.file(line)))) + "\n";
        }
        return text;
    };
    const std::string before = folderNow();
    BoxCatcher boxes;
    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    EXPECT_FALSE(LoadDumpFile(loaded, name, info)) << "a mixed pair was read";
    EXPECT_NE(info.Error.find(journal), std::string::npos) << info.Error;
    EXPECT_EQ(folderNow(), before);
}

// A save cut short between its renames whose kept old dump was replaced
// since by another file under that name (damage, or the user's own hand):
// that file is not the old dump the journal records, so it is never put in
// place of the dump; the load is refused saying so, and nothing changes.
TEST(DumpPair, AKeptFileReplacedSinceIsNeverPutBack)
{
    constexpr int64_t Size = 4096;
    TempDir dir;
    const std::string name = dir.file("y.bin");
    std::string kept;
    ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(name, Size, kept));
    testsupport::WriteFileBytes(dir.file("t"), "not the old dump");
    fs::rename(dir.file("t"), dir.file(kept));
    BoxCatcher boxes;
    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    EXPECT_FALSE(LoadDumpFile(loaded, name, info)) << "the pair was read";
    EXPECT_NE(info.Error.find("was not put back"), std::string::npos) << info.Error;
    EXPECT_EQ(ReadFileBytes(name), std::string(size_t(Size), '\2'));
    EXPECT_EQ(ReadFileBytes(name + ".mrk"), std::string(size_t(Size), '\1'));
    EXPECT_EQ(ReadFileBytes(dir.file(kept)), "not the old dump");
}

namespace {

// Run at each counted file call of a save, until it has acted once; then
// `watch` at each one after.
std::function<bool()> swapWhenDue;
std::function<void()> watch;

size_t TemporariesIn(const std::string& folder)
{
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        n += it->path().filename().string().ends_with(".tarku~");
    return n;
}

// The folder `path`, made another user's (nobody).
void OthersFolder(const std::string& path)
{
    fs::create_directory(path);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
}

// Root's save of `dump` with markers, during which `swap` is done once, as
// the other user, at the first counted file call at which `due` holds;
// `after`, when given, at each call after that.
bool SaveWhileSwapped(const std::string& dump, const std::function<bool()>& due,
                      const std::function<std::string()>& swap, std::string& error,
                      const std::function<void()>& after = nullptr)
{
    watch = after;
    swapWhenDue = [&] {
        if (!due())
            return false;
        EXPECT_EQ(testsupport::AsUnprivilegedUser(swap), "");
        return true;
    };
    FileCallForTest = [] {
        if (!swapWhenDue && watch)
            watch();
        if (swapWhenDue && swapWhenDue())
            swapWhenDue = nullptr;
    };
    const bool saved = SaveDumpFile(SaveOf(2, 4096), dump, "", error);
    FileCallForTest = nullptr;
    watch = nullptr;
    EXPECT_FALSE(swapWhenDue) << "never swapped";
    swapWhenDue = nullptr;
    return saved;
}

} // namespace

// Root saves a dump with markers into another user's folder in a shared
// sticky folder; once both temporaries exist, that user moves his folder
// away and puts a link to a folder of root's in its place, which holds a
// save of root's of a pair of the same names cut short (its journal, second
// names and temporary). The save is made whole in the folder its walks
// hold, and root's folder is left as it was at every call of the save.
TEST(DumpPair, APairsFolderSwappedForALinkAfterItsWalksIsNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder is swapped only when the tests run as root";
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over a pair" : "a new pair");
        TempDir top;
        ASSERT_EQ(::chmod(top.path().c_str(), 01777), 0);
        const std::string his = top.file("his"), away = top.file("away"), roots = top.file("roots");
        ASSERT_NO_FATAL_FAILURE(OthersFolder(his));
        fs::create_directory(roots);
        std::string kept;
        ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(roots + "/d.bin", 4096, kept));
        const std::string rootsBefore = FolderAsItIs(roots, "");
        std::string error;
        if (over)
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, 4096), his + "/d.bin", "", error)) << error;
        BoxCatcher boxes;
        bool changed = false; // root's folder, at any call of the save
        const bool saved = SaveWhileSwapped(
            his + "/d.bin", [&] { return TemporariesIn(his) >= 2; },
            [&] {
                if (::rename(his.c_str(), away.c_str()) != 0 || ::symlink(roots.c_str(), his.c_str()) != 0)
                    return std::string("the swap failed");
                return std::string();
            },
            error, [&] { changed = changed || FolderAsItIs(roots, "") != rootsBefore; });
        EXPECT_FALSE(changed) << "root's folder was changed during the save";
        EXPECT_EQ(FolderAsItIs(roots, ""), rootsBefore);
        EXPECT_TRUE(saved) << error;
        EXPECT_EQ(PairOnDisk(away + "/d.bin", 4096), 2) << error;
        EXPECT_EQ(LeftBehind(away, true, {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    }
}

// Another user exchanges two of his folders (no links at all) between the
// walks of the dump and of its marker file: the save is refused, neither
// folder holds a mix, and nothing of the save is left in either.
TEST(DumpPair, APairsFoldersExchangedBetweenItsWalksAreNeverSplit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folders are exchanged only when the tests run as root";
    TempDir top;
    ASSERT_EQ(::chmod(top.path().c_str(), 01777), 0);
    const std::string his = top.file("his"), a = his + "/a", b = his + "/b";
    ASSERT_NO_FATAL_FAILURE(OthersFolder(his));
    ASSERT_NO_FATAL_FAILURE(OthersFolder(a));
    ASSERT_NO_FATAL_FAILURE(OthersFolder(b));
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, 4096), a + "/d.bin", "", error)) << error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(7, 4096), b + "/d.bin", "", error)) << error;
    BoxCatcher boxes;
    const bool saved = SaveWhileSwapped(
        a + "/d.bin", [&] { return TemporariesIn(a) >= 1; },
        [&] {
            return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0
                       ? std::string()
                       : std::string("the exchange failed");
        },
        error);
    EXPECT_FALSE(saved) << "a save over two folders reported success";
    EXPECT_NE(error.find("saved into one folder only"), std::string::npos) << error;
    // The folders' names exchanged: "a" holds what was b's.
    EXPECT_EQ(PairOnDisk(a + "/d.bin", 4096), 7);
    EXPECT_EQ(PairOnDisk(b + "/d.bin", 4096), 1);
    EXPECT_EQ(LeftBehind(a, true, {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});
    EXPECT_EQ(LeftBehind(b, true, {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});
}

// Root loads a dump through another user's link in a folder all users
// share, to a folder of root's: the link to the folder, or links to the
// dump and to its markers. The pair is read, and nothing is made or
// removed where the links lead (no lock), nor is a save of another pair
// cut short there acted on: that is for root's own next access.
TEST(DumpPair, ALoadThroughAnotherUsersLinkMakesNothingWhereItLeads)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link is made only when the tests run as root";
    constexpr int64_t Size = 4096;
    struct TCase {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name in the shared folder, what it leads to
        std::string load;
    };
    const TCase cases[] = {
        {"a link to the folder", {{"L", ""}}, "L/d.bin"},
        {"links to the dump and to its markers", {{"d.bin", "/d.bin"}, {"d.bin.mrk", "/d.bin.mrk"}}, "d.bin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shared, roots;
        ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), roots.file("d.bin"), "", error)) << error;
        std::string kept;
        ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(roots.file("z.bin"), Size, kept));
        for (const auto& [name, leads] : c.links)
            ASSERT_TRUE(testsupport::LinkAsAnotherUser(roots.path() + leads, shared.file(name)));
        BoxCatcher boxes;
        testsupport::TOpenWatch watch(roots.path(),
                                      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB);
        EXPECT_EQ(LoadedBytesAndMarkers(shared.file(c.load), Size, &error), std::make_pair(1, 1)) << error;
        EXPECT_EQ(watch.Opened(), std::vector<std::string>{}) << "made, removed or changed where the links lead";
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        // Root's own access there puts the save cut short right, and says so.
        int loaded = 0;
        ASSERT_NO_FATAL_FAILURE(LoadedSave(roots.file("z.bin"), Size, loaded));
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(boxes.texts.size(), 1u);
        // A save of the pair itself cut short there: the load is refused,
        // saying why, and nothing is put right.
        ASSERT_NO_FATAL_FAILURE(CutBetweenTheRenames(roots.file("d.bin"), Size, kept));
        (void)watch.Opened();
        EXPECT_EQ(LoadedBytesAndMarkers(shared.file(c.load), Size, &error), std::make_pair(-1, -1));
        EXPECT_NE(error.find("was not read"), std::string::npos) << error;
        EXPECT_EQ(watch.Opened(), std::vector<std::string>{}) << "made, removed or changed where the links lead";
    }
}

namespace {
std::string exchangedA, exchangedB;
}

// A pair is loaded while its folder is exchanged with another holding
// another save (as a tool that syncs folders swaps "current" and "next"),
// between the walks of the dump's and the markers' names, or between their
// reads: both are read from the folder the load holds.
TEST(DumpPair, ALoadReadsBothFilesOfAPairInTheFolderItHolds)
{
    constexpr int64_t Size = 4096;
    const struct {
        const char* what;
        void (**hook)();
    } moments[] = {
        {"between the walks", &BetweenPairWalksForTest},
        {"between the reads", &BetweenPairReadsForTest},
    };
    const struct {
        const char* what;
        TDumpBuffer next;
    } cases[] = {
        {"with a pair", SaveOf(2, Size)},
        {"with a dump saved without markers", SaveWithoutMarkers(2, Size)},
    };
    for (const auto& m : moments)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(m.what) + ", " + c.what);
            TempDir top;
            exchangedA = top.file("current");
            exchangedB = top.file("next");
            fs::create_directory(exchangedA);
            fs::create_directory(exchangedB);
            std::string error;
            ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), exchangedA + "/d.bin", "", error)) << error;
            ASSERT_TRUE(SaveDumpFile(c.next, exchangedB + "/d.bin", "", error)) << error;
            static void (**hook)() = nullptr;
            hook = m.hook;
            *hook = [] {
                *hook = nullptr;
                EXPECT_EQ(::renameat2(AT_FDCWD, exchangedA.c_str(), AT_FDCWD, exchangedB.c_str(), RENAME_EXCHANGE),
                          0);
            };
            EXPECT_EQ(LoadedBytesAndMarkers(exchangedA + "/d.bin", Size, &error), std::make_pair(1, 1)) << error;
            EXPECT_FALSE(*hook) << "never exchanged";
            *hook = nullptr;
        }
}

// A file of the pair that the user may not read: the load is refused,
// naming it, and never gives the dump without its markers.
TEST(DumpPair, AFileOfThePairThatCannotBeReadRefusesTheLoad)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file another user may not read is made only when the tests run as root";
    for (const char* unreadable : {"d.bin", "d.bin.mrk"}) {
        SCOPED_TRACE(unreadable);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        std::string error;
        ASSERT_TRUE(SaveDumpFile(SaveOf(1, 4096), dir.file("d.bin"), "", error)) << error;
        for (const char* name : {"d.bin", "d.bin.mrk"})
            ASSERT_EQ(::chmod(dir.file(name).c_str(), std::string(name) == unreadable ? 0600 : 0644), 0);
        EXPECT_EQ(testsupport::AsUnprivilegedUser([&] {
                      std::string why;
                      const auto loaded = LoadedBytesAndMarkers(dir.file("d.bin"), 4096, &why);
                      return std::to_string(loaded.first) + "/" + std::to_string(loaded.second) + " " + why;
                  }),
                  "-1/-1 Cannot read the file \"" + dir.file(unreadable) + "\".");
    }
}

// A save without markers over a pair writes the marker file in the folder
// its walks hold. The folder swapped for a link to another folder once its
// temporaries are made, the commit is still made in the folder held: the
// other folder's pair of that name stays as it was.
TEST(DumpPair, ASaveWithoutMarkersWritesOnlyInTheFolderItsWalksHold)
{
    TempDir top;
    const std::string held = top.file("held"), away = top.file("away"), other = top.file("other");
    fs::create_directory(held);
    fs::create_directory(other);
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, 4096), held + "/d.bin", "", error)) << error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(3, 4096), other + "/d.bin", "", error)) << error;
    swapWhenDue = [&] {
        if (TemporariesIn(held) < 2)
            return false;
        EXPECT_EQ(::rename(held.c_str(), away.c_str()), 0);
        EXPECT_EQ(::symlink(other.c_str(), held.c_str()), 0);
        return true;
    };
    FileCallForTest = [] {
        if (swapWhenDue && swapWhenDue())
            swapWhenDue = nullptr;
    };
    const bool saved = SaveDumpFile(SaveWithoutMarkers(2, 4096), held + "/d.bin", "", error);
    FileCallForTest = nullptr;
    EXPECT_FALSE(swapWhenDue) << "never swapped";
    swapWhenDue = nullptr;
    EXPECT_TRUE(saved) << error;
    EXPECT_EQ(PairOnDisk(away + "/d.bin", 4096), 2);
    EXPECT_EQ(PairOnDisk(other + "/d.bin", 4096), 3);
    EXPECT_EQ(LeftBehind(away, true, {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});
    EXPECT_EQ(LeftBehind(other, true, {"d.bin", "d.bin.mrk"}), std::vector<std::string>{});
}
