// A chip image the programmer cannot keep, on the built-in programmer and
// on the vprog tool: an image that is no regular file of the chip's size,
// and one that cannot be written. Nothing waits for ever on it, no
// operation reports work the image does not hold, no byte of a file the
// user named is changed or cut, nothing is made beside it, and the user is
// told which image it is.
#include "ServedChip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace {

using e2e::TBench;

enum class TKind {
    ReadOnly,       // a dump with no write permission
    Folder,         // a folder of that name
    FifoImage,      // a FIFO of that name
    LinkToDevice,   // a link to a device
    Larger,         // a dump larger than the chip
    LinkToLarger,   // a link to a dump larger than the chip
    ReadOnlyFolder, // the image's folder cannot be written
    Fits,           // a dump of the chip's size, which the programmer takes
};

enum class TProgrammer { BuiltIn, Tool };

struct TKindName {
    TKind Kind;
    const char* Name;
};

const TKindName Kinds[] = {
    {TKind::ReadOnly, "read_only"},         {TKind::Folder, "folder"},  {TKind::FifoImage, "fifo"},
    {TKind::LinkToDevice, "link_to_device"}, {TKind::Larger, "larger"}, {TKind::LinkToLarger, "link_to_larger"},
    {TKind::ReadOnlyFolder, "read_only_folder"},
};

constexpr const char* Chip = "24C16";
constexpr size_t ChipSize = 2048;

// The images folder of a bench with an image of some kind in it, the
// regular files there as they were made, and a socket file naming it.
class TImageFolder {
public:
    TImageFolder(TBench& b, TKind kind) : Image(b.Folder.file("images/chip.bin")), folder_(b.Folder.file("images"))
    {
        ForceDirectories(folder_);
        switch (kind) {
        case TKind::ReadOnly:
            Put("chip.bin", ChipSize);
            chmod(Image.c_str(), 0444);
            break;
        case TKind::Folder:
            ForceDirectories(Image);
            break;
        case TKind::FifoImage:
            mkfifo(Image.c_str(), 0644);
            break;
        case TKind::LinkToDevice:
            symlink("/dev/zero", Image.c_str());
            break;
        case TKind::Larger:
            Put("chip.bin", 100000);
            break;
        case TKind::LinkToLarger:
            Put("dump.bin", 200000);
            symlink("dump.bin", Image.c_str());
            break;
        case TKind::ReadOnlyFolder:
            Put("chip.bin", ChipSize);
            chmod(folder_.c_str(), 0555);
            break;
        case TKind::Fits:
            Put("chip.bin", ChipSize);
            break;
        }
        listing_ = ListFolder(folder_, true, true);
        TSocketSetup setup;
        setup.Chip = Chip;
        setup.Image = Image;
        SocketFile = b.Folder.file("served.ini");
        Saved = SaveSocketSetup(SocketFile, setup);
    }
    ~TImageFolder() { chmod(folder_.c_str(), 0755); }

    // Every file made here holds what it held, and none was added.
    void ExpectUntouched() const
    {
        EXPECT_EQ(ListFolder(folder_, true, true), listing_) << "a file was made beside the image";
        for (const auto& [name, bytes] : files_) {
            const std::string now = testsupport::ReadFileBytes(folder_ + "/" + name);
            EXPECT_EQ(now.size(), bytes.size()) << name << " was cut";
            EXPECT_TRUE(now == bytes) << name << " changed";
        }
    }

    std::string Image;
    std::string SocketFile;
    bool Saved = false;

private:
    void Put(const std::string& name, size_t size)
    {
        files_[name] = testsupport::RandomBytes(size, static_cast<unsigned>(size));
        testsupport::WriteFileBytes(folder_ + "/" + name, files_[name]);
    }

    std::string folder_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> listing_;
};

// What the user was told, and that none of it says work was done.
void ExpectNothingReportedDone(const TBench& b)
{
    const std::string log = b.Log();
    for (const char* done : {"Write OK", "Verify OK", "Erase OK"})
        EXPECT_EQ(log.find(done), std::string::npos) << "reported done\n" << log;
}

using TImageCase = std::tuple<TKindName, TProgrammer, const char*>;

class ImageTheProgrammerCannotKeep : public ::testing::TestWithParam<TImageCase> {};

