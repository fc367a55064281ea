// Every step of a single-file save is made in the folder its walk holds:
// a folder swapped for a link after the walk gets nothing of the save (no
// temporary, no removal, no flush), and a folder that cannot be flushed is
// told whoever may write it.
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Temporaries of a save killed long ago, of the form the safe writer
// gives them, sorted as a listing gives them.
const std::string DeadFirst = ".999999999.1.tarku~", DeadSecond = ".999999999.2.tarku~";

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder a save walks to ("held", holding "f"), and where it goes when
// it is swapped: moved aside to "moved" and a link put at its name, to
// "other" (which holds a dead temporary of the name the save sees second)
// or to a folder that is gone.
struct TSwappedFolder {
    TempDir Dir;
    std::string Held = Dir.file("held"), Moved = Dir.file("moved"), Other = Dir.file("other");
    bool Swapped = false;

    TSwappedFolder()
    {
        fs::create_directory(Held);
        fs::create_directory(Other);
        WriteFileBytes(Held + "/f", "old");
        WriteFileBytes(Other + "/f", "other's");
        WriteFileBytes(Other + "/" + DeadSecond, "other's dead temporary");
    }
    void Swap(const std::string& leadsTo)
    {
        if (Swapped)
            return;
        Swapped = true;
        ASSERT_EQ(::rename(Held.c_str(), Moved.c_str()), 0);
        ASSERT_EQ(::symlink(leadsTo.c_str(), Held.c_str()), 0);
    }
    // Nothing of the save went where the link leads.
    void ExpectOtherUntouched() const
    {
        EXPECT_EQ(namesIn(Other), (std::vector<std::string>{DeadSecond, "f"}));
        EXPECT_EQ(ReadFileBytes(Other + "/f"), "other's");
    }
};

// Collects the message boxes shown while it lives.
struct TToldGuard {
    std::vector<std::string> Texts;
    MessageBoxHandler Previous = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
        Texts.push_back(text);
        return int{IDOK};
    });
    ~TToldGuard() { SetMessageBoxHandler(Previous); }
};

TSwappedFolder* swapping = nullptr;
std::string swapTo;
int swapAtCall = 0, calls = 0;

void swapAtItsCall()
{
    if (++calls == swapAtCall)
        swapping->Swap(swapTo);
}

} // namespace

