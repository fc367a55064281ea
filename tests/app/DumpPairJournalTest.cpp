// Journals of saves cut short that this program did not write as they
// stand (written by hand, by another user, damaged, or no file at all):
// whatever they name, a load, the file window's listing, a save or the
// dumps library's start-up recovery of the folder changes nothing outside
// it, no file of another user, and no pair is read mixed; the user is told
// of each journal left alone.
#include "app/filevie.h"
#include "buffer/FileServ.h"

#include "HandJournals.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <csignal>
#include <functional>
#include <grp.h>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

using namespace handjournals;

namespace {

enum class TAccess { Load, Listing, Save, StartUp };

// Each journal but those written by hand is the one a real save of the
// pair cut short left, changed in what the case says alone; a name it
// gives up or out of the folder has a file of its last part in the pair's
// folder, the save's, and one in the folder outside.
struct TCase {
    const char* what;
    std::function<void(TPlace&)> make;
    std::vector<std::string> journals = {}; // what the user must be told of; empty: the place's journal
};

// A file named `name` in the folder outside, where the name given up out
// of the pair's folder or through the link would lead.
void Outside(TPlace& p, const std::string& name)
{
    WriteFileBytes(p.out + "/" + name, "victim");
}

// The save's temporary of the markers named through `via`, as the name of
// a file there.
void TempThrough(TPlace& p, const std::string& via)
{
    TCut cut;
    ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
    Outside(p, cut.Temp[1]);
    EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(1, 1) = via + cut.Temp[1]; });
}

// The dump named through `via`, where the folder outside holds it too (a
// second name of the new dump, of the identities the journal gives).
void TargetThrough(TPlace& p, const std::string& via)
{
    TCut cut;
    ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
    fs::create_hard_link(p.dump, p.out + "/y.bin");
    EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(0, 0) = via + "y.bin"; });
}

// The journal naming itself through `via` as well, a copy of it outside.
void CopyThrough(TPlace& p, const std::string& via)
{
    WriteFileBytes(p.out + "/" + p.journal, ReadFileBytes(p.pair + "/" + p.journal));
    EditJournal(p, [&](testsupport::TJournalFields& f) { f.SetCopies({p.journal, via + p.journal}); });
}

void GiveAway(TPlace& p, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        EXPECT_EQ(::lchown((p.pair + "/" + name).c_str(), Other, Other), 0) << name;
}

