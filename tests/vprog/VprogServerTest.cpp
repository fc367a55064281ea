// The server's own files in the folder it serves: the FIFOs are made, given
// the mode of those they replace and opened in the folder its walk holds,
// never by their names again, so a name given to another file meanwhile
// (a link, a file of the user's, another user's FIFO) gets nothing.
#include "vprog/VprogServer.h"

#include "platform/Files.h"
#include "platform/Users.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Serves `folder` until the server is ready and stops at once; what it
// returned and said on stderr.
int ServeOnce(const std::string& folder, std::string& said)
{
    TVirtualProgrammer programmer;
    volatile sig_atomic_t stop = 0;
    testing::internal::CaptureStderr();
    const int status = ServeVirtualProgrammer(programmer, folder, &stop, [&] { stop = 1; });
    said = testing::internal::GetCapturedStderr();
    return status;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class ServerFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        // The FIFO the server replaces, with a mode the umask would cut.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(::chmod(fifo.c_str(), 0666), 0);
        testsupport::WriteFileBytes(victim, "the user's file");
        ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    }
    void TearDown() override { ServerStepForTest = nullptr; }

    testsupport::TempDir dir;
    const std::string folder = dir.file("pipes");
    const std::string fifo = folder + "/00";
    const std::string victim = dir.file("victim");
};

TEST_F(ServerFolder, TheFifosMadeAfreshKeepTheModeOfThoseTheyReplace)
{
    const mode_t previous = ::umask(077);
    std::string said;
    const int status = ServeOnce(folder, said);
    ::umask(previous);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(ModeOf(fifo), 0666u);
    EXPECT_EQ(ModeOf(folder + "/01"), 0600u);
}

