// The link over the pipe files of the real vprog tool, and what becomes of
// it when the tool is killed, frozen or refuses to start. Every wait is tied
// to an event: the tool's ready line, its exit, or the link's own polls
// (the stop request is asked at each of them, which is where the test acts).
#include "engine/Engine.h"
#include "engine/EnginePipes.h"
#include "engine/Global.h"
#include "engine/uAsmMnemonics.h"
#include "engine/uExecuteLock.h"
#include "engine/uHost.h"
#include "platform/Files.h"
#include "platform/Users.h"
#include "vprog/VprogServer.h"

#include "OtherProgram.h"
#include "ProgramStateGuard.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "VprogTool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using otherprogram::TOtherProgram;
using vprogtool::HangCeilingMs;
using vprogtool::TVprogTool;

class LinkVprogTest : public ::testing::Test {
protected:
    void SetUp() override { SetUsbTransport(std::make_unique<TEnginePipes>(folder())); }
    std::string folder() const { return dir.path() + "/pipes"; }
    // A tool serving the pipe folder, ready to be opened.
    std::unique_ptr<TVprogTool> StartTool()
    {
        auto tool = std::make_unique<TVprogTool>(std::vector<std::string>{folder()});
        const std::string line = tool->ReadyLine();
        EXPECT_EQ(line, "vprog: serving " + folder() + " with a 24C02 in the socket\n");
        return tool;
    }