const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> cases = {
        {"a temporary named with ..", [](TPlace& p) { TempThrough(p, "../out/"); }},
        {"a kept copy named with ..",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             Outside(p, cut.Kept[0]);
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(0, 2) = "../out/" + cut.Kept[0]; });
         }},
        {"a copy named with ..",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             CopyThrough(p, "../out/");
         }},
        {"a target named with .., of the identities of the file outside",
         [](TPlace& p) { TargetThrough(p, "../out/"); }},
        // Led by "./", the name has a temporary's form.
        {"a temporary through a folder link", [](TPlace& p) { TempThrough(p, "./lnk/"); }},
        {"a target through a folder link, of the identities of the file outside",
         [](TPlace& p) { TargetThrough(p, "lnk/"); }},
        {"a copy and a target through a folder link",
         [](TPlace& p) {
             TargetThrough(p, "lnk/");
             CopyThrough(p, "lnk/");
         }},
        {"a folder link to a folder that holds a copy",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             // The journal as named from the folder outside.
             testsupport::TJournalFields there(ReadFileBytes(p.pair + "/" + p.journal));
             for (size_t file = 0; file < 2; ++file)
                 for (size_t k = file == 0 ? 1 : 0; k < 3; ++k)
                     there.Of(file, k) = "../pair/" + there.Of(file, k);
             there.SetCopies({"../pair/" + p.journal, p.journal});
             fs::create_hard_link(p.dump, p.out + "/y.bin");
             EditJournal(p, [&](testsupport::TJournalFields& f) {
                 f.Of(0, 0) = "lnk/y.bin";
                 f.SetCopies({p.journal, "lnk/" + p.journal});
             });
             WriteFileBytes(p.out + "/" + p.journal, there.Text());
         }},
        {"absolute names in the old format",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             ASSERT_NO_FATAL_FAILURE(testsupport::AsVersion(p.pair, 1));
             Outside(p, cut.Temp[1]);
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(1, 1) = p.out + "/" + cut.Temp[1]; });
         }},
        {"an old-format target outside, of the identities of the file there",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             ASSERT_NO_FATAL_FAILURE(testsupport::AsVersion(p.pair, 1));
             fs::create_hard_link(p.pair + "/" + cut.Temp[0], p.out + "/y.bin");
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(0, 0) = p.out + "/y.bin"; });
         }},
        {"another user's journal putting his file in place of the dump",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             GiveAway(p, {p.journal, cut.Temp[1], cut.Kept[0]});
         }},
        {"another user's journal removing the dump",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, true, false));
             GiveAway(p, {p.journal, cut.Temp[1]});
         }},
        {"another user's journal naming the folder's lock as a temporary, all else in the folder his",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             ASSERT_TRUE(fs::exists(p.pair + "/.tarku~lock"));
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(1, 1) = ".tarku~lock"; });
             std::vector<std::string> all;
             for (const auto& e : fs::directory_iterator(p.pair))
                 all.push_back(e.path().filename().string());
             GiveAway(p, all);
         }},
        {"my journal naming the pair as the markers' temporary and kept file",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             EditJournal(p, [&](testsupport::TJournalFields& f) {
                 f.Of(1, 1) = "y.bin";
                 f.Of(1, 2) = "y.bin.mrk";
             });
         }},
        {"my journal naming the marker file as the dump's temporary",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(0, 1) = "y.bin.mrk"; });
         }},
        {"my journal naming a FIFO as the dump's kept file, beside a temporary of the markers never renamed",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             const std::string kept = p.pair + "/" + cut.Kept[0];
             ASSERT_EQ(::unlink(kept.c_str()), 0);
             EXPECT_EQ(::mkfifo(kept.c_str(), 0644), 0);
         }},
        {"a journal naming no file",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             EditJournal(p, [](testsupport::TJournalFields& f) { f.KeepFiles(0); });
         }},
        {"three journals naming no file",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut, false));
             const std::string cutShort = p.pair + "/" + p.journal;
             for (const char* name : {".a.tarku~pair", ".b.tarku~pair", ".c.tarku~pair"}) {
                 testsupport::TJournalFields f(ReadFileBytes(cutShort));
                 f.KeepFiles(0);
                 f.SetCopies({name});
                 WriteFileBytes(p.pair + "/" + name, f.Text());
             }
             ASSERT_EQ(::unlink(cutShort.c_str()), 0);
         },
         {".a.tarku~pair", ".b.tarku~pair", ".c.tarku~pair"}},
        {"a journal not naming itself",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             EditJournal(p, [](testsupport::TJournalFields& f) { f.SetCopies({}); });
         }},
        {"a journal cut short before its last field",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             testsupport::ChangeJournal(p.pair, p.journal, [](const std::string& text) {
                 return text.substr(0, text.size() - std::string("end").size() - 1);
             });
         }},
        {"a huge journal",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             EXPECT_EQ(::truncate((p.pair + "/" + p.journal).c_str(), off_t(2) << 40), 0);
         }},
        {"a FIFO",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             const std::string journal = p.pair + "/" + p.journal;
             ASSERT_EQ(::unlink(journal.c_str()), 0);
             EXPECT_EQ(::mkfifo(journal.c_str(), 0644), 0);
         }},
        {"a link to a journal outside",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             fs::rename(p.pair + "/" + p.journal, p.out + "/j");
             fs::create_symlink("../out/j", p.pair + "/" + p.journal);
         }},
    };
    return cases;
}

