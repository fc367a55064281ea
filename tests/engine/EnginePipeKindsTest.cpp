// The pipe folder setting may name a folder whose "00", "01" and "02" are
// not pipes (a mistyped setting, a folder of the user's files): the link
// opens only FIFOs and device files, and refuses anything else with a
// message that names the file and says what it is, without writing a byte
// into it or reading one from it. Every pipe file that is no pipe is named,
// whatever kept the link from opening first. Pipes are opened only in a
// folder that nobody but the user or root can put a name in, and reached
// through no other user's link: his link may lead to any device.
#include "engine/Engine.h"
#include "engine/EnginePipes.h"
#include "platform/Users.h"

#include "FolderContents.h"
#include "ProgramStateGuard.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

enum class TKind {
    RegularWithText,
    EmptyRegular,
    Folder,
    LinkToRegular,
    Fifo,
    CharDevice,
    // Another user's links to a device in a pipe folder all users share.
    OtherUsersLinkToCharDevice,
    // "00" a regular file, "01" and "02" FIFOs that nobody serves.
    RegularRepliesUnservedPipes,
    // Another user's links to a device in a pipe folder of his own.
    HisFolderOfLinksToCharDevice,
    // FIFOs, held by a reader, in a pipe folder of another user's.
    HisFolderOfFifos,
    // FIFOs, held by a reader, in a pipe folder of the user's that all
    // users may write.
    FolderAllMayWriteOfFifos,
    // The pipe folder another user's link (in a folder of his) to a folder
    // of the user's with FIFOs, held by a reader.
    HisLinkToAFolderOfFifos,
    // The user's links to FIFOs, held by a reader, that lead on through
    // another user's link (in a folder of his) to a folder of the user's.
    OwnLinksThroughHisLinkToFifos,
};

struct TKindCase {
    const char* Name;
    TKind Kind;
    // Empty for a kind the link opens; else the refusal, "{P}" standing for
    // the pipe folder, "{D}" for the device, "{R}" for the folder a link
    // leads to, "{H}" for the other user's link, "{U}" for the user running
    // and "{N}" for the other user.
    std::string Said;
};

// The refusal that names each of the three pipe files as `kind`.
std::string NoneIsAPipe(const std::string& kind)
{
    std::string said;
    for (const char* name : {"01", "00", "02"})
        said += std::string(said.empty() ? "" : "\n") + "The pipe file {P}/" + name + " is " + kind + ", not a pipe.";
    return said;
}