    // The pipe folder made one that all users may write (sticky), in a
    // folder they may enter.
    void MakeSharedFolder()
    {
        ASSERT_EQ(mkdir(folder().c_str(), 01777), 0);
        ASSERT_EQ(chmod(folder().c_str(), 01777), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    }
    // What a tool that must not start says. A tool that serves is stopped,
    // so that the test fails, not hangs.
    static std::string RefusalOfTool(const std::vector<std::string>& args)
    {
        TVprogTool tool(args);
        if (const std::string ready = tool.ReadyLine(); !ready.empty()) {
            ADD_FAILURE() << ready;
            tool.Stop();
            return {};
        }
        EXPECT_NE(tool.ExitStatus(), 0);
        return tool.Errors();
    }

    testsupport::TProgramStateGuard state;
    testsupport::TempDir dir;
};

TEST_F(LinkVprogTest, ToolSaysOnceWhenItIsReady)
{
    auto tool = StartTool();
    ASSERT_TRUE(OpenDevice());
    uint8_t status = 0xFF;
    EXPECT_TRUE(ReadDeviceStatus(status));
    CloseDevice();
}

TEST_F(LinkVprogTest, ASecondToolOnTheSameFolderRefusesToStart)
{
    auto first = StartTool();
    TVprogTool second({folder()});
    EXPECT_EQ(second.ReadyLine(), "");
    EXPECT_NE(second.ExitStatus(), 0);
    EXPECT_NE(second.Errors().find("another vprog serves " + folder()), std::string::npos);
    // The first one still serves.
    ASSERT_TRUE(OpenDevice());
    uint8_t status = 0xFF;
    EXPECT_TRUE(ReadDeviceStatus(status));
}

// The user's own link at the name of the tool's lock file is followed, as
// anywhere: the lock is kept where it leads.
TEST_F(LinkVprogTest, TheUsersOwnLinkAsTheLockFileIsFollowed)
{
    ASSERT_EQ(mkdir(folder().c_str(), 0700), 0);
    const std::string target = dir.file("made-through-the-link");
    ASSERT_EQ(symlink(target.c_str(), (folder() + "/" + ServerLockFileName).c_str()), 0);
    auto tool = StartTool();
    EXPECT_TRUE(OpenDevice()) << UsbOpenError();
    EXPECT_TRUE(NameTaken(target));
}

struct TPlantedCase {
    const char* Name;
    // The pipe folder is one of the other user's own (else one of the
    // user's that all users share).
    bool HisFolder;
    // His link is at the lock file's name, leading to a name missing in a
    // folder only the user may write (else at the chip image's, leading to
    // a file of the user's).
    bool AtTheLock;
};

const TPlantedCase PlantedCases[] = {
    {"lock_in_his_folder", true, true},
    {"image_in_his_folder", true, false},
    {"lock_in_a_shared_folder", false, true},
    {"image_in_a_shared_folder", false, false},
};

void PrintTo(const TPlantedCase& c, std::ostream* os) { *os << c.Name; }

class LinkVprogPlanted : public LinkVprogTest, public ::testing::WithParamInterface<TPlantedCase> {};

// A pipe folder another user can put names in, where he has put a link at
// a name the tool opens for writing: the tool does not serve the folder,
// says so naming it and its owner, and neither makes a file where his link
// leads nor touches the user's file there.
TEST_P(LinkVprogPlanted, TheFolderIsNotServed)
{
    const TPlantedCase& c = GetParam();
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    if (c.HisFolder && !testsupport::FolderOfAnotherUser(folder()))
        GTEST_SKIP() << "another user's folders are made only when the tests run as root";
    if (!c.HisFolder)
        MakeSharedFolder();
    ASSERT_EQ(mkdir(dir.file("private").c_str(), 0700), 0);
    const std::string target = c.AtTheLock ? dir.file("private/made-through-the-link") : dir.file("own.bin");
    const std::string bytes = testsupport::RandomBytes(256, 7);
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    if (!c.AtTheLock) {
        testsupport::WriteFileBytes(target, bytes);
        ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), longAgo, 0), 0);
    }
    const std::string link = folder() + "/" + (c.AtTheLock ? ServerLockFileName : "24C02.bin");
    if (!testsupport::LinkAsAnotherUser(target, link))
        GTEST_SKIP() << "another user's links are planted only when the tests run as root";
    const std::string owner = c.HisFolder ? "it belongs to " + UserText(testsupport::AnotherUser) +
                                                ", who may put anything in it"
                                          : "it belongs to " + UserText(geteuid()) +
                                                " and other users may write it too (mode 1777)";
    const std::string errors = RefusalOfTool({folder()});
    EXPECT_NE(errors.find("vprog: " + folder() + " is not served: " + owner + "\n"), std::string::npos) << errors;
    EXPECT_FALSE(OpenDevice());
    if (c.AtTheLock) {
        EXPECT_FALSE(NameTaken(target)) << "the tool made a file through another user's link";
        return;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(target), bytes);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, longAgo[1].tv_sec) << "the user's file was written";
    EXPECT_EQ(st.st_mtim.tv_nsec, 0) << "the user's file was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkVprogPlanted, ::testing::ValuesIn(PlantedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A socket file that names an image in another user's folder, where he has
// put at its name a link to a file of the user's: the tool does not start,
// names the image, the link and whose it is, and the user's file is
// neither written nor locked.
TEST_F(LinkVprogTest, AnotherUsersLinkAsTheChipImageInHisFolderRefusesToStart)
{
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string his = dir.file("his"), image = his + "/24C02.bin", own = dir.file("own.bin");
    const std::string bytes = testsupport::RandomBytes(256, 8);
    testsupport::WriteFileBytes(own, bytes);
    if (!testsupport::FolderOfAnotherUser(his) || !testsupport::LinkAsAnotherUser(own, image))
        GTEST_SKIP() << "another user's folders are made only when the tests run as root";
    std::ofstream(dir.file("socket.ini")) << "[Socket]\nChip=24C02\nImage=" << image << "\n";
    const std::string errors = RefusalOfTool({folder(), dir.file("socket.ini")});
    EXPECT_NE(errors.find("The chip image " + image + " cannot be used: \"" + image + "\" is a link to \"" + own +
                          "\" that " + UserText(testsupport::AnotherUser) + " made"),
              std::string::npos)
        << errors;
    EXPECT_EQ(testsupport::ReadFileBytes(own), bytes);
    EXPECT_FALSE(OpenDevice());
}

