// A commit of files that belong together is made in the folder its
// writers' walks hold, every step of it: that folder swapped for a link to
// another folder once the walks are done, the commit is made whole there,
// or put back there, and flushes that folder only; the other folder, which
// holds a file under every name the commit touches and a commit of its own
// cut short, is left as it was. (Run again as on a file system without
// hard links, the old files' copies are made in the folder held too.)
#include "platform/PairCommit.h"

#include "FolderContents.h"
#include "TestSupport.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PairJournal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using testsupport::FolderContents;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// The dump and its markers written (each its own bytes), the temporaries
// made in the folder their walks found.
struct TPairWriters {
    TSafeFileWriter Dump, Markers;
    TPairWriters(const std::string& dump, const std::string& dumpBytes, const std::string& markerBytes)
        : Dump(dump), Markers(dump + ".mrk")
    {
        EXPECT_TRUE(Dump.Write(dumpBytes.data(), dumpBytes.size()));
        EXPECT_TRUE(Markers.Write(markerBytes.data(), markerBytes.size()));
    }
    bool Commit(size_t* failed = nullptr, std::string* note = nullptr)
    {
        TSafeFileWriter* const both[] = {&Dump, &Markers};
        return CommitTogether(both, failed, note);
    }
};

// A commit of "d.bin" with its markers over an old pair in `folder`, killed
// at the markers' rename: the new dump in place beside the old markers, the
// old files under their second names, the new markers under their
// temporary's name, and the journal that tells so, all of this user's.
void CutShortIn(const std::string& folder)
{
    WriteFileBytes(folder + "/d.bin", "other's old dump");
    WriteFileBytes(folder + "/d.bin.mrk", "other's old mrks");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FailCommitForTest = [](const std::string& target) {
            if (target.ends_with(".mrk"))
                ::raise(SIGKILL);
            return false;
        };
        TPairWriters(folder + "/d.bin", "other's new dump", "other's new mrks").Commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the commit was not cut short";
    ASSERT_EQ(ReadFileBytes(folder + "/d.bin"), "other's new dump");
    ASSERT_EQ(ReadFileBytes(folder + "/d.bin.mrk"), "other's old mrks");
    int journals = 0, temporaries = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        journals += IsJournalName(e.path().filename().string());
        temporaries += IsTemporaryName(e.path().filename().string());
    }
    ASSERT_EQ(journals, 1);
    ASSERT_EQ(temporaries, 3) << "the old files' second names and the new markers";
}

std::vector<std::pair<dev_t, ino_t>> flushed;

} // namespace

// The folder of a pair is moved aside once its writers have made their
// temporaries there, and a link to another folder put at its name; that
// folder holds a file under each target's name and a commit of the pair
// cut short, its journal, second name and temporary with it. The commit
// recovers, keeps the old files, renames, puts back and flushes in the
// folder held: the new pair is there (or, its second rename failing, the
// old pair put back there), nothing else of the commit is left, no box is
// shown, and the other folder is as it was, byte for byte.
TEST(PairHeldFolder, ACommitWhoseFolderIsSwappedForALinkIsMadeInTheFolderHeld)
{
    const struct {
        const char* Name;
        bool Over;              // the held folder holds an old pair
        bool SecondRenameFails; // and the markers' rename into it fails
    } cases[] = {
        {"a new pair", false, false},
        {"over a pair", true, false},
        {"over a pair, its second rename failing", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string held = dir.file("held"), moved = dir.file("moved"), other = dir.file("other");
        fs::create_directory(held);
        fs::create_directory(other);
        ASSERT_NO_FATAL_FAILURE(CutShortIn(other));
        if (c.Over) {
            WriteFileBytes(held + "/d.bin", "old dump");
            WriteFileBytes(held + "/d.bin.mrk", "old mrks");
        }
        const std::map<std::string, std::string> otherBefore = FolderContents(other);

        std::vector<std::string> told;
        bool saved = false;
        size_t failed = 9;
        std::string note;
        {
            TPairWriters writers(held + "/d.bin", "new dump", "new mrks");
            ASSERT_EQ(::rename(held.c_str(), moved.c_str()), 0);
            ASSERT_EQ(::symlink(other.c_str(), held.c_str()), 0);
            SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
                told.push_back(text);
                return int(IDOK);
            });
            flushed.clear();
            FolderFlushedForTest = [](const struct stat& folder) {
                flushed.emplace_back(folder.st_dev, folder.st_ino);
            };
            if (c.SecondRenameFails)
                FailCommitForTest = [](const std::string& target) { return target.ends_with(".mrk"); };
            saved = writers.Commit(&failed, &note);
        } // the temporary not renamed is removed here
        FailCommitForTest = nullptr;
        FolderFlushedForTest = nullptr;
        SetMessageBoxHandler(nullptr);

        EXPECT_EQ(saved, !c.SecondRenameFails) << note;
        if (c.SecondRenameFails) {
            EXPECT_EQ(failed, 1u);
            EXPECT_EQ(note, "") << "the old dump was not put back";
        }
        const std::string pair = c.SecondRenameFails ? "old" : "new";
        EXPECT_EQ(FolderContents(moved), (std::map<std::string, std::string>{{"d.bin", "file:" + pair + " dump"},
                                                                             {"d.bin.mrk", "file:" + pair + " mrks"}}));
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(FolderContents(other), otherBefore) << "the other folder was changed";

        struct stat heldFolder {};
        ASSERT_EQ(::stat(moved.c_str(), &heldFolder), 0);
        EXPECT_FALSE(flushed.empty()) << "nothing was flushed";
        for (const auto& f : flushed)
            EXPECT_EQ(f, std::make_pair(heldFolder.st_dev, heldFolder.st_ino)) << "another folder was flushed";
    }
}
