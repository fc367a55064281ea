// The checks a journal found has to pass before anything is done after it:
// every fixture here fails the checks its row names and passes all the
// others, so that they alone keep a load or a start-up recovery from
// changing files on the word of a journal not to be acted on.
#include "buffer/FileServ.h"

#include "HandJournals.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace handjournals;

namespace {

// A copy of the place's journal in the folder outside, where a name given
// up out of the pair's folder leads, given to `owner`.
void CopyOutside(TPlace& p, uid_t owner)
{
    const std::string copy = p.out + "/" + p.journal;
    WriteFileBytes(copy, ReadFileBytes(p.pair + "/" + p.journal));
    EXPECT_EQ(::lchown(copy.c_str(), owner, owner), 0);
}

struct TRow {
    const char* what; // the fixture, and the check that alone refuses it
    std::function<void(TPlace&)> make;
    bool loadRefused;    // the journal names the pair, which is not read while it stands
    bool changesNothing; // left alone (true), or acted on only in the folders holding a copy
    bool needsRoot = false;
};

// Each journal is the one a real save of the pair cut short between its
// renames left, changed in what the row says alone; a name it gives up out
// of the pair's folder has a file of its last part both there and in the
// folder outside.
const std::vector<TRow>& Rows()
{
    static const std::vector<TRow> rows = {
        {"a link to a journal outside that, read through, would undo a save: read without following links",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             fs::rename(p.pair + "/" + p.journal, p.out + "/j");
             fs::create_symlink("../out/j", p.pair + "/" + p.journal);
         },
         true, true},
        {"a journal that names only a copy of itself elsewhere, whole and alike: names a file outside its folder, "
         "and itself under another name",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             CopyOutside(p, ::geteuid());
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.SetCopies({"../out/" + p.journal}); });
         },
         true, true},
        {"a journal naming its dump in a folder where it names no copy, of the identities of the file there: "
         "names a file outside its folder",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             fs::create_hard_link(p.dump, p.out + "/y.bin");
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.Of(0, 0) = "../out/y.bin"; });
         },
         true, true},
        {"a journal whose copy is gone from the folder of a file it would put back: names a file outside its folder, "
         "and itself under another name",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             fs::create_hard_link(p.dump, p.out + "/y.bin");
             EditJournal(p, [&](testsupport::TJournalFields& f) {
                 f.Of(0, 0) = "../out/y.bin";
                 f.SetCopies({p.journal, "../out/" + p.journal});
             });
         },
         true, true},
        {"a journal whose copy is gone from the folder of a temporary it would remove: names a file outside its "
         "folder, and itself under another name",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             WriteFileBytes(p.out + "/" + cut.Temp[1], "victim");
             EditJournal(p, [&](testsupport::TJournalFields& f) {
                 f.Of(1, 1) = "../out/" + cut.Temp[1];
                 f.SetCopies({p.journal, "../out/" + p.journal});
             });
         },
         true, true},
        {"a journal whose copy, whole and alike, is another user's: names a file outside its folder, and itself "
         "under another name",
         [](TPlace& p) {
             TCut cut;
             ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
             CopyOutside(p, Other);
             EditJournal(p, [&](testsupport::TJournalFields& f) { f.SetCopies({p.journal, "../out/" + p.journal}); });
         },
         true, true, true},
    };
    return rows;
}

// What a load of the pair, or the start-up recovery of its folder, did
// wrong, as text.
std::string WhatWentWrong(TPlace& p, const TRow& row, bool load)
{
    // Every file but the lock file the killed save left, which goes with the
    // next holder of the lock.
    const auto files = [&] {
        auto tree = Tree(p.top.path());
        tree.erase("pair/.tarku~lock");
        return tree;
    };
    const auto before = files(), outBefore = Tree(p.out);
    std::string told, wrong;
    SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        told += text + "\n";
        return int(IDOK);
    });
    if (load) {
        TDumpBuffer loaded;
        loaded.EditorMode = true;
        TDumpLoadInfo info;
        const bool read = LoadDumpFile(loaded, p.dump, info);
        told += info.Error;
        if (read && row.loadRefused)
            wrong += "the pair was read while a journal naming it stands\n";
        if (!read && !row.loadRefused)
            wrong += "the pair was refused: " + info.Error + "\n";
        if (read &&
            (std::string(loaded.Data.begin(), loaded.Data.begin() + loaded.GetSize()) != std::string(Size, '\1') ||
             std::string(loaded.Markers.begin(), loaded.Markers.begin() + loaded.GetSize()) != std::string(Size, '\1')))
            wrong += "the load gave what was not saved\n";
    } else {
        RecoverUnfinishedCommitsBelow(p.pair);
    }
    SetMessageBoxHandler(nullptr);
    if (Tree(p.out) != outBefore)
        wrong += "the folder outside changed\n";
    if (row.changesNothing && files() != before)
        wrong += "a file changed\n";
    if (row.changesNothing && told.find(p.journal) == std::string::npos)
        wrong += "never told of the journal; told: " + told + "\n";
    return wrong;
}

} // namespace