// What an access to the pair's folder did wrong, as text.
std::string WhatWentWrong(TPlace& p, TAccess access, const TCase& c)
{
    const std::vector<std::string> journals = c.journals.empty() ? std::vector{p.journal} : c.journals;
    const auto outBefore = Tree(p.out);
    const std::string pairBefore = PairOf(p.dump);
    std::string wrong, told;
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return int(IDOK);
    });
    std::string error;
    switch (access) {
    case TAccess::Load: {
        TDumpBuffer loaded;
        loaded.EditorMode = true;
        TDumpLoadInfo info;
        if (LoadDumpFile(loaded, p.dump, info)) {
            if (std::string(loaded.Data.begin(), loaded.Data.begin() + loaded.GetSize()) != std::string(Size, '\1') ||
                std::string(loaded.Markers.begin(), loaded.Markers.begin() + loaded.GetSize()) !=
                    std::string(Size, '\1'))
                wrong += "the load gave what was not saved\n";
        } else {
            told += info.Error;
        }
        break;
    }
    case TAccess::Listing:
        if (ListFileViewFolder(p.pair).Files.empty())
            wrong += "the file window listed nothing\n";
        break;
    case TAccess::Save:
        if (!SaveDumpFile(SaveOf(3, Size), p.dump, "", error))
            told += error;
        else if (ReadFileBytes(p.dump) != std::string(Size, '\3') ||
                 ReadFileBytes(p.dump + ".mrk") != std::string(Size, '\3'))
            wrong += "the save left what it did not save\n";
        break;
    case TAccess::StartUp: RecoverUnfinishedCommitsBelow(p.pair); break;
    }
    SetMessageBoxHandler(nullptr);

    if (Tree(p.out) != outBefore)
        wrong += "the folder outside changed\n";
    if (access != TAccess::Save && PairOf(p.dump) != pairBefore)
        wrong += "the pair changed\n";
    size_t naming = 0;
    for (const std::string& box : boxes) {
        told += "\n" + box;
        naming += box.find(journals[0]) != std::string::npos;
        for (const char* untrue : {"A save of  was", "finished", "from before it stand", "were put back"})
            if (box.find(untrue) != std::string::npos)
                wrong += "told what is not so: " + box + "\n";
    }
    if (naming > 1)
        wrong += "told more than once of one journal\n";
    for (const std::string& journal : journals)
        if (told.find(journal) == std::string::npos)
            wrong += "never told of " + journal + "; told: " + told + "\n";
    return wrong;
}

} // namespace

// Each journal in turn before each access, in a child process (one that
// aborts, or waits past a ceiling, fails it): nothing outside the folder and none of the pair's
// files change (but by the save), and the user is told of the journal.
TEST(DumpPairJournal, AJournalNotWrittenByASaveChangesNothingAndIsTold)
{
    for (const TCase& c : Cases()) {
        if (::geteuid() != 0 && std::string(c.what).starts_with("another user")) {
            std::printf("skipped as no root: %s\n", c.what);
            continue;
        }
        for (const TAccess access : {TAccess::Load, TAccess::Listing, TAccess::Save, TAccess::StartUp}) {
            SCOPED_TRACE(std::string(c.what) + ", then a " +
                         (access == TAccess::Load      ? "load"
                          : access == TAccess::Listing ? "listing"
                          : access == TAccess::Save    ? "save"
                                                       : "start-up recovery"));
            TPlace p;
            c.make(p);
            EXPECT_EQ(testsupport::WithinCeiling({}, [&] { return WhatWentWrong(p, access, c); }), "");
        }
    }
}

