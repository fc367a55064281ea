// What the recovery of a commit cut short trusts in the journal it left:
// each fixture is the journal and the files a real commit killed at one of
// its renames left, one of them changed, so that only the check under test
// stands between the recovery and the file changed.
#include "platform/PairCommit.h"

#include "BoxCatcher.h"
#include "CutCommits.h"
#include "CutSaveJournals.h"
#include "FolderContents.h"
#include "UnprivilegedUser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

const std::string OldDump(64, '1'), OldMarkers(64, 'a'), NewDump(64, '2'), NewMarkers(64, 'b');

// A commit of y.bin with its markers cut short in `Folder`, and the names
// it left there, from its journal: for each of the two files, its
// temporary and the second name of its old file ("" where none).
struct TCutSave {
    std::string Folder, Dump, Journal;
    std::string Temp[2], Kept[2];
    // What the case says must stay as it is, and where the recovery runs.
    std::vector<std::string> Stays;
    std::string RecoverIn;
    std::string File(const std::string& name) const { return Folder + "/" + name; }
};

// Over an old pair or as a new one, killed at the rename of the markers
// (the dump renamed) or of the dump (nothing renamed).
void CutSave(const std::string& folder, bool overOld, bool betweenTheRenames, TCutSave& cut)
{
    cut.Folder = cut.RecoverIn = folder;
    cut.Dump = folder + "/y.bin";
    if (overOld) {
        ASSERT_TRUE(CommitPair(cut.Dump, OldDump, OldMarkers));
    }
    ASSERT_NO_FATAL_FAILURE(
        CommitKilledAtRenameInto(betweenTheRenames ? cut.Dump + ".mrk" : cut.Dump, cut.Dump, NewDump, NewMarkers));
    cut.Journal = testsupport::JournalNameIn(folder);
    ASSERT_FALSE(cut.Journal.empty()) << "no journal";
    TJournal j;
    ASSERT_TRUE(ReadJournal(folder + "/" + cut.Journal, j));
    ASSERT_EQ(j.Files.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        cut.Temp[k] = BaseName(j.Files[k].Temp);
        cut.Kept[k] = j.Files[k].Backup.empty() ? "" : BaseName(j.Files[k].Backup);
    }
    if (betweenTheRenames || overOld)
        ASSERT_EQ(ReadFileBytes(cut.Dump), betweenTheRenames ? NewDump : OldDump);
    else
        ASSERT_FALSE(fs::exists(cut.Dump));
}

// `bytes` written over the file at `path` in place (its inode kept), its
// modification time then set to `mtime`.
void WriteInPlace(const std::string& path, const std::string& bytes, const struct timespec& mtime)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    const struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

struct timespec MTimeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

// Each name with its inode, owner and bytes (nothing where none is).
std::map<std::string, std::string> AsTheyAre(const std::string& folder, const std::vector<std::string>& names)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : names) {
        struct stat st {};
        files[name] = ::lstat((folder + "/" + name).c_str(), &st) != 0
                          ? "nothing"
                          : "inode " + std::to_string(st.st_ino) + " owner " + std::to_string(st.st_uid) + ": " +
                                ReadFileBytes(folder + "/" + name);
    }
    return files;
}

// Every name in the folder, as it is, but the lock file that the killed
// save left, which goes with the next holder of the lock.
std::map<std::string, std::string> FolderAsItIs(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != ".tarku~lock")
            names.push_back(e.path().filename().string());
    return AsTheyAre(folder, names);
}

// The boxes told by the recovery of the folder.
std::vector<std::string> Recovered(const std::string& folder)
{
    BoxCatcher boxes;
    RecoverUnfinishedCommits(folder);
    return boxes.texts;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts)
        all += t + "\n";
    return all;
}

} // namespace