// A folder named from the current folder by "." or "..", which no walk to
// an entry of a folder reaches, is served all the same.
TEST_F(ServerFolder, AFolderNamedByDotsIsServed)
{
    const std::string sub = folder + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    for (const auto& [from, name] : {std::pair{folder, "."}, std::pair{sub, ".."}}) {
        ::unlink((folder + "/01").c_str());
        ASSERT_EQ(::chdir(from.c_str()), 0);
        std::string said;
        const int status = ServeOnce(name, said);
        ASSERT_EQ(::chdir(previous), 0);
        EXPECT_EQ(status, 0) << name << ": " << said;
        struct stat st {};
        EXPECT_TRUE(::lstat((folder + "/01").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << name;
    }
}

struct TSwapCase {
    const char* Name;
    // Gives the name of the FIFO just made to another file; the file whose
    // mode must stay 0600, or empty when the case cannot be made here.
    std::string (*Swap)(const std::string& fifo, const std::string& victim);
    const char* Said;
};

const TSwapCase SwapCases[] = {
    {"a_link_to_a_file_of_the_user",
     [](const std::string& fifo, const std::string& victim) {
         ::unlink(fifo.c_str());
         return ::symlink(victim.c_str(), fifo.c_str()) == 0 ? victim : std::string();
     },
     "a link took its place as it was made"},
    {"a_second_name_of_a_file_of_the_user",
     [](const std::string& fifo, const std::string& victim) {
         ::unlink(fifo.c_str());
         return ::link(victim.c_str(), fifo.c_str()) == 0 ? victim : std::string();
     },
     "another file took its place as it was made"},
    {"a_fifo_of_another_user",
     [](const std::string& fifo, const std::string&) {
         const passwd* nobody = ::getpwnam("nobody");
         ::unlink(fifo.c_str());
         if (::geteuid() != 0 || !nobody || ::mkfifo(fifo.c_str(), 0600) != 0 ||
             ::chown(fifo.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
             return std::string();
         return fifo;
     },
     "another file took its place as it was made"},
};

const TSwapCase* swapping = nullptr;
std::string swapVictim, keptMode;

class FifoSwapped : public ServerFolder, public ::testing::WithParamInterface<TSwapCase> {};

// The name of the FIFO "00" is given to another file between the FIFO's
// making and the setting of its mode: the server does not start, says which
// FIFO and why, and the other file keeps its mode.
TEST_P(FifoSwapped, AsItIsMadeGetsNoModeSetThroughItsName)
{
    swapping = &GetParam();
    swapVictim = victim;
    keptMode.clear();
    ServerStepForTest = [](const std::string& path) {
        if (path.size() > 3 && path.compare(path.size() - 3, 3, "/00") == 0)
            keptMode = swapping->Swap(path, swapVictim);
    };
    std::string said;
    const int status = ServeOnce(folder, said);
    ServerStepForTest = nullptr;
    if (keptMode.empty())
        GTEST_SKIP() << "another user's FIFO is made only when the tests run as root";
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("vprog: cannot create " + fifo + ": " + GetParam().Said), std::string::npos) << said;
    EXPECT_EQ(ModeOf(keptMode), 0600u) << "the mode was set through the name";
    EXPECT_EQ(testsupport::ReadFileBytes(victim), "the user's file");
}

INSTANTIATE_TEST_SUITE_P(Cases, FifoSwapped, ::testing::ValuesIn(SwapCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The folder is moved away once the server's walk holds it, and another
// put at its name: the lock would be taken in the one and the FIFOs made in
// the other, so the server does not start, and makes no FIFO in either.
TEST_F(ServerFolder, AFolderMovedAsItIsOpenedIsNotServed)
{
    static std::string moved;
    moved = dir.file("moved");
    ServerStepForTest = [](const std::string& path) {
        if (path.size() > 6 && path.compare(path.size() - 6, 6, "/pipes") == 0) {
            ::rename(path.c_str(), moved.c_str());
            ::mkdir(path.c_str(), 0700);
        }
    };
    std::string said;
    const int status = ServeOnce(folder, said);
    ServerStepForTest = nullptr;
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("vprog: " + folder + " was moved while it was opened"), std::string::npos) << said;
    EXPECT_EQ(ModeOf(moved + "/01"), 0u) << "a FIFO was made in the folder moved away";
    EXPECT_EQ(ModeOf(folder + "/01"), 0u) << "a FIFO was made in the folder put in its place";
}

// The folder is moved away as its first FIFO is made, and its name given
// to a link to another folder of the user's that holds FIFOs of its own
// (with another mode): every FIFO is looked at, removed, made, checked and
// given its mode in the folder held, which is served; the other folder is
// left as it was.
TEST_F(ServerFolder, AFolderMovedAndLinkedElsewhereAtTheFirstFifoIsServedWhereHeld)
{
    // FIFOs of a server before, which the new ones replace: "00" new.
    ASSERT_EQ(::unlink(fifo.c_str()), 0);
    for (const char* name : {"/01", "/02"})
        ASSERT_EQ(::mkfifo((folder + name).c_str(), 0600), 0);
    static std::string moved, other;
    moved = dir.file("moved");
    other = dir.file("other");
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    struct stat before[2] {};
    for (int i = 0; i < 2; ++i) {
        const std::string name = other + (i == 0 ? "/01" : "/02");
        ASSERT_EQ(::mkfifo(name.c_str(), 0640), 0);
        ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
        ASSERT_EQ(::lstat(name.c_str(), &before[i]), 0);
    }
    ServerStepForTest = [](const std::string& path) {
        if (path.size() > 3 && path.compare(path.size() - 3, 3, "/00") == 0) {
            const std::string served = path.substr(0, path.size() - 3);
            ::rename(served.c_str(), moved.c_str());
            ::symlink(other.c_str(), served.c_str());
        }
    };
    std::string said;
    const int status = ServeOnce(folder, said);
    ServerStepForTest = nullptr;
    EXPECT_EQ(status, 0) << said;
    for (const char* name : {"/00", "/01", "/02"}) {
        struct stat st {};
        EXPECT_TRUE(::lstat((moved + name).c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << name;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(ListFolder(other, true, true), (std::vector<std::string>{"01", "02"}));
    for (int i = 0; i < 2; ++i) {
        struct stat now {};
        ASSERT_EQ(::lstat((other + (i == 0 ? "/01" : "/02")).c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, before[i].st_ino) << "a FIFO of the other folder was replaced";
        EXPECT_EQ(now.st_mode, before[i].st_mode) << "a FIFO of the other folder was given a mode";
    }
}

struct TFolderCase {
    const char* Name;
    // Makes the folder to serve in `dir` (open to other users): the path
    // to serve, or empty where the case cannot be made here.
    std::string (*Make)(const std::string& dir);
    // Whether the path is a link to the user's folder RealFolder (else the
    // folder itself).
    bool Linked;
    // Empty for a folder that is served; else what follows "vprog: PATH is
    // not served: ", "{N}" standing for the other user, "{U}" for the user
    // running, "{P}" for the path, "{R}" for the folder it leads to and
    // "{D}" for the folder the case is made in.
    const char* Said;
};

// The folder `name` in `dir` with `mode`; empty when it cannot be made.
std::string FolderWithMode(const std::string& dir, const char* name, mode_t mode)
{
    const std::string path = dir + "/" + name;
    return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0 ? path : std::string();
}

std::string RealFolder(const std::string& dir) { return dir + "/real"; }

const TFolderCase FolderCases[] = {
    {"the_users_own", [](const std::string& dir) { return FolderWithMode(dir, "pipes", 0700); }, false, ""},
    {"the_users_own_through_his_own_link",
     [](const std::string& dir) {
         const std::string path = dir + "/pipes";
         const bool made = !FolderWithMode(dir, "real", 0700).empty() && ::symlink("real", path.c_str()) == 0;
         return made ? path : std::string();
     },
     true, ""},
    {"another_users",
     [](const std::string& dir) {
         return testsupport::FolderOfAnotherUser(dir + "/pipes") ? dir + "/pipes" : std::string();
     },
     false, "it belongs to {N}, who may put anything in it"},
    {"one_all_users_may_write", [](const std::string& dir) { return FolderWithMode(dir, "pipes", 0777); }, false,
     "it belongs to {U} and other users may write it too (mode 0777)"},
    {"one_its_group_may_write", [](const std::string& dir) { return FolderWithMode(dir, "pipes", 0770); }, false,
     "it belongs to {U} and other users may write it too (mode 0770)"},
    {"one_all_users_share", [](const std::string& dir) { return FolderWithMode(dir, "pipes", 01777); }, false,
     "it belongs to {U} and other users may write it too (mode 1777)"},
    // His link in a folder of his own, which only he may write.
    {"the_users_own_through_another_users_link",
     [](const std::string& dir) {
         const std::string his = dir + "/his", path = his + "/pipes";
         const bool made = !FolderWithMode(dir, "real", 0700).empty() && testsupport::FolderOfAnotherUser(his) &&
                           testsupport::LinkAsAnotherUser(RealFolder(dir), path);
         return made ? path : std::string();
     },
     true, "\"{P}\" is a link to \"{R}\" that {N} made: nothing is written through another user's link"},
    // A folder to make, named through his link to a folder of the user's.
    {"made_through_another_users_link",
     [](const std::string& dir) {
         const std::string his = dir + "/his";
         const bool made = !FolderWithMode(dir, "real", 0700).empty() && testsupport::FolderOfAnotherUser(his) &&
                           testsupport::LinkAsAnotherUser(RealFolder(dir), his + "/link");
         return made ? his + "/link/pipes" : std::string();
     },
     true,
     "\"{D}/his/link\" is a link to \"{R}\" that {N} made: nothing is written through another user's link"},
};

void PrintTo(const TFolderCase& c, std::ostream* os) { *os << c.Name; }

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ServedFolder : public ::testing::TestWithParam<TFolderCase> {};

// A folder is served only when nobody but the user or root can put a name
// in it, and only when no other user's link leads there: he could put
// links at the names the server makes and opens. One that is not is
// refused, naming it and its owner or the link, and nothing is made in it.
TEST_P(ServedFolder, OnlyWhenNoOtherUserCanPutANameInIt)
{
    const TFolderCase& c = GetParam();
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string path = c.Make(dir.path());
    if (path.empty())
        GTEST_SKIP() << "another user's files are made only when the tests run as root";
    const std::string real = c.Linked ? RealFolder(dir.path()) : path;
    const std::vector<std::string> before = ListFolder(real, true, true);
    std::string said;
    const int status = ServeOnce(path, said);
    if (*c.Said == '\0') {
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(ListFolder(real, true, true), (std::vector<std::string>{"00", "01", "02", ServerLockFileName}));
        return;
    }
    std::string expected = Replaced(c.Said, "{N}", UserText(testsupport::AnotherUser));
    expected = Replaced(Replaced(Replaced(expected, "{U}", UserText(::geteuid())), "{P}", path), "{R}", real);
    expected = Replaced(expected, "{D}", dir.path());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "vprog: " + path + " is not served: " + expected + "\n");
    EXPECT_EQ(ListFolder(real, true, true), before) << "a file was made in the folder";
}

// The user's own link at the lock file's name, in his own folder, that
// leads on through another user's link: the lock is not made where that
// link leads, and the folder is not served.
TEST(ServedFolderLock, IsNotReachedThroughAnotherUsersLink)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.file("pipes"), real = dir.file("real"), his = dir.file("his");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(::symlink((his + "/link/vprog.lock").c_str(), (folder + "/" + ServerLockFileName).c_str()), 0);
    if (!testsupport::FolderOfAnotherUser(his) || !testsupport::LinkAsAnotherUser(real, his + "/link"))
        GTEST_SKIP() << "another user's files are made only when the tests run as root";
    std::string said;
    EXPECT_EQ(ServeOnce(folder, said), 1);
    EXPECT_EQ(said, "vprog: the lock file is not opened: \"" + his + "/link\" is a link to \"" + real + "\" that " +
                        UserText(testsupport::AnotherUser) + " made: nothing is written through another user's link\n");
    EXPECT_EQ(ListFolder(real, true, true), std::vector<std::string>{}) << "a lock was made through his link";
    EXPECT_EQ(ListFolder(folder, true, true), std::vector<std::string>{ServerLockFileName}) << "FIFOs were made";
}

INSTANTIATE_TEST_SUITE_P(Cases, ServedFolder, ::testing::ValuesIn(FolderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