namespace {

// The journals in `folder`.
std::set<std::string> JournalsIn(const std::string& folder)
{
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (IsJournalName(e.path().filename().string()))
            found.insert(e.path().filename().string());
    return found;
}

// A user's pairs in the shared folder: "<tag>.bin" over a save of its own,
// "<tag>n.bin" new.
std::vector<std::string> PairsOf(const std::string& tag)
{
    return {tag + ".bin", tag + "n.bin"};
}

// Saves of the user running of both his pairs, cut short between their
// renames, each journal then given to `owner` (by root, who `give`s): as
// journals of another user's that, were they his saves cut short, would
// put back the old dump over the first pair and remove the second. Empty,
// or what went wrong.
std::string CutSavesOf(const std::string& folder, const std::string& tag,
                       const std::function<std::string(const std::function<std::string()>&)>& as,
                       uid_t owner)
{
    const std::string bytes(size_t(Size), '\3');
    for (const std::string& pair : PairsOf(tag)) {
        const std::string dump = folder + "/" + pair;
        const auto before = JournalsIn(folder);
        const std::string wrong = as([&] {
            CommitKilledAtRenameInto(dump + ".mrk", dump, bytes, bytes);
            return ReadFileBytes(dump) == bytes ? std::string() : "the save of " + pair + " was not cut short\n";
        });
        if (!wrong.empty())
            return wrong;
        const auto after = JournalsIn(folder);
        std::vector<std::string> made;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
        if (made.size() != 1)
            return "no journal of the save of " + pair + " cut short\n";
        if (::lchown((folder + "/" + made[0]).c_str(), owner, owner) != 0)
            return "the journal of " + pair + " could not be given away\n";
    }
    return {};
}

// A load of `mine`'s dump, the file window's listing of the folder, then
// the start-up recovery: what went wrong for the pairs of `mine` and
// `theirs`.
std::string LoadAndList(const std::string& folder, const std::string& mine, const std::string& theirs)
{
    std::map<std::string, std::string> before;
    for (const std::string& tag : {mine, theirs})
        for (const std::string& pair : PairsOf(tag))
            before[pair] = PairOf(folder + "/" + pair);
    std::string told, wrong;
    SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        told += text;
        return int(IDOK);
    });
    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    if (LoadDumpFile(loaded, folder + "/" + mine + ".bin", info) &&
        std::string(loaded.Data.begin(), loaded.Data.begin() + loaded.GetSize()) !=
            std::string(loaded.Markers.begin(), loaded.Markers.begin() + loaded.GetSize()))
        wrong += "a mixed pair loaded\n";
    told += info.Error;
    ListFileViewFolder(folder);
    RecoverUnfinishedCommitsBelow(folder);
    SetMessageBoxHandler(nullptr);
    for (const auto& [pair, was] : before)
        if (PairOf(folder + "/" + pair) != was)
            wrong += (pair.starts_with(mine) ? "my pair " : "the other user's pair ") + pair + " changed\n";
    if (told.find("left alone") == std::string::npos)
        wrong += "never told of the journals left alone: " + told + "\n";
    return wrong;
}

} // namespace

// Two users with two pairs each in a shared sticky folder (mode 1777), each
// pair's save cut short between its renames and its journal given to the
// other user: journals of each that would put back or remove the other's
// files were they saves cut short. Neither's load, listing or start-up
// recovery changes a file of his own or of the other's for the other's
// journals.
TEST(DumpPairJournal, TwoUsersInAStickyFolderNeverTouchEachOthersFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "two users are taken on only by root";
    TempDir top;
    ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
    const std::string folder = top.file("shared");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), folder + "/r.bin", "", error)) << error;
    EXPECT_EQ(testsupport::AsUnprivilegedUser([&] {
                  std::string e;
                  return SaveDumpFile(SaveOf(2, Size), folder + "/b.bin", "", e) ? std::string() : "his save failed: " + e;
              }),
              "");
    const auto asRoot = [](const std::function<std::string()>& work) { return work(); };
    ASSERT_EQ(CutSavesOf(folder, "r", asRoot, testsupport::AnotherUser), "");
    const std::set<std::string> against = JournalsIn(folder);
    ASSERT_EQ(CutSavesOf(folder, "b", testsupport::AsUnprivilegedUser, 0), "");
    EXPECT_EQ(testsupport::AsUnprivilegedUser([&] { return LoadAndList(folder, "b", "r"); }), "");
    // A user's own journals are his to act on.
    for (const std::string& journal : JournalsIn(folder))
        if (!against.contains(journal))
            fs::remove(folder + "/" + journal);
    EXPECT_EQ(LoadAndList(folder, "r", "b"), "");
}