// A file under a name the journal gives counts as the save's only as the
// save left it, where the save left it, as its owner's: changed in one way
// each, it stays as it is through the recovery.
TEST(JournalChecks, AFileTheSaveMadeOrKeptCountsOnlyAsItWasLeft)
{
    struct TCase {
        const char* what;
        bool overOld = true, betweenTheRenames = true, asRoot = false;
        std::function<void(TCutSave&)> change;
    };
    const TCase cases[] = {
        {"the dump rewritten in place at another size, its time set back", true, true, false,
         [](TCutSave& c) {
             WriteInPlace(c.Dump, "his own dump", MTimeOf(c.Dump));
             c.Stays = {"y.bin"};
         }},
        {"the markers' temporary, never renamed, rewritten in place at another size, its time set back", true, true,
         false,
         [](TCutSave& c) {
             WriteInPlace(c.File(c.Temp[1]), "his own markers", MTimeOf(c.File(c.Temp[1])));
             c.Stays = {c.Temp[1]};
         }},
        {"the old dump's second name written in place", true, true, false,
         [](TCutSave& c) {
             struct timespec later = MTimeOf(c.File(c.Kept[0]));
             later.tv_sec += 1;
             WriteInPlace(c.File(c.Kept[0]), std::string(OldDump.size(), '7'), later);
             c.Stays = {"y.bin", c.Kept[0]};
         }},
        {"the markers' temporary given to another user", true, true, true,
         [](TCutSave& c) {
             ASSERT_EQ(::lchown(c.File(c.Temp[1]).c_str(), 65534, 65534), 0);
             c.Stays = {c.Temp[1]};
         }},
        {"the folder of a new pair cut before its renames copied with hard links (cp -al), recovered there", false,
         false, false,
         [](TCutSave& c) {
             const std::string copy = c.Folder + "-copy";
             fs::copy(c.Folder, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links);
             c.RecoverIn = copy;
             c.Stays = {c.Temp[0], c.Temp[1]};
         }},
        {"the old dump's second name renamed to a name of the user's own, in the journal too", true, true, false,
         [](TCutSave& c) {
             ASSERT_EQ(::rename(c.File(c.Kept[0]).c_str(), c.File("evil").c_str()), 0);
             testsupport::ChangeJournal(c.Folder, c.Journal, [](const std::string& text) {
                 testsupport::TJournalFields fields(text);
                 fields.Of(0, 2) = "evil";
                 return fields.Text();
             });
             c.Stays = {"y.bin", "evil"};
         }},
        {"the markers' temporary renamed to the form of a temporary being made, in the journal too", true, true, false,
         [](TCutSave& c) {
             const std::string fresh = c.Temp[1] + "new";
             ASSERT_EQ(::rename(c.File(c.Temp[1]).c_str(), c.File(fresh).c_str()), 0);
             testsupport::ChangeJournal(c.Folder, c.Journal, [&](const std::string& text) {
                 testsupport::TJournalFields fields(text);
                 fields.Of(1, 1) = fresh;
                 return fields.Text();
             });
             c.Stays = {fresh};
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && ::geteuid() != 0) {
            std::printf("skipped as no root: %s\n", c.what);
            continue;
        }
        TempDir top;
        const std::string folder = top.file("pair");
        fs::create_directory(folder);
        TCutSave cut;
        ASSERT_NO_FATAL_FAILURE(CutSave(folder, c.overOld, c.betweenTheRenames, cut));
        ASSERT_NO_FATAL_FAILURE(testsupport::AfterEveryStampIn(folder));
        ASSERT_NO_FATAL_FAILURE(c.change(cut));
        const auto before = AsTheyAre(cut.RecoverIn, cut.Stays);
        const std::vector<std::string> told = Recovered(cut.RecoverIn);
        EXPECT_EQ(AsTheyAre(cut.RecoverIn, cut.Stays), before) << Joined(told);
    }
}

// A journal of the user's own, a real one of a save cut short between its
// renames, whose target is named with no name of a file in its folder: it
// is left alone, told so, and nothing in the folder changes.
TEST(JournalChecks, ATargetThatNamesNoFileOfTheFolderLeavesTheJournalAlone)
{
    for (const std::string target : {"..", ".", "", "./y.bin"}) {
        SCOPED_TRACE("the dump named \"" + target + "\"");
        TempDir dir;
        TCutSave cut;
        ASSERT_NO_FATAL_FAILURE(CutSave(dir.path(), true, true, cut));
        testsupport::ChangeJournal(dir.path(), cut.Journal, [&](const std::string& text) {
            testsupport::TJournalFields fields(text);
            fields.Of(0, 0) = target;
            return fields.Text();
        });
        const auto before = FolderAsItIs(dir.path());
        const std::string told = Joined(Recovered(dir.path()));
        EXPECT_NE(told.find("names \"" + target + "\", which is no name of a file in its own folder"),
                  std::string::npos)
            << told;
        EXPECT_EQ(FolderAsItIs(dir.path()), before);
    }
}

// A journal of the build before stamps (version 2) of a save cut short:
// only a file whose change time is not later than the journal's is proven
// the save's. The user's own older copy put over the dump with its times
// (cp -p, touch -r, tar x) is left as it is and told; a save cut short
// before its renames is still undone.
TEST(JournalChecks, AVersion2JournalLeavesAFileItCannotProveTheSaves)
{
    struct TCase {
        const char* what;
        bool betweenTheRenames;
        std::function<void(const std::string& dump)> restore; // empty: none
    };
    const TCase cases[] = {
        {"his older copy over the dump with cp -p", true,
         [](const std::string& dump) {
             struct timespec older = MTimeOf(dump);
             older.tv_sec -= 3600;
             WriteInPlace(dump, "his older copy", older);
         }},
        {"bytes of the dump's size written in place, its time set back with touch -r", true,
         [](const std::string& dump) { WriteInPlace(dump, std::string(NewDump.size(), '9'), MTimeOf(dump)); }},
        {"his older copy extracted by tar x (removed and made anew, its time set)", true,
         [](const std::string& dump) {
             struct timespec older = MTimeOf(dump);
             older.tv_sec -= 3600;
             ASSERT_EQ(::unlink(dump.c_str()), 0);
             WriteFileBytes(dump, "");
             WriteInPlace(dump, "his older copy", older);
         }},
        {"nothing changed, the save cut short before its renames", false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TCutSave cut;
        ASSERT_NO_FATAL_FAILURE(CutSave(dir.path(), true, c.betweenTheRenames, cut));
        ASSERT_NO_FATAL_FAILURE(testsupport::AsVersion2(dir.path()));
        ASSERT_NO_FATAL_FAILURE(testsupport::AfterEveryStampIn(dir.path()));
        if (!c.restore) {
            const std::string told = Joined(Recovered(dir.path()));
            EXPECT_NE(told.find("the files from before it stand"), std::string::npos) << told;
            EXPECT_EQ(ReadFileBytes(cut.Dump), OldDump);
            EXPECT_EQ(ReadFileBytes(cut.Dump + ".mrk"), OldMarkers);
            EXPECT_EQ(testsupport::JournalNameIn(dir.path()), "");
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(c.restore(cut.Dump));
        const std::string his = ReadFileBytes(cut.Dump);
        const auto before = FolderAsItIs(dir.path());
        const std::string told = Joined(Recovered(dir.path()));
        EXPECT_NE(told.find("\"" + cut.Dump + "\" cannot be told"), std::string::npos) << told;
        for (const std::string& left : {cut.Kept[0], cut.Temp[1]})
            EXPECT_NE(told.find("\"" + cut.File(left) + "\""), std::string::npos) << left << " is not named: " << told;
        EXPECT_EQ(ReadFileBytes(cut.Dump), his);
        EXPECT_EQ(FolderAsItIs(dir.path()), before);
    }
}

// A save cut short that cannot be put right because the user changed a
// file since tells what was found there (changed in place, replaced,
// removed, or made where the save had made none) and names every file the
// save left: the old files kept and the temporaries that hold what it
// wrote, so that the user can take what he needs before he gives it up.
TEST(JournalChecks, ASaveThatCannotBePutRightNamesEveryFileItLeft)
{
    // The files of the save that the note must name.
    enum TLeft { KeptDump, DumpTemp, MarkersTemp };
    struct TCase {
        const char* what;
        bool overOld, betweenTheRenames;
        const char* changed; // y.bin or y.bin.mrk
        std::function<void(const std::string& file)> change;
        const char* found;
        std::vector<TLeft> named;
    };
    const auto inPlace = [](const std::string& file) { WriteInPlace(file, "his own", MTimeOf(file)); };
    const auto replace = [](const std::string& file) {
        WriteFileBytes(file + ".his", "his own");
        ASSERT_EQ(::rename((file + ".his").c_str(), file.c_str()), 0);
    };
    const TCase cases[] = {
        {"the dump changed in place",
         true,
         true,
         "y.bin",
         inPlace,
         "it was changed in place since",
         {KeptDump, MarkersTemp}},
        {"the dump replaced", true, true, "y.bin", replace, "it was replaced since", {KeptDump, MarkersTemp}},
        {"the dump removed",
         true,
         true,
         "y.bin",
         [](const std::string& f) { ASSERT_EQ(::unlink(f.c_str()), 0); },
         "it was removed since",
         {KeptDump, MarkersTemp}},
        {"the old marker file changed in place",
         true,
         true,
         "y.bin.mrk",
         inPlace,
         "it was changed in place since",
         {KeptDump, MarkersTemp}},
        {"a new pair, the dump replaced", false, true, "y.bin", replace, "it was replaced since", {MarkersTemp}},
        {"a new pair cut before its renames, a dump made where it had made none",
         false,
         false,
         "y.bin",
         [](const std::string& f) { WriteFileBytes(f, "his own"); },
         "it was made since, where that save had made none yet",
         {DumpTemp, MarkersTemp}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TCutSave cut;
        ASSERT_NO_FATAL_FAILURE(CutSave(dir.path(), c.overOld, c.betweenTheRenames, cut));
        ASSERT_NO_FATAL_FAILURE(testsupport::AfterEveryStampIn(dir.path()));
        ASSERT_NO_FATAL_FAILURE(c.change(cut.File(c.changed)));
        const auto before = FolderAsItIs(dir.path());
        const std::string told = Joined(Recovered(dir.path()));
        EXPECT_NE(told.find("could not be put right"), std::string::npos) << told;
        EXPECT_NE(told.find("\"" + cut.File(c.changed) +
                            "\" cannot be told to hold either what that save wrote or "
                            "the file from before it (" +
                            c.found + ")."),
                  std::string::npos)
            << told;
        for (const TLeft left : c.named) {
            const std::string name = left == KeptDump ? cut.Kept[0] : cut.Temp[left == DumpTemp ? 0 : 1];
            ASSERT_FALSE(name.empty());
            EXPECT_NE(told.find("\"" + cut.File(name) + "\""), std::string::npos)
                << (left == KeptDump   ? "the old dump kept"
                    : left == DumpTemp ? "the dump's temporary"
                                       : "the markers' temporary")
                << " is not named: " << told;
        }
        EXPECT_EQ(FolderAsItIs(dir.path()), before) << told;
    }
}

// A recovery asked for by path (a listing, the start-up's look below the
// program's folders) walks to its folder as a write does: through another
// user's link in a folder all users share it makes, moves and removes
// nothing where the link leads, and the save cut short there waits for an
// access that reaches it by a path of the user's own.
TEST(JournalChecks, ARecoveryByPathFollowsNoLinkAWriteRefuses)
{
    TempDir shared, roots;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(roots.path().c_str(), 0755), 0);
    if (!testsupport::LinkAsAnotherUser(roots.path(), shared.file("L")))
        GTEST_SKIP() << "another user's link is made only when the tests run as root";
    const std::string sub = roots.file("sub");
    ASSERT_TRUE(fs::create_directory(sub));
    ASSERT_NO_FATAL_FAILURE(CommitKilledAtRenameInto(sub + "/y.bin.mrk", sub + "/y.bin", NewDump, NewMarkers));
    const auto cut = testsupport::FolderContents(roots.path());
    BoxCatcher boxes;
    RecoverUnfinishedCommits(shared.file("L") + "/sub");
    RecoverUnfinishedCommitsBelow(shared.file("L"));
    EXPECT_EQ(testsupport::FolderContents(roots.path()), cut) << "acted on through another user's link";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    // Reached by the user's own path, the new pair cut short is undone.
    RecoverUnfinishedCommitsBelow(roots.path());
    EXPECT_EQ(testsupport::FolderContents(roots.path()), (std::map<std::string, std::string>{{"sub", "folder"}}));
}
