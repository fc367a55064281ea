// The one rule for links on the way to a write, against real links made by
// another user (tests/support's unprivileged user, when the tests run as
// root), and the one for links to folders in listings.
#include "platform/LinkRule.h"

#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkWalk.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr uid_t Nobody = 65534;

enum class TMaker { User, AnotherUser };

struct TPlantedLink {
    const char* Link;    // below the test's folder
    const char* LeadsTo; // as written in the link
    TMaker Maker;
};

struct TLinkCase {
    const char* What;
    std::vector<TPlantedLink> Links;
    // The name written, below the test's folder.
    const char* Written;
    // The link refused, below the test's folder; empty when the write goes
    // through.
    const char* Refused;
    // The folder "shared" belongs to another user (it is mode 1777 anyway).
    bool SharedFolderOfAnotherUser = false;
};

// Folders: shared (1777), open (0777, not sticky), out (with the file
// "victim" of the user's that every link leads to in the end).
const TLinkCase LinkCases[] = {
    {"another user's link in a shared folder",
     {{"shared/f", "../out/victim", TMaker::AnotherUser}},
     "shared/f",
     "shared/f"},
    {"another user's link that leads nowhere",
     {{"shared/f", "../out/none", TMaker::AnotherUser}},
     "shared/f",
     "shared/f"},
    {"the user's own link in a shared folder", {{"shared/f", "../out/victim", TMaker::User}}, "shared/f", ""},
    {"another user's link in a folder that is not sticky",
     {{"open/f", "../out/victim", TMaker::AnotherUser}},
     "open/f",
     ""},
    {"the shared folder's owner's link", {{"shared/f", "../out/victim", TMaker::AnotherUser}}, "shared/f", "", true},
    {"another user's folder link on the way",
     {{"shared/d", "../out", TMaker::AnotherUser}},
     "shared/d/victim",
     "shared/d"},
    {"the user's own link leading to another user's link",
     {{"shared/f", "../out/victim", TMaker::AnotherUser}, {"open/g", "../shared/f", TMaker::User}},
     "open/g",
     "shared/f"},
    {"the user's own folder link, then another user's link",
     {{"shared/f", "../out/victim", TMaker::AnotherUser}, {"open/d", "../shared", TMaker::User}},
     "open/d/f",
     "shared/f"},
    {"a name that climbs out of a folder link", {{"open/d", "../shared/x", TMaker::User}}, "open/d/../f", ""},
};

bool UsesAnotherUser(const TLinkCase& c)
{
    for (const TPlantedLink& l : c.Links)
        if (l.Maker == TMaker::AnotherUser)
            return true;
    return c.SharedFolderOfAnotherUser;
}

// Lays out the folders and the links of the case; false when another user
// cannot be taken on.
bool Plant(const TempDir& dir, const TLinkCase& c)
{
    ::chmod(dir.path().c_str(), 0755);
    for (const char* folder : {"shared", "open", "out", "shared/x"})
        fs::create_directories(dir.file(folder));
    ::chmod(dir.file("shared").c_str(), 01777);
    ::chmod(dir.file("shared/x").c_str(), 0777);
    ::chmod(dir.file("open").c_str(), 0777);
    WriteFileBytes(dir.file("out/victim"), "victim");
    if (c.SharedFolderOfAnotherUser && ::chown(dir.file("shared").c_str(), Nobody, Nobody) != 0)
        return false;
    for (const TPlantedLink& l : c.Links) {
        if (l.Maker == TMaker::User)
            fs::create_symlink(l.LeadsTo, dir.file(l.Link));
        else if (!testsupport::LinkAsAnotherUser(l.LeadsTo, dir.file(l.Link)))
            return false;
    }
    return true;
}

