// The server's own files in the folder it serves: the FIFOs are made, given
// the mode of those they replace and opened in the folder its walk holds,
// never by their names again, so a name given to another file meanwhile
// (a link, a file of the user's, another user's FIFO) gets nothing.
#include "vprog/VprogServer.h"

#include "platform/Files.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>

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

} // namespace