// Each fixture before a load of the pair and before the start-up recovery
// of its folder, in a child process (one that aborts fails it).
TEST(JournalChecks, EachCheckAloneKeepsItsJournalFromBeingActedOn)
{
    for (const TRow& row : Rows()) {
        if (row.needsRoot && ::geteuid() != 0) {
            std::printf("skipped as no root: %s\n", row.what);
            continue;
        }
        for (const bool load : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (load ? ", then a load" : ", then a start-up recovery"));
            TPlace p;
            row.make(p);
            EXPECT_EQ(testsupport::InChildProcess([&] { return WhatWentWrong(p, row, load); }), "");
        }
    }
}

namespace {

// A journal that cannot be read whole may name any file of its folder: the
// one a real save cut short left, made so.
const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
} NotWhole[] = {
    {"cut short", [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 40), 0); }},
    {"larger than a journal can be",
     [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), off_t(2) << 40), 0); }},
    {"a FIFO",
     [](const std::string& path) {
         ASSERT_EQ(::unlink(path.c_str()), 0);
         EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
     }},
};

} // namespace

// Beside a journal that cannot be read whole, the temporary of the markers
// that the killed save left (unlocked, never renamed) stays through the
// clean-up of a save of another file there, and the pair there is not read.
TEST(JournalChecks, AJournalThatCannotBeReadWholeKeepsItsFolder)
{
    for (const auto& c : NotWhole) {
        SCOPED_TRACE(c.what);
        TPlace p;
        TCut cut;
        ASSERT_NO_FATAL_FAILURE(CutSave(p, cut));
        const std::string dead = p.pair + "/" + cut.Temp[1];
        ASSERT_NO_FATAL_FAILURE(c.make(p.pair + "/" + p.journal));
        EXPECT_EQ(testsupport::InChildProcess([&] {
                      std::string wrong, told;
                      SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
                          told += text;
                          return int(IDOK);
                      });
                      if (!WriteWholeFileSafely(p.pair + "/notes.txt", "saved"))
                          wrong += "the save of another file failed\n";
                      if (!FileExists(dead))
                          wrong += "the temporary was cleaned up\n";
                      TDumpBuffer loaded;
                      loaded.EditorMode = true;
                      TDumpLoadInfo info;
                      if (LoadDumpFile(loaded, p.dump, info))
                          wrong += "the pair was read\n";
                      else if (info.Error.find(p.journal) == std::string::npos)
                          wrong += "the refusal does not name the journal: " + info.Error + "\n";
                      SetMessageBoxHandler(nullptr);
                      return wrong;
                  }),
                  "");
    }
}

// Another user's save of his pair in his folder of a shared sticky folder,
// cut short between its renames, its journal then naming root's unreadable
// "../secret" as its dump and his guess of its bytes, beside, as the dump's
// kept old file (his own files of those names in his folder): a recovery
// by root reads neither (what it does and tells is the same whether the
// guess is right or wrong), changes nothing, and tells of the journal,
// which stays.
TEST(JournalChecks, AJournalNamingAFileOutsideItsFolderReadsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the journal to another user";
    std::vector<std::string> toldEach;
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "the guess right" : "the guess wrong");
        TempDir top;
        ASSERT_EQ(::chmod(top.path().c_str(), 01777), 0);
        const std::string his = top.file("his");
        fs::create_directory(his);
        ASSERT_EQ(::lchown(his.c_str(), Other, Other), 0);
        WriteFileBytes(top.file("secret"), "secret bytes");
        ASSERT_EQ(::chmod(top.file("secret").c_str(), 0600), 0);
        ASSERT_EQ(testsupport::AsUnprivilegedUser([&] {
                      if (!CommitPair(his + "/secret", "his old bytes", "his old markers"))
                          return std::string("his save failed");
                      CommitKilledAtRenameInto(his + "/secret.mrk", his + "/secret", "his bytes", "his markers");
                      return std::string();
                  }),
                  "");
        const std::string journal = testsupport::JournalNameIn(his);
        ASSERT_FALSE(journal.empty()) << "his save left no journal";
        TJournal j;
        ASSERT_TRUE(ReadJournal(his + "/" + journal, j));
        const std::string guessName = BaseName(j.Files.at(0).Backup);
        WriteFileBytes(top.file(guessName), right ? "secret bytes" : "guessed bytes");
        ASSERT_EQ(::lchown(top.file(guessName).c_str(), Other, Other), 0);
        testsupport::ChangeJournal(his, journal, [&](const std::string& text) {
            testsupport::TJournalFields fields(text);
            fields.Of(0, 0) = "../secret";
            fields.Of(0, 2) = "../" + guessName;
            return fields.Text();
        });
        const auto before = Tree(top.path());
        const std::string told = testsupport::InChildProcess([&] {
            std::string text;
            SetMessageBoxHandler([&](const std::string& box, const std::string&, unsigned) {
                text += box + "\n";
                return int(IDOK);
            });
            RecoverUnfinishedCommits(his);
            SetMessageBoxHandler(nullptr);
            return text;
        });
        EXPECT_EQ(Tree(top.path()), before);
        EXPECT_NE(told.find(journal), std::string::npos) << told;
        std::string same = told;
        for (const std::string& named : {top.path(), journal})
            for (size_t at; (at = same.find(named)) != std::string::npos;)
                same.replace(at, named.size(), "<named>");
        toldEach.push_back(same);
    }
    EXPECT_EQ(toldEach.at(0), toldEach.at(1));
}