// Runs `check` on each case, laid out afresh; true when a case was passed
// over since another user cannot be taken on.
bool ForEachCase(const std::function<void(const TempDir&, const TLinkCase&)>& check)
{
    bool skipped = false;
    for (const TLinkCase& c : LinkCases) {
        SCOPED_TRACE(c.What);
        if (UsesAnotherUser(c) && ::geteuid() != 0) {
            skipped = true;
            continue;
        }
        TempDir dir;
        if (!Plant(dir, c)) {
            ADD_FAILURE() << "the case could not be laid out";
            continue;
        }
        check(dir, c);
    }
    return skipped;
}

TEST(LinkRule, AWriteFollowsNoLinkOfAnotherUserInASharedFolder)
{
    const bool skipped = ForEachCase([](const TempDir& dir, const TLinkCase& c) {
        const std::string written = dir.file(c.Written);
        const std::string refused = WriteThroughLinkRefused(written);
        const bool saved = WriteWholeFileSafely(written, "new");
        if (*c.Refused == '\0') {
            EXPECT_EQ(refused, "");
            EXPECT_EQ(LinkRefusalLine(written), "");
            EXPECT_TRUE(saved);
            EXPECT_EQ(ReadFileBytes(written), "new");
            return;
        }
        // Named with where it leads, as the link says.
        const std::string link = dir.file(c.Refused);
        const std::string target = fs::read_symlink(link).string();
        EXPECT_EQ(refused, "\"" + link + "\" is a link to \"" + fs::path(link).parent_path().string() + "/" + target +
                               "\" that another user made in a folder all users may write: nothing is written "
                               "through it");
        EXPECT_EQ(LinkRefusalLine(written), "\r\n" + refused + ".");
        EXPECT_FALSE(saved);
        EXPECT_FALSE(ForceDirectories(written + "/sub"));
        EXPECT_EQ(ReadFileBytes(dir.file("out/victim")), "victim");
        EXPECT_FALSE(fs::exists(dir.file("out/none")));
        EXPECT_FALSE(fs::exists(dir.file("out/victim/sub")));
    });
    if (skipped)
        GTEST_SKIP() << "the links of another user are planted only when the tests run as root";
}

// The walk that opens a file judges each link as the rule does, and leads
// where the kernel's own walk would: the real path of the file it opened.
TEST(LinkRule, TheWalkThatOpensJudgesAsTheRuleAndLeadsWhereTheNameDoes)
{
    const bool skipped = ForEachCase([](const TempDir& dir, const TLinkCase& c) {
        const std::string written = dir.file(c.Written);
        const TWalkedFile walked = OpenByOneWalk(written, O_RDWR | O_CREAT, 0600);
        EXPECT_EQ(walked.Refused, WriteThroughLinkRefused(written));
        EXPECT_EQ(walked.Fd >= 0, *c.Refused == '\0') << walked.Errno;
        if (walked.Fd >= 0) {
            EXPECT_EQ(walked.Path, fs::canonical(written).string());
            struct stat opened {};
            ASSERT_EQ(::fstat(walked.Fd, &opened), 0);
            EXPECT_TRUE(StillHolds(walked, opened));
        }
        EXPECT_EQ(ReadFileBytes(dir.file("out/victim")), "victim");
        EXPECT_EQ(fs::exists(dir.file("out/none")), false);
    });
    if (skipped)
        GTEST_SKIP() << "the links of another user are planted only when the tests run as root";
}

