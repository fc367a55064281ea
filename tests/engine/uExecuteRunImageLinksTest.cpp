// One chip image reached by two names (the same name, a symbolic link, a
// hard link, a linked folder) from two programmers: while the vprog tool or
// another program uses the file, this program is told that the programmer
// is in use, whatever name it reaches the file by, and each Write is whole
// in the file, never lost or mixed with the other's.
#include "OtherBuiltIn.h"
#include "ServedChip.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace {

using e2e::TBench;
using otherprogram::TOtherBuiltIn;

struct TNameCase {
    const char* Name;
    // The name under which this program reaches `real` (in the folder X).
    std::function<std::string(const TBench& b, const std::string& real)> Make;
};

const TNameCase NameCases[] = {
    {"same_name", [](const TBench&, const std::string& real) { return real; }},
    {"symbolic_link",
     [](const TBench& b, const std::string& real) {
         EXPECT_EQ(symlink(real.c_str(), b.Folder.file("24C.bin").c_str()), 0);
         return b.Folder.file("24C.bin");
     }},
    {"hard_link",
     [](const TBench& b, const std::string& real) {
         EXPECT_EQ(link(real.c_str(), b.Folder.file("24C.bin").c_str()), 0);
         return b.Folder.file("24C.bin");
     }},
    {"linked_folder",
     [](const TBench& b, const std::string&) {
         EXPECT_EQ(symlink(b.Folder.file("X").c_str(), b.Folder.file("linked").c_str()), 0);
         return b.Folder.file("linked/real.bin");
     }},
};

enum class THolder { Tool, OtherProgram };

using TLinkCase = std::tuple<TNameCase, THolder, const char*>;

class ImageReachedByTwoNames : public ::testing::TestWithParam<TLinkCase> {
protected:
    void SetUp() override
    {
        b.Select(std::get<2>(GetParam()));
        size_ = static_cast<size_t>(b.Module().Buffer1Size);
        ForceDirectories(b.Folder.file("X"));
        real_ = b.Folder.file("X/real.bin");
        testsupport::WriteFileBytes(real_, Bytes(Random(11)));
        name_ = std::get<0>(GetParam()).Make(b, real_);
    }

    // The bytes TBench::FillRandom puts in the buffer.
    std::vector<uint8_t> Random(unsigned seed) const { return TBench::RandomData(size_, seed); }
    static std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    std::string Image() const { return testsupport::ReadFileBytes(real_); }
    void InsertUnder(const std::string& image)
    {
        TSocketSetup setup;
        setup.Image = image;
        ASSERT_NO_FATAL_FAILURE(b.Insert(std::get<2>(GetParam()), setup));
    }
    // A Read by this program, through its own name of the image.
    void ExpectReadHereGives(const std::vector<uint8_t>& chip)
    {
        b.Buffer1.EraseBuffer();
        b.Run("&Read");
        EXPECT_NE(b.Log().find("Read " + std::to_string(size_) + " bytes"), std::string::npos) << b.Log();
        EXPECT_TRUE(b.Buffer(size_) == chip) << "the chip read is not the last Write";
    }

    TBench b;
    size_t size_ = 0;
    std::string real_;
    std::string name_;
};

TEST_P(ImageReachedByTwoNames, IsUsedByOneProgrammerAtATime)
{
    if (std::get<1>(GetParam()) == THolder::Tool) {
        TSocketSetup setup;
        setup.Chip = std::get<2>(GetParam());
        setup.Image = real_;
        ASSERT_TRUE(SaveSocketSetup(b.Folder.file("served.ini"), setup));
        ASSERT_NO_FATAL_FAILURE(InsertUnder(name_));
        testsupport::TempDir pipes;
        vprogtool::TVprogTool tool({pipes.path(), b.Folder.file("served.ini")});
        ASSERT_NE(tool.ReadyLine(), "");

        b.FillRandom(size_, 2);
        b.Run("&Write");
        EXPECT_EQ(b.Boxes, std::vector<std::string>{"Tarku: " + std::string(UsbInUseText)}) << b.Log();
        EXPECT_TRUE(Image() == Bytes(Random(11))) << "written while the tool held the image";

        SetUsbTransport(std::make_unique<TEnginePipes>(pipes.path()));
        e2e::TServedChip::OnlyHangsTimeOut();
        b.FillRandom(size_, 3);
        b.Run("&Write");
        EXPECT_NE(b.Log().find("Verify OK"), std::string::npos) << b.Log();
        SetUsbTransport(std::make_unique<TVirtualUsb>(b.Programmer));
        EXPECT_EQ(tool.Stop(), 0);
        EXPECT_TRUE(Image() == Bytes(Random(3))) << "the tool's Write is not in the image";
        ExpectReadHereGives(Random(3));
        return;
    }
    // The other program reaches the file by its real name, this one by its
    // own.
    ASSERT_NO_FATAL_FAILURE(InsertUnder(real_));
    TOtherBuiltIn other(b, size_);
    ASSERT_NO_FATAL_FAILURE(InsertUnder(name_));

    // A quarter of the way into this program's Write, the other one writes.
    TOtherBuiltIn::TSeen refused;
    b.View.OnIdle = [&] {
        const std::vector<std::string>& lines = b.View.Run.Lines;
        const bool writing = !lines.empty() && lines.back().rfind("Writing", 0) == 0;
        if (!refused.Answered && writing && b.View.Run.GaugePosition >= size_ / 4)
            refused = other.Run("&Write", 3);
    };
    b.FillRandom(size_, 2);
    b.Run("&Write");
    b.View.OnIdle = nullptr;
    ASSERT_TRUE(refused.Answered) << b.Log();
    EXPECT_EQ(refused.Boxes, "Tarku: " + std::string(UsbInUseText) + "\n");
    EXPECT_EQ(refused.Log.find("Verify OK"), std::string::npos) << refused.Log;
    EXPECT_NE(b.Log().find("Verify OK"), std::string::npos) << b.Log();
    EXPECT_TRUE(Image() == Bytes(Random(2))) << "this program's Write is not whole in the image";

    const TOtherBuiltIn::TSeen wrote = other.Run("&Write", 4);
    EXPECT_NE(wrote.Log.find("Verify OK"), std::string::npos) << wrote.Log << wrote.Boxes;
    EXPECT_TRUE(Image() == Bytes(Random(4))) << "the other program's Write is not whole in the image";
    ExpectReadHereGives(Random(4));
}

INSTANTIATE_TEST_SUITE_P(Names, ImageReachedByTwoNames,
                         ::testing::Combine(::testing::ValuesIn(NameCases),
                                            ::testing::Values(THolder::Tool, THolder::OtherProgram),
                                            ::testing::Values("24C16", "25F10")),
                         [](const auto& info) {
                             const TLinkCase& c = info.param;
                             return std::string(std::get<0>(c).Name) +
                                    (std::get<1>(c) == THolder::Tool ? "_tool_" : "_other_program_") + std::get<2>(c);
                         });

} // namespace
