// The pipe folder setting may name a folder whose "00", "01" and "02" are
// not pipes (a mistyped setting, a folder of the user's files): the link
// opens only FIFOs and device files, and refuses anything else with a
// message that names the file and says what it is, without writing a byte
// into it or reading one from it.
#include "engine/Engine.h"
#include "engine/EnginePipes.h"

#include "FolderContents.h"
#include "ProgramStateGuard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

enum class TKind { RegularWithText, EmptyRegular, Folder, LinkToRegular, Fifo, CharDevice };

struct TKindCase {
    const char* Name;
    TKind Kind;
    // Empty for a kind the link opens; else what the refusal says it is.
    const char* Said;
};

const TKindCase Cases[] = {
    {"regular_file_with_text", TKind::RegularWithText, "a regular file"},
    {"empty_regular_file", TKind::EmptyRegular, "a regular file"},
    {"folder", TKind::Folder, "a folder"},
    {"link_to_a_regular_file", TKind::LinkToRegular, "a regular file"},
    {"fifo", TKind::Fifo, ""},
    {"character_device", TKind::CharDevice, ""},
};

void PrintTo(const TKindCase& c, std::ostream* os) { *os << c.Name; }

// The pipe folder with the three names made of one kind, and what a
// server would hold open of it.
class TPipeFolder {
    testsupport::TempDir dir_;

public:
    explicit TPipeFolder(TKind kind) : Path(dir_.path() + "/pipes")
    {
        mkdir(Path.c_str(), 0700);
        if (kind == TKind::CharDevice) {
            // A terminal of the test's own, so that no other process shares
            // what the link locks.
            char name[256];
            EXPECT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
            device_ = name;
        }
        for (const char* pipe : {"00", "01", "02"}) {
            const std::string at = Path + "/" + pipe;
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
            case TKind::Fifo:
                EXPECT_EQ(mkfifo(at.c_str(), 0600), 0);
                // A reader holds it, as a server does.
                held_.push_back(open(at.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
                break;
            case TKind::CharDevice:
                EXPECT_EQ(symlink(device_.c_str(), at.c_str()), 0);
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

    const std::string Path;

private:
    std::vector<int> held_;
    int master_ = -1, slave_ = -1;
    std::string device_;
};

class PipeKinds : public ::testing::TestWithParam<TKindCase> {
protected:
    testsupport::TProgramStateGuard state;
};

TEST_P(PipeKinds, OnlyPipesAreOpenedAndNothingElseIsWritten)
{
    const TKindCase& c = GetParam();
    TPipeFolder folder(c.Kind);
    const auto before = testsupport::FolderContents(folder.Path);
    SetUsbTransport(std::make_unique<TEnginePipes>(folder.Path));

    // An open of the link and a command over it, as every operation starts.
    const bool opened = OpenDevice();
    const std::string said = UsbOpenError();
    uint8_t status = 0;
    if (opened)
        ReadDeviceStatus(status);
    CloseDevice();
    SetUsbTransport(nullptr);

    if (std::string(c.Said).empty()) {
        EXPECT_TRUE(opened) << said;
        return;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(said, "The pipe file " + folder.Path + "/01 is " + c.Said + ", not a pipe.");
    EXPECT_EQ(testsupport::FolderContents(folder.Path), before) << "a file that is no pipe was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, PipeKinds, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