// The walk begun in a folder held open is the same walk: it judges each
// link as the walk of the whole path does and leads to the same place, and
// a writer made there writes through or refuses alike.
TEST(LinkRule, TheWalkFromAHeldFolderJudgesAndLeadsAsTheWalkOfThePath)
{
    const bool skipped = ForEachCase([](const TempDir& dir, const TLinkCase& c) {
        const int held = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        const TWritePlace fromHeld(held, dir.path() + "/", c.Written), fromRoot(dir.file(c.Written));
        EXPECT_EQ(fromHeld.Refused(), fromRoot.Refused());
        EXPECT_EQ(fromHeld.FolderFd() >= 0, fromRoot.FolderFd() >= 0);
        EXPECT_EQ(fromHeld.Errno(), fromRoot.Errno());
        EXPECT_EQ(fromHeld.Exists(), fromRoot.Exists());
        if (fromRoot.FolderFd() >= 0)
            EXPECT_EQ(fromHeld.Path(), fromRoot.Path());
        bool saved = false;
        {
            TSafeFileWriter writer(held, dir.path(), c.Written);
            saved = writer.Write("new", 3) && writer.Commit();
        }
        ::close(held);
        EXPECT_EQ(saved, *c.Refused == '\0');
        if (saved)
            EXPECT_EQ(ReadFileBytes(dir.file(c.Written)), "new");
        else
            EXPECT_EQ(ReadFileBytes(dir.file("out/victim")), "victim");
    });
    if (skipped)
        GTEST_SKIP() << "the links of another user are planted only when the tests run as root";
}

// A read's walk follows every link, as the kernel's walk of a name it
// opens does, and tells the link a write would not follow, so that the
// reader makes nothing where it leads; a folder walked to as one is held.
TEST(LinkRule, AReadsWalkLeadsWhereTheNameDoesAndTellsTheLinkAWriteRefuses)
{
    const bool skipped = ForEachCase([](const TempDir& dir, const TLinkCase& c) {
        const std::string read = dir.file(c.Written);
        const TWritePlace place(read, TLinksFollowed::NotPlanted, TLinkUse::Read);
        EXPECT_EQ(place.Refused(), WriteThroughLinkRefused(read));
        if (fs::exists(read)) {
            EXPECT_GE(place.FolderFd(), 0);
            EXPECT_TRUE(place.Exists());
            EXPECT_EQ(place.Path(), fs::canonical(read).string());
        }
        TWritePlace folder(NativeFolderOf(read) + "/.", TLinksFollowed::NotPlanted, TLinkUse::Read);
        std::string path;
        const int held = folder.TakeReachedFolder(path);
        ASSERT_GE(held, 0);
        struct stat heldSt {}, named {};
        EXPECT_EQ(::fstat(held, &heldSt), 0);
        ::close(held);
        ASSERT_EQ(::stat(NativeFolderOf(read).c_str(), &named), 0);
        EXPECT_EQ(heldSt.st_ino, named.st_ino);
        EXPECT_EQ(path, fs::canonical(NativeFolderOf(read)).string());
    });
    if (skipped)
        GTEST_SKIP() << "the links of another user are planted only when the tests run as root";
}

TEST(LinkRule, AQuestionNamesALinkWithWhereItLeads)
{
    TempDir dir;
    WriteFileBytes(dir.file("file"), "x");
    fs::create_symlink("file", dir.file("link"));
    fs::create_symlink("none", dir.file("dangling"));
    EXPECT_EQ(LinkDescription(dir.file("link")), " (a link to \"file\")");
    EXPECT_EQ(LinkDescription(dir.file("dangling")), " (a link to \"none\")");
    EXPECT_EQ(LinkDescription(dir.file("file")), "");
    EXPECT_EQ(LinkDescription(dir.file("missing")), "");
}

TEST(LinkRule, AListingFollowsNoLinkToAFolder)
{
    TempDir dir;
    fs::create_directories(dir.file("sub"));
    WriteFileBytes(dir.file("file"), "x");
    fs::create_directory_symlink("/", dir.file("root"));
    fs::create_directory_symlink(".", dir.file("loop"));
    fs::create_directory_symlink("sub", dir.file("alias"));
    fs::create_symlink("file", dir.file("filelink"));
    fs::create_symlink("none", dir.file("dangling"));
    const struct {
        const char* name;
        bool notFollowed;
    } cases[] = {
        {"root", true},      {"loop", true},      {"alias", true}, {"sub", false},
        {"filelink", false}, {"dangling", false}, {"file", false}, {"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderLinkNotFollowed(dir.file(c.name)), c.notFollowed) << c.name;
}

} // namespace