TEST_P(ImageTheProgrammerCannotKeep, IsRefusedWithItsNameAndLeftAsItWas)
{
    const auto& [kind, programmer, operation] = GetParam();
    TBench b;
    b.Select(Chip);
    TImageFolder images(b, kind.Kind);
    ASSERT_TRUE(images.Saved);
    b.FillRandom(ChipSize, 3);
    if (programmer == TProgrammer::BuiltIn) {
        TSocketSetup setup;
        setup.Image = images.Image;
        ASSERT_NO_FATAL_FAILURE(b.Insert(Chip, setup));
        EXPECT_EQ(b.Run(operation), 0u);
        EXPECT_NE(b.Told().find(images.Image), std::string::npos) << "the image is not named\n" << b.Told();
    } else {
        testsupport::TempDir pipes;
        vprogtool::TVprogTool tool({pipes.path(), images.SocketFile});
        ASSERT_EQ(tool.ReadyLine(), "") << "the tool served the image";
        EXPECT_NE(tool.ExitStatus(), 0);
        const std::string errors = tool.Errors();
        EXPECT_NE(errors.find(images.Image), std::string::npos) << "the image is not named\n" << errors;
        SetUsbTransport(std::make_unique<TEnginePipes>(pipes.path()));
        b.Run(operation);
        SetUsbTransport(nullptr);
    }
    ExpectNothingReportedDone(b);
    images.ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageTheProgrammerCannotKeep,
                         ::testing::Combine(::testing::ValuesIn(Kinds),
                                            ::testing::Values(TProgrammer::BuiltIn, TProgrammer::Tool),
                                            ::testing::Values("&Write", "&Erase")),
                         [](const auto& info) {
                             const TImageCase& c = info.param;
                             return std::string(std::get<0>(c).Name) +
                                    (std::get<1>(c) == TProgrammer::BuiltIn ? "_built_in_" : "_tool_") +
                                    e2e::CaseName(std::get<2>(c) + 1);
                         });

} // namespace

namespace {

// An image that stops taking changes while the programmer holds it (made
// read-only under it): the first change it does not take stops the
// operation, which reports nothing done and names the image; the image
// keeps what it held.
class ImageThatStopsTakingChanges : public ::testing::TestWithParam<std::tuple<TProgrammer, const char*>> {};

TEST_P(ImageThatStopsTakingChanges, StopsTheOperationWithItsName)
{
    const auto& [programmer, operation] = GetParam();
    TBench b;
    b.Select(Chip);
    TImageFolder images(b, TKind::Fits);
    const std::string before = testsupport::ReadFileBytes(images.Image);
    b.FillRandom(ChipSize, 4);
    if (programmer == TProgrammer::BuiltIn) {
        TSocketSetup setup;
        setup.Image = images.Image;
        ASSERT_NO_FATAL_FAILURE(b.Insert(Chip, setup));
        // Once the supply is on the programmer holds the image.
        bool madeReadOnly = false;
        b.View.OnIdle = [&] {
            if (!madeReadOnly && b.SupplyOn())
                madeReadOnly = chmod(images.Image.c_str(), 0444) == 0;
        };
        b.Run(operation);
        ASSERT_TRUE(madeReadOnly);
        EXPECT_NE(b.Told().find(images.Image), std::string::npos) << "the image is not named\n" << b.Told();
        // The run stops at the fault, in a box that names it, before the
        // script can take the missing reply for a lost programmer.
        ASSERT_EQ(b.Boxes.size(), 1u) << b.Told();
        EXPECT_NE(b.Boxes[0].find("Device fault: The chip image " + images.Image), std::string::npos) << b.Boxes[0];
        EXPECT_EQ(b.Told().find("not present"), std::string::npos) << b.Told();
    } else {
        testsupport::TempDir pipes;
        vprogtool::TVprogTool tool({pipes.path(), images.SocketFile});
        ASSERT_NE(tool.ReadyLine(), "");
        ASSERT_EQ(chmod(images.Image.c_str(), 0444), 0);
        SetUsbTransport(std::make_unique<TEnginePipes>(pipes.path()));
        UsbTimeOut = e2e::TServedChip::LinkTimeOut;
        b.Run(operation);
        SetUsbTransport(nullptr);
        EXPECT_EQ(tool.Stop(), 0);
        const std::string errors = tool.Errors();
        EXPECT_NE(errors.find(images.Image), std::string::npos) << "the image is not named\n" << errors;
    }
    ExpectNothingReportedDone(b);
    EXPECT_TRUE(testsupport::ReadFileBytes(images.Image) == before) << "the image changed";
}

INSTANTIATE_TEST_SUITE_P(Programmers, ImageThatStopsTakingChanges,
                         ::testing::Combine(::testing::Values(TProgrammer::BuiltIn, TProgrammer::Tool),
                                            ::testing::Values("&Write", "&Erase")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == TProgrammer::BuiltIn ? "built_in_"
                                                                                                 : "tool_") +
                                    e2e::CaseName(std::get<1>(info.param) + 1);
                         });

} // namespace