// A save by path whose folder is swapped for a link at one of its steps:
// what follows is made in the folder the walk held, none of it where the
// link leads.
TEST(HeldFolder, ASaveWhoseFolderIsSwappedAfterItsWalkWritesNothingThere)
{
    const struct {
        const char* Step;
        bool DeadTemporaries; // the held folder holds two of them
        bool Commit;
        bool ToNowhere; // the link leads to a folder that is gone
    } cases[] = {
        // Swapped at the removal of the first dead temporary: the second
        // is removed from the folder held, the other folder's kept.
        {"the clean-up of dead temporaries", true, true, false},
        // Swapped as the temporary is made: the writer dropped without a
        // commit removes it from the folder held.
        {"the removal of the temporary", false, false, false},
        // Swapped as the temporary is made: the folder flushed after the
        // rename is the one held, not the link that leads nowhere.
        {"the flush", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        TSwappedFolder place;
        if (c.DeadTemporaries) {
            WriteFileBytes(place.Held + "/" + DeadFirst, "dead");
            WriteFileBytes(place.Held + "/" + DeadSecond, "dead");
        }
        TToldGuard messages;
        swapping = &place;
        swapTo = c.ToNowhere ? place.Dir.file("gone") : place.Other;
        swapAtCall = 1;
        calls = 0;
        FileCallForTest = swapAtItsCall;
        bool saved = false;
        {
            TSafeFileWriter writer(place.Held + "/f");
            writer.Write("new", 3);
            if (c.Commit)
                saved = writer.Commit();
        }
        FileCallForTest = nullptr;
        ASSERT_TRUE(place.Swapped);
        EXPECT_EQ(saved, c.Commit);
        EXPECT_EQ(namesIn(place.Moved), std::vector<std::string>{"f"});
        EXPECT_EQ(ReadFileBytes(place.Moved + "/f"), c.Commit ? "new" : "old");
        place.ExpectOtherUntouched();
        EXPECT_EQ(messages.Texts, std::vector<std::string>{});
    }
}

// A writer made in a folder held open works there from its first step, its
// listing and clean-up included, whatever the folder's path leads to by then.
TEST(HeldFolder, AWriterMadeInAHeldFolderWorksThereWhateverItsPathLeadsTo)
{
    for (const bool toNowhere : {false, true}) {
        SCOPED_TRACE(toNowhere ? "a link to a folder that is gone" : "a link to another folder");
        TSwappedFolder place;
        WriteFileBytes(place.Held + "/" + DeadFirst, "dead");
        const int held = ::open(place.Held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        place.Swap(toNowhere ? place.Dir.file("gone") : place.Other);
        TToldGuard messages;
        {
            TSafeFileWriter writer(held, place.Held, "f");
            EXPECT_TRUE(writer.Write("new", 3));
            EXPECT_TRUE(writer.Commit());
        }
        ::close(held);
        EXPECT_EQ(namesIn(place.Moved), std::vector<std::string>{"f"});
        EXPECT_EQ(ReadFileBytes(place.Moved + "/f"), "new");
        place.ExpectOtherUntouched();
        EXPECT_EQ(messages.Texts, std::vector<std::string>{});
    }
}

// A folder this user may write but not read cannot be flushed by him: the
// file is saved, and he is told that it may not survive a power loss.
TEST(HeldFolder, AFolderThatMayBeWrittenButNotReadIsToldUnflushed)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string text = testsupport::AsUnprivilegedUser([&] {
        const std::string folder = dir.file("write-only");
        if (::mkdir(folder.c_str(), 0700) != 0)
            return std::string("no folder");
        WriteFileBytes(folder + "/f", "old");
        ::chmod(folder.c_str(), 0300);
        TToldGuard messages;
        const bool saved = WriteWholeFileSafely(folder + "/f", "new");
        ::chmod(folder.c_str(), 0700);
        return std::string(saved ? "saved" : "not saved") + ": " + ReadFileBytes(folder + "/f") + ": " +
               (messages.Texts.size() == 1 ? messages.Texts[0] : std::to_string(messages.Texts.size()) + " told");
    });
    EXPECT_EQ(text.substr(0, 16), "saved: new: The ") << text;
    EXPECT_NE(text.find("could not be flushed to the disk (" + std::string(std::strerror(EACCES)) + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("may not survive a power loss"), std::string::npos) << text;
}

// A folder flushed from its held descriptor is the one held, whatever its
// path leads to now; one this user may not read is not flushed, and says why.
TEST(HeldFolder, AHeldFolderIsFlushedFromItsDescriptor)
{
    TSwappedFolder place;
    const int held = ::open(place.Held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    place.Swap(place.Dir.file("gone"));
    EXPECT_TRUE(SyncFolderAt(held));
    EXPECT_FALSE(SyncFolder(place.Held));
    ::close(held);

    ASSERT_EQ(::chmod(place.Dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(place.Moved.c_str(), 0333), 0);
    EXPECT_EQ(testsupport::AsUnprivilegedUser([&] {
                  const int fd = ::open(place.Moved.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                  const bool synced = fd >= 0 && SyncFolderAt(fd);
                  const int why = errno;
                  return std::string(synced ? "flushed" : std::strerror(why));
              }),
              std::strerror(EACCES));
    ::chmod(place.Moved.c_str(), 0755);
}

// A file removed in a held folder is removed there, counted as a file call.
TEST(HeldFolder, AFileIsRemovedFromTheFolderHeld)
{
    TSwappedFolder place;
    WriteFileBytes(place.Held + "/" + DeadSecond, "mine");
    const int held = ::open(place.Held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    place.Swap(place.Other);
    calls = 0;
    FileCallForTest = [] { ++calls; };
    RemoveSaveFileAt(held, DeadSecond);
    FileCallForTest = nullptr;
    ::close(held);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(namesIn(place.Moved), std::vector<std::string>{"f"});
    place.ExpectOtherUntouched();
}

// Each missing folder is made where the walk that found it missing stood:
// a folder on the way swapped for a link just before the folder is made
// gets nothing made through it then.
TEST(HeldFolder, AFolderOnTheWaySwappedBeforeItsMkdirGetsNothingUnseen)
{
    TSwappedFolder place;
    swapping = &place;
    swapTo = place.Other;
    swapAtCall = 1;
    calls = 0;
    FileCallForTest = swapAtItsCall;
    const bool made = ForceDirectories(place.Held + "/a/b");
    FileCallForTest = nullptr;
    ASSERT_TRUE(place.Swapped);
    // Made where the walk stood; the name, walked again, leads through the
    // user's own link, where the rest is made.
    EXPECT_TRUE(made);
    EXPECT_TRUE(fs::is_directory(place.Moved + "/a"));
    EXPECT_FALSE(fs::exists(place.Moved + "/a/b"));
    EXPECT_TRUE(fs::is_directory(place.Other + "/a/b"));
}
