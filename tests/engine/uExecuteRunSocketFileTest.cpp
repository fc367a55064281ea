// A socket file that is there but is no socket file (one this user cannot
// read, random bytes, one without a [Socket] section or without its Chip
// key, a FIFO, a folder): the built-in programmer refuses every operation
// and the vprog tool refuses to start, each with a message that names the
// file and says why; neither serves the default 24C02 instead, and nothing
// blames a chip.
#include "ServedChip.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using e2e::TBench;

struct TSocketCase {
    const char* Name;
    // Makes the socket file at `path`.
    std::function<void(const std::string& path)> Make;
    const char* Why;
};

const TSocketCase SocketCases[] = {
    {"random_bytes",
     [](const std::string& path) { testsupport::WriteFileBytes(path, testsupport::RandomBytes(4096, 5)); },
     "has no [Socket] section"},
    {"no_socket_section", [](const std::string& path) { testsupport::WriteFileBytes(path, "[Sockel]\nChip=24C16\n"); },
     "has no [Socket] section"},
    {"no_chip_key", [](const std::string& path) { testsupport::WriteFileBytes(path, "[Socket]\nImage=24C16.bin\n"); },
     "has no Chip key"},
    {"fifo", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, "is not a regular file"},
    {"folder", [](const std::string& path) { mkdir(path.c_str(), 0755); }, "is not a regular file"},
};

class NoSocketFile : public ::testing::TestWithParam<TSocketCase> {};

TEST_P(NoSocketFile, IsRefusedAndNamed)
{
    TBench b;
    b.Select("24C16");
    const std::string file = b.Folder.file("vprog.ini");
    GetParam().Make(file);

    // The built-in programmer, as the program sets it up at its start.
    TVirtualProgrammer programmer;
    const std::string error = InsertChipFromSocketFile(programmer.Lines());
    SetUsbTransport(std::make_unique<TVirtualUsb>(programmer, error));
    for (const char* operation : {"&Read", "&Write"}) {
        b.Run(operation);
        ASSERT_EQ(b.Boxes.size(), 1u) << b.Told();
        EXPECT_NE(b.Boxes[0].find("The socket file " + file), std::string::npos) << b.Boxes[0];
        EXPECT_NE(b.Boxes[0].find(GetParam().Why), std::string::npos) << b.Boxes[0];
        EXPECT_EQ(b.Told().find("from the chip"), std::string::npos) << b.Told();
    }
    SetUsbTransport(nullptr);
    EXPECT_FALSE(NameTaken(b.Folder.file("24C02.bin"))) << "the default chip was used";
    EXPECT_FALSE(NameTaken(b.Folder.file("24C16.bin")));

    testsupport::TempDir pipes;
    vprogtool::TVprogTool tool({pipes.path(), file});
    EXPECT_EQ(tool.ReadyLine(), "") << "the tool served a socket";
    EXPECT_EQ(tool.ExitStatus(), 2);
    const std::string errors = tool.Errors();
    EXPECT_NE(errors.find("The socket file " + file), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().Why), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoSocketFile, ::testing::ValuesIn(SocketCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A socket file this user may not read, as a user whom permissions bind
// (nobody, when the tests run as root): the set-up says so, and so does the
// tool started by that user.
TEST(NoSocketFile, UnreadableIsRefusedAndNamed)
{
    testsupport::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string file = dir.file("vprog.ini");
    testsupport::WriteFileBytes(file, "[Socket]\nChip=24C16\n");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const std::string told = testsupport::AsUnprivilegedUser([&] {
        TLineModel lines;
        std::string seen = InsertChip(lines, LoadSocketSetup(file)) + "\n";
        testsupport::TempDir pipes;
        vprogtool::TVprogTool tool({pipes.path(), file});
        seen += tool.ReadyLine();
        seen += "status " + std::to_string(tool.ExitStatus()) + "\n";
        return seen + tool.Errors();
    });
    EXPECT_NE(told.find("The socket file " + file + " cannot be read: Permission denied.\n"), std::string::npos)
        << told;
    EXPECT_NE(told.find("status 2\nvprog: The socket file " + file + " cannot be read: Permission denied."),
              std::string::npos)
        << told;
}

} // namespace