// Another user's save of a new pair cut short between its renames left a
// journal naming the temporary of his dump, gone (renamed into the dump),
// and he holds the shared folder's lock (reading, say): a load of my pair
// there waits for the lock before it acts on his journal, and a third
// user's file put under the temporary's name meanwhile is none of the
// journal's: it stays, and the journal is left alone and told of.
TEST(DumpPairJournal, AFileAppearingWhileTheRecoveryWaitsIsNotTheJournals)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "three users are taken on only by root";
    constexpr uid_t Third = 54321;
    TempDir top;
    ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
    const std::string folder = top.file("shared");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    std::string error;
    ASSERT_TRUE(SaveDumpFile(SaveOf(1, Size), folder + "/r.bin", "", error)) << error;
    EXPECT_EQ(testsupport::AsUnprivilegedUser([&] {
                  CommitKilledAtRenameInto(folder + "/b.bin.mrk", folder + "/b.bin", "his dump", "his markers");
                  return ReadFileBytes(folder + "/b.bin") == "his dump" ? std::string() : "his save was not cut short";
              }),
              "");
    const std::string journal = testsupport::JournalNameIn(folder);
    ASSERT_FALSE(journal.empty()) << "his save left no journal";
    TJournal j;
    ASSERT_TRUE(ReadJournal(folder + "/" + journal, j));
    const std::string appearing = folder + "/" + BaseName(j.Files.at(0).Temp);
    ASSERT_FALSE(fs::exists(appearing));
    const std::string hisDump = PairOf(folder + "/b.bin");
int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Other) != 0 || ::setuid(Other) != 0)
            ::_exit(2);
        char c = 0;
        {
            TFolderLock lock(folder, TFolderLockMode::Shared);
            (void)!::write(ready[1], "r", 1);
            (void)!::read(go[0], &c, 1);
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the holder never held the folder";
    bool released = false;
    const auto release = [&] {
        if (released)
            return;
        released = true;
        (void)!::write(go[1], "g", 1);
        ::waitpid(holder, nullptr, 0);
    };
    std::string told;
    bool waited = false;
    SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        told += text + "\n";
        if (text != FolderHeldQuestion(folder) && text != FolderHeldQuestion(CanonicalFolder(folder)))
            return int(IDOK);
        // While the load waits: the third user's file, then the holder gone.
        waited = true;
        WriteFileBytes(appearing, "third user's");
        EXPECT_EQ(::lchown(appearing.c_str(), Third, Third), 0);
        release();
        return int(IDRETRY);
    });
    ::alarm(300); // a wait that never asks fails here rather than hang
    TDumpBuffer loaded;
    loaded.EditorMode = true;
    TDumpLoadInfo info;
    const bool read = LoadDumpFile(loaded, folder + "/r.bin", info);
    ::alarm(0);
    SetMessageBoxHandler(nullptr);
    release();
    EXPECT_TRUE(read) << info.Error;
    EXPECT_TRUE(waited) << "the load never waited for the holder; told: " << told;
    struct stat st {};
    ASSERT_EQ(::lstat(appearing.c_str(), &st), 0) << "the third user's file was removed; told: " << told;
    EXPECT_EQ(st.st_uid, Third);
    EXPECT_EQ(ReadFileBytes(appearing), "third user's");
    EXPECT_EQ(PairOf(folder + "/b.bin"), hisDump);
    EXPECT_NE(told.find(journal + "\", of"), std::string::npos) << told;
    EXPECT_NE(told.find("left alone"), std::string::npos) << told;
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}