const TKindCase Cases[] = {
    {"regular_file_with_text", TKind::RegularWithText, NoneIsAPipe("a regular file")},
    {"empty_regular_file", TKind::EmptyRegular, NoneIsAPipe("a regular file")},
    {"folder", TKind::Folder, NoneIsAPipe("a folder")},
    {"link_to_a_regular_file", TKind::LinkToRegular, NoneIsAPipe("a regular file")},
    {"fifo", TKind::Fifo, ""},
    {"character_device", TKind::CharDevice, ""},
    {"another_users_link_to_a_device_in_a_shared_folder", TKind::OtherUsersLinkToCharDevice,
     "The pipe folder {P} is not used: it belongs to {U} and other users may write it too (mode 1777)."},
    {"regular_replies_and_pipes_nobody_serves", TKind::RegularRepliesUnservedPipes,
     "Nobody serves the pipe files in {P}.\nThe pipe file {P}/00 is a regular file, not a pipe."},
    {"another_users_links_to_a_device_in_his_folder", TKind::HisFolderOfLinksToCharDevice,
     "The pipe folder {P} is not used: it belongs to {N}, who may put anything in it."},
    {"fifos_in_another_users_folder", TKind::HisFolderOfFifos,
     "The pipe folder {P} is not used: it belongs to {N}, who may put anything in it."},
    {"fifos_in_a_folder_all_users_may_write", TKind::FolderAllMayWriteOfFifos,
     "The pipe folder {P} is not used: it belongs to {U} and other users may write it too (mode 0777)."},
    {"another_users_link_to_a_folder_of_fifos", TKind::HisLinkToAFolderOfFifos,
     "The pipe folder {P} is not opened: \"{P}\" is a link to \"{R}\" that {N} made: nothing is written through "
     "another user's link."},
    {"the_users_links_through_another_users_link_to_fifos", TKind::OwnLinksThroughHisLinkToFifos,
     "The pipe file {P}/01 is not opened: \"{H}\" is a link to \"{R}\" that {N} made: nothing is written through "
     "another user's link.\nThe pipe file {P}/00 is not opened: \"{H}\" is a link to \"{R}\" that {N} made: nothing "
     "is written through another user's link.\nThe pipe file {P}/02 is not opened: \"{H}\" is a link to \"{R}\" that "
     "{N} made: nothing is written through another user's link."},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void PrintTo(const TKindCase& c, std::ostream* os) { *os << c.Name; }

// The pipe folder with the three names made of one kind, and what a
// server would hold open of it.
class TPipeFolder {
    testsupport::TempDir dir_;

public:
    explicit TPipeFolder(TKind kind)
        : Path(kind == TKind::HisLinkToAFolderOfFifos ? dir_.path() + "/his/pipes" : dir_.path() + "/pipes"),
          Real(kind == TKind::HisLinkToAFolderOfFifos || kind == TKind::OwnLinksThroughHisLinkToFifos
                   ? dir_.path() + "/real"
                   : Path),
          His(dir_.path() + "/his/link")
    {
        const bool his = kind == TKind::HisFolderOfLinksToCharDevice || kind == TKind::HisFolderOfFifos ||
                         kind == TKind::HisLinkToAFolderOfFifos || kind == TKind::OwnLinksThroughHisLinkToFifos;
        if (his || kind == TKind::OtherUsersLinkToCharDevice)
            chmod(dir_.path().c_str(), 0755);
        if (kind == TKind::HisFolderOfLinksToCharDevice || kind == TKind::HisFolderOfFifos)
            OtherUser = testsupport::FolderOfAnotherUser(Path);
        else
            mkdir(Real.c_str(), 0700);
        if (kind == TKind::HisLinkToAFolderOfFifos)
            OtherUser = testsupport::FolderOfAnotherUser(dir_.path() + "/his") &&
                        testsupport::LinkAsAnotherUser(Real, Path);
        if (kind == TKind::OwnLinksThroughHisLinkToFifos)
            OtherUser = mkdir(Path.c_str(), 0700) == 0 && testsupport::FolderOfAnotherUser(dir_.path() + "/his") &&
                        testsupport::LinkAsAnotherUser(Real, His);
        if (his && !OtherUser)
            return;
        if (kind == TKind::CharDevice || kind == TKind::OtherUsersLinkToCharDevice ||
            kind == TKind::HisFolderOfLinksToCharDevice) {
            // A terminal of the test's own, so that no other process shares
            // what the link locks, and what reaches it can be read.
            char name[256];
            EXPECT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
            fcntl(master_, F_SETFL, O_NONBLOCK);
            Device = name;
        }
        if (kind == TKind::OtherUsersLinkToCharDevice)
            chmod(Path.c_str(), 01777);
        if (kind == TKind::FolderAllMayWriteOfFifos)
            chmod(Path.c_str(), 0777);
        for (const char* pipe : {"00", "01", "02"}) {
            const std::string at = Real + "/" + pipe;
            // The user's text; in "00" bytes that would pass for replies.
            const std::string text = std::string(pipe) == "00" ? testsupport::RandomBytes(64, 5)
                                                                : std::string("the user's text in ") + pipe;
            switch (kind) {
            case TKind::RegularWithText:
                testsupport::WriteFileBytes(at, text);
                break;
            case TKind::EmptyRegular:
                testsupport::WriteFileBytes(at, "");
                break;
            case TKind::Folder:
                mkdir(at.c_str(), 0700);
                break;
            case TKind::LinkToRegular:
                testsupport::WriteFileBytes(Path + "/user-" + pipe, text);
                EXPECT_EQ(symlink(("user-" + std::string(pipe)).c_str(), at.c_str()), 0);
                break;
            case TKind::OwnLinksThroughHisLinkToFifos:
                EXPECT_EQ(symlink((His + "/" + pipe).c_str(), (Path + "/" + pipe).c_str()), 0);
                [[fallthrough]];
            case TKind::Fifo:
            case TKind::HisFolderOfFifos:
            case TKind::FolderAllMayWriteOfFifos:
            case TKind::HisLinkToAFolderOfFifos:
                EXPECT_EQ(mkfifo(at.c_str(), 0600), 0);
                // A reader holds it, as a server does.
                held_.push_back(open(at.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
                break;
            case TKind::CharDevice:
                EXPECT_EQ(symlink(Device.c_str(), at.c_str()), 0);
                break;
            case TKind::OtherUsersLinkToCharDevice:
            case TKind::HisFolderOfLinksToCharDevice:
                OtherUser = testsupport::LinkAsAnotherUser(Device, at);
                break;
            case TKind::RegularRepliesUnservedPipes:
                if (std::string(pipe) == "00")
                    testsupport::WriteFileBytes(at, text);
                else
                    EXPECT_EQ(mkfifo(at.c_str(), 0600), 0);
                break;
            }
        }
    }
    ~TPipeFolder()
    {
        for (int fd : held_)
            close(fd);
        if (slave_ >= 0)
            close(slave_);
        if (master_ >= 0)
            close(master_);
    }
    TPipeFolder(const TPipeFolder&) = delete;
    TPipeFolder& operator=(const TPipeFolder&) = delete;

    // The bytes that reached the device's terminal.
    std::string DeviceGot()
    {
        std::string got;
        char piece[256];
        for (ssize_t n; master_ >= 0 && (n = read(master_, piece, sizeof piece)) > 0;)
            got.append(piece, size_t(n));
        return got;
    }

    // The pipe folder, the folder it is or its pipe files are in, and the
    // other user's link to that one, where a case has it.
    const std::string Path, Real, His;
    std::string Device;
    // Another user's links or folders could be made (the tests run as root).
    bool OtherUser = false;

private:
    std::vector<int> held_;
    int master_ = -1, slave_ = -1;
};

class PipeKinds : public ::testing::TestWithParam<TKindCase> {
protected:
    testsupport::TProgramStateGuard state;
};

TEST_P(PipeKinds, OnlyPipesAreOpenedAndNothingElseIsWritten)
{
    const TKindCase& c = GetParam();
    TPipeFolder folder(c.Kind);
    const bool hisFiles = c.Kind == TKind::OtherUsersLinkToCharDevice || c.Kind == TKind::HisFolderOfLinksToCharDevice ||
                          c.Kind == TKind::HisFolderOfFifos || c.Kind == TKind::HisLinkToAFolderOfFifos ||
                          c.Kind == TKind::OwnLinksThroughHisLinkToFifos;
    if (hisFiles && !folder.OtherUser)
        GTEST_SKIP() << "another user's links and folders are made only when the tests run as root";
    const auto before = testsupport::FolderContents(folder.Real);
    SetUsbTransport(std::make_unique<TEnginePipes>(folder.Path));

    // An open of the link and a command over it, as every operation starts.
    const bool opened = OpenDevice();
    const std::string said = UsbOpenError();
    uint8_t status = 0;
    if (opened)
        ReadDeviceStatus(status);
    CloseDevice();
    SetUsbTransport(nullptr);

    if (c.Said.empty()) {
        EXPECT_TRUE(opened) << said;
        return;
    }
    EXPECT_FALSE(opened);
    std::string expected = Replaced(Replaced(c.Said, "{P}", folder.Path), "{D}", folder.Device);
    expected = Replaced(Replaced(expected, "{R}", folder.Real), "{U}", UserText(geteuid()));
    expected = Replaced(expected, "{H}", folder.His);
    EXPECT_EQ(said, Replaced(expected, "{N}", UserText(testsupport::AnotherUser)));
    EXPECT_EQ(testsupport::FolderContents(folder.Real), before) << "a file that is no pipe was written";
    EXPECT_EQ(folder.DeviceGot(), "") << "bytes went through another user's link";
}

INSTANTIATE_TEST_SUITE_P(Cases, PipeKinds, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