TEST_F(LinkVprogTest, AnUnknownChipRefusesToStart)
{
    std::ofstream(dir.file("socket.ini")) << "[Socket]\nChip=27X999\n";
    TVprogTool tool({folder(), dir.file("socket.ini")});
    EXPECT_EQ(tool.ReadyLine(), "");
    EXPECT_EQ(tool.ExitStatus(), 2);
    EXPECT_NE(tool.Errors().find("27X999"), std::string::npos);
    EXPECT_FALSE(OpenDevice());
}

TEST_F(LinkVprogTest, NotPresentSaysWhatWasMissing)
{
    EXPECT_FALSE(OpenDevice());
    EXPECT_EQ(UsbOpenError(), "There is no pipe folder " + folder() + ".");
    ASSERT_EQ(mkdir(folder().c_str(), 0700), 0);
    EXPECT_FALSE(OpenDevice());
    EXPECT_EQ(UsbOpenError(), "There is no pipe file " + folder() + "/01.");
    for (const char* name : {"/00", "/01", "/02"})
        ASSERT_EQ(mkfifo((folder() + name).c_str(), 0600), 0);
    EXPECT_FALSE(OpenDevice());
    EXPECT_EQ(UsbOpenError(), "Nobody serves the pipe files in " + folder() + ".");
    auto tool = StartTool();
    EXPECT_TRUE(OpenDevice());
    EXPECT_EQ(UsbOpenError(), "");
}

// Two programs on one tool: the one that opened the link first holds the
// programmer until it closes the link; the other is told so, sends nothing
// that could mix with the first one's exchange, and goes on once it is
// free.
TEST_F(LinkVprogTest, ASecondProgramIsToldTheProgrammerIsInUseUntilTheFirstLetsGo)
{
    auto tool = StartTool();
    {
        TOtherProgram first(folder());
        ASSERT_TRUE(first.Holds());
        EXPECT_FALSE(OpenDevice());
        EXPECT_TRUE(UsbInUse());
        EXPECT_EQ(UsbOpenError(), UsbInUseText);
        EXPECT_EQ(LinkNotOpenText(), UsbInUseText);
        EXPECT_EQ(UsbOutHandle, -1);
        EXPECT_EQ(UsbControlHandle, -1);
        EXPECT_TRUE(first.LetGo()) << "the first program's replies stayed its own";
    }
    ASSERT_TRUE(OpenDevice());
    EXPECT_FALSE(UsbInUse());
    uint8_t status = 0xFF;
    EXPECT_TRUE(ReadDeviceStatus(status));
    // Held across a reopen, as the steps of one operation reopen the link.
    ASSERT_TRUE(OpenDevice());
    {
        TOtherProgram second(folder());
        EXPECT_FALSE(second.Holds());
    }
    EXPECT_TRUE(ReadDeviceStatus(status));
    CloseDevice();
    TOtherProgram third(folder());
    EXPECT_TRUE(third.Holds()) << "let go when the link closed";
    EXPECT_TRUE(third.LetGo());
}

// A pipe folder that can be searched but not listed (mode 0311), its FIFOs
// open to the programs: the second program is still refused while the
// first holds the programmer, and served once it lets go. The programs run
// as a user whom permissions bind (the tests may run as root, who reads
// any folder); the child's exit code names what went wrong.
TEST_F(LinkVprogTest, AFolderThatCannotBeListedStillKeepsASecondProgramOut)
{
    auto tool = StartTool();
    for (const char* name : {"/00", "/01", "/02"})
        ASSERT_EQ(chmod((folder() + name).c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(folder().c_str(), 0311), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        TEnginePipes first(folder());
        if (!first.Claim())
            _exit(1);
        const int commands = first.Open("01");
        if (commands < 0)
            _exit(2);
        {
            TOtherProgram second(folder());
            if (second.Holds())
                _exit(3);
        }
        first.Close(commands);
        first.Release();
        TOtherProgram third(folder());
        _exit(third.Holds() && third.LetGo() ? 0 : 4);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(folder().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    const char* const what[] = {"",
                                "the first program could not take the programmer",
                                "the first program could not open the command pipe",
                                "the second program was not refused",
                                "the programmer was not free once the first let go"};
    const int code = WEXITSTATUS(status);
    EXPECT_EQ(code, 0) << (code >= 1 && code <= 4 ? what[code] : "the user could not be taken on");
}

// The programmer goes away while the link waits for its reply: the read
// fails at the next poll instead of waiting out the time-out.
TEST_F(LinkVprogTest, ToolKilledDuringAReadIsALostLink)
{
    auto tool = StartTool();
    ASSERT_TRUE(OpenDevice());
    UsbTimeOut = 1000000; // a quarter of an hour of polls
    int polls = 0;
    UsbStopWaiting = [&] {
        if (++polls == 1)
            tool->Kill();
        return false;
    };
    uint8_t b = 0;
    EXPECT_EQ(DeviceReadByte(b), -1);
    EXPECT_EQ(polls, 1) << "reported at the first poll after the tool went";
}

// A frozen programmer is a slow one: its reply times out, and a stop request
// ends the wait at once.
TEST_F(LinkVprogTest, ToolFrozenDuringAReadTimesOutOrIsCancelled)
{
    auto tool = StartTool();
    ASSERT_TRUE(OpenDevice());
    tool->Freeze();
    UsbTimeOut = 20;
    uint8_t b = 0;
    EXPECT_EQ(DeviceReadByte(b), 1);

    UsbTimeOut = 1000000;
    int polls = 0;
    bool cancelled = false;
    UsbStopWaiting = [&] {
        cancelled = ++polls == 3; // the user confirmed Cancel meanwhile
        return cancelled;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DeviceReadByte(b), 1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(polls, 3) << "the wait ends at the poll that sees the request";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(HangCeilingMs));

    // Killed while frozen: the link is lost, not slow.
    UsbStopWaiting = nullptr;
    tool->Kill();
    EXPECT_EQ(DeviceReadByte(b), -1);
}

// The host machine's block: gathered while the tool runs, sent after it
// was killed. The send fails and the run stops with the lost-link message.
TEST_F(LinkVprogTest, ToolKilledDuringABlockWriteStopsTheRunWithTheMessage)
{
    auto tool = StartTool();
    ASSERT_TRUE(OpenDevice());
    THost host;
    const uint32_t code[] = {opBBLK, 0, opEBLK, 0, opRETT, 0};
    std::copy(std::begin(code), std::end(code), host.Code.begin());
    host.CodeLength = 6;
    EXPECT_EQ(host.Step(), THost::StepContinue);
    for (uint8_t b : {0xA0, 0x00, 0x80, 0x12, 0x34})
        ASSERT_TRUE(DeviceWriteByte(b));
    tool->Kill();
    EXPECT_EQ(host.Step(), THost::StepFault);
    EXPECT_EQ(host.RunError, UsbLinkLostText);
    EXPECT_FALSE(UsbBlockMode());
}

// Frozen during a block write: the block goes into the pipe, the reply
// never comes, and Cancel ends the wait for it.
TEST_F(LinkVprogTest, ToolFrozenDuringABlockWriteIsCancelled)
{
    auto tool = StartTool();
    ASSERT_TRUE(OpenDevice());
    BeginBlock();
    for (uint8_t b : {0xA0, 0x00, 0x80})
        ASSERT_TRUE(DeviceWriteByte(b));
    tool->Freeze();
    EXPECT_TRUE(EndBlock()) << "the pipe takes the block";
    UsbTimeOut = 1000000;
    int polls = 0;
    UsbStopWaiting = [&] { return ++polls == 2; };
    uint8_t b = 0;
    EXPECT_EQ(DeviceReadByte(b), 1);
    EXPECT_EQ(polls, 2);
    tool->Thaw();
}

// Frozen with commands half sent, then switched off and closed as a run
// does after Cancel or a time-out: when the tool runs again it takes the
// control bytes and the commands in the order they were written, so the
// supply-off command is read as such. After a stop request no write waits
// for the frozen tool (its waits here are as long as the hang ceiling).
TEST_F(LinkVprogTest, FrozenToolTakesControlBytesAndCommandsInTheirOrder)
{
    const struct {
        const char* Name;
        std::vector<uint8_t> HalfSent;
        bool StopRequested;
    } cases[] = {
        {"nothing half sent, Cancel", {}, true},
        {"a procedure start without its address, Cancel", {9, 0}, true},
        {"a procedure start without its address, time-out", {9, 0}, false},
        {"a command without its argument, Cancel", {2}, true},
        {"a command without its argument, time-out", {2}, false},
        {"a name being stored, Cancel", {9, 3, 'A', 'B'}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A waiting write runs to its time-out against a frozen tool: the
        // ceiling where a stop should end it, a moment where only the order
        // is at stake.
        SetUsbTransport(std::make_unique<TEnginePipes>(folder(), c.StopRequested ? HangCeilingMs : 1));
        auto tool = StartTool();
        UsbTimeOut = HangCeilingMs;
        ASSERT_TRUE(OpenDevice());
        ASSERT_TRUE(DevicePowerOn());
        uint8_t status = 0;
        ASSERT_TRUE(ReadDeviceStatus(status));
        ASSERT_NE(status, 0) << "the supply is on";

        tool->Freeze();
        for (uint8_t b : c.HalfSent)
            ASSERT_TRUE(DeviceWriteByte(b));
        if (c.StopRequested)
            UsbStopWaiting = [] { return true; };
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(OpenDevice());
        EXPECT_TRUE(DevicePowerOff());
        CloseDevice();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(HangCeilingMs))
            << "a write waited out its time-out after the stop";
        UsbStopWaiting = nullptr;

        tool->Thaw();
        ASSERT_TRUE(OpenDevice());
        EXPECT_TRUE(ReadDeviceStatus(status));
        EXPECT_EQ(status, 0) << "the supply went off";
        CloseDevice();
    }
}

} // namespace

namespace {

// A tool slow to apply what it reads, as on a loaded machine, and a link
// whose waits for it run out at once: commands and control bytes pile up
// in the FIFOs, and the tool still applies them in the order they were
// written, so the supply-off after a half-sent command is read as such.
TEST_F(LinkVprogTest, SlowToolTakesControlBytesAndCommandsInTheirOrder)
{
    const std::vector<uint8_t> halfSent[] = {{}, {9, 0}, {2}, {9, 3, 'A', 'B'}};
    for (const std::vector<uint8_t>& half : halfSent) {
        SCOPED_TRACE(half.size());
        TVprogTool tool({folder()}, {{"TARKU_VPROG_APPLY_DELAY_MS", "30"}});
        ASSERT_NE(tool.ReadyLine(), "");
        SetUsbTransport(std::make_unique<TEnginePipes>(folder(), 1));
        UsbTimeOut = HangCeilingMs;
        ASSERT_TRUE(OpenDevice());
        ASSERT_TRUE(DevicePowerOn());
        uint8_t status = 0;
        ASSERT_TRUE(ReadDeviceStatus(status));
        ASSERT_NE(status, 0) << "the supply is on";

        for (uint8_t b : half)
            ASSERT_TRUE(DeviceWriteByte(b));
        ASSERT_TRUE(OpenDevice());
        ASSERT_TRUE(DevicePowerOff());
        ASSERT_TRUE(OpenDevice());
        EXPECT_TRUE(ReadDeviceStatus(status));
        EXPECT_EQ(status, 0) << "the supply went off";
        CloseDevice();
    }
}

} // namespace
