// Two programs started from one program folder, each with its built-in
// programmer, share the chip through its image file: each reads the chip
// as the other left it, a program that uses the chip keeps the other out
// ("in use", its buffer untouched), a run lets the chip go once it has
// switched off, and the image is always the outcome of the operations
// done, never a copy one program kept from before.
#include "OtherBuiltIn.h"
#include "ServedChip.h"

#include <gtest/gtest.h>


namespace {

using e2e::TBench;
using otherprogram::TOtherBuiltIn;

struct TSharedCase {
    const char* Chip;
    bool WriteErasesFirst; // a flash Write erases the whole chip first
};

const TSharedCase SharedCases[] = {{"24C16", false}, {"25F10", true}};

class BuiltInProgrammerOfTwoPrograms : public ::testing::TestWithParam<TSharedCase> {
protected:
    void SetUp() override
    {
        b.Select(GetParam().Chip);
        size_ = static_cast<size_t>(b.Module().Buffer1Size);
        original_ = Random(11);
        testsupport::WriteFileBytes(b.Folder.file("chip.bin"), std::string(original_.begin(), original_.end()));
        ASSERT_NO_FATAL_FAILURE(b.Insert(GetParam().Chip));
    }

    // The bytes TBench::FillRandom puts in the buffer.
    std::vector<uint8_t> Random(unsigned seed) const { return TBench::RandomData(size_, seed); }
    std::vector<uint8_t> Image() const
    {
        const std::string bytes = testsupport::ReadFileBytes(b.Folder.file("chip.bin"));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    void ReadHere()
    {
        b.Buffer1.EraseBuffer();
        b.Run("&Read");
        EXPECT_NE(b.Log().find("Read " + std::to_string(size_) + " bytes"), std::string::npos) << b.Log();
    }

    TBench b;
    size_t size_ = 0;
    std::vector<uint8_t> original_;
};

TEST_P(BuiltInProgrammerOfTwoPrograms, EachUsesTheChipAsTheOtherLeftIt)
{
    TOtherBuiltIn other(b, size_);

    ReadHere();
    EXPECT_TRUE(b.Buffer(size_) == original_) << "the first Read";

    const TOtherBuiltIn::TSeen wrote = other.Run("&Write", 2);
    ASSERT_TRUE(wrote.Answered);
    EXPECT_NE(wrote.Log.find("Verify OK"), std::string::npos) << wrote.Log;
    EXPECT_EQ(wrote.Boxes, "");
    const std::vector<uint8_t> written = Random(2);
    EXPECT_TRUE(Image() == written) << "the other program's Write is in the image";

    ReadHere();
    EXPECT_TRUE(b.Buffer(size_) == written) << "a Read after the other program's Write gives what it wrote";

    std::copy(original_.begin(), original_.end(), b.Buffer1.Data.begin());
    b.Run("&Verify");
    EXPECT_EQ(b.Log().find("Verify OK"), std::string::npos) << b.Log();
    EXPECT_NE(b.Log().find("Verify failed"), std::string::npos) << b.Log();

    // A Write cancelled a quarter of the way; while it runs, the other
    // program is told the programmer is in use.
    TOtherBuiltIn::TSeen refused;
    b.View.OnIdle = [&] {
        const std::vector<std::string>& lines = b.View.Run.Lines;
        const bool writing = !lines.empty() && lines.back().rfind("Writing", 0) == 0;
        if (!refused.Answered && writing && b.View.Run.GaugePosition >= size_ / 4) {
            refused = other.Run("&Read");
            b.View.Run.Tag = -1;
        }
    };
    b.FillRandom(size_, 3);
    const std::vector<uint8_t> cancelled = Random(3);
    b.Run("&Write");
    b.View.OnIdle = nullptr;
    ASSERT_TRUE(refused.Answered) << b.Log();
    EXPECT_EQ(refused.Boxes, "Tarku: " + std::string(UsbInUseText) + "\n");
    EXPECT_EQ(refused.Log, "");
    EXPECT_TRUE(refused.Buffer == written) << "the refused Read left its buffer as it was";

    // The pages written before the cancel, then the chip as the other
    // program left it (erased, for a flash whose Write erases first).
    const std::vector<uint8_t> image = Image();
    ASSERT_EQ(image.size(), size_);
    size_t from = 0;
    while (from < size_ && image[from] == cancelled[from])
        ++from;
    EXPECT_GE(from, size_ / 4) << "the pages written before the cancel are in the image";
    EXPECT_LT(from, size_) << "the Write was cancelled";
    size_t same = from;
    while (same < size_ && image[same] == (GetParam().WriteErasesFirst ? 0xFF : written[same]))
        ++same;
    EXPECT_EQ(same, size_) << "from " << from << " the image is not the chip the other program left";

    const TOtherBuiltIn::TSeen read = other.Run("&Read");
    EXPECT_EQ(read.Boxes, "");
    EXPECT_TRUE(read.Buffer == image) << "the other program reads the chip as this one left it";
}

// Verify (without the option to close after it), Erase and Blank check end
// with their window open until Close: switched off, the run has let the
// programmer go.
TEST_P(BuiltInProgrammerOfTwoPrograms, WindowWaitingForCloseLeavesTheChipFree)
{
    TOtherBuiltIn other(b, size_);
    b.Options &= ~wpCloseAfterVerify;
    std::copy(original_.begin(), original_.end(), b.Buffer1.Data.begin());
    const std::pair<const char*, const char*> operations[] = {
        {"&Verify", "Verify OK"}, {"&Blank check", "Chip is not blank"}, {"&Erase", "Erase OK"}};
    for (const auto& [operation, result] : operations) {
        SCOPED_TRACE(operation);
        TOtherBuiltIn::TSeen read;
        b.View.OnIdle = [&, result = std::string(result)] {
            const std::vector<std::string>& lines = b.View.Run.Lines;
            const bool ended = !lines.empty() && lines.back().rfind(result, 0) == 0;
            if (!read.Answered && ended && b.View.Run.ButtonCaption == b.View.Run.CloseText)
                read = other.Run("&Read");
        };
        b.Run(operation);
        ASSERT_TRUE(read.Answered) << b.Log();
        EXPECT_EQ(read.Boxes, "");
        EXPECT_TRUE(read.Buffer == Image()) << "the other program read the chip";
    }
    EXPECT_TRUE(Image() == std::vector<uint8_t>(size_, 0xFF)) << "erased";
}

// The vprog tool started on the same image: it holds the chip while it
// serves, so the built-in programmer is told the chip is in use and writes
// nothing meanwhile; the tool reads what the built-in programmer completed
// before it started, and the built-in programmer what the tool completed.
TEST_P(BuiltInProgrammerOfTwoPrograms, AndTheToolOnTheSameImageSeeEachOthersWork)
{
    TSocketSetup setup;
    setup.Chip = GetParam().Chip;
    setup.Image = b.Folder.file("chip.bin");
    ASSERT_TRUE(SaveSocketSetup(b.Folder.file("served.ini"), setup));
    testsupport::TempDir pipes;

    b.FillRandom(size_, 2);
    b.Run("&Write");
    EXPECT_NE(b.Log().find("Verify OK"), std::string::npos) << b.Log();
    {
        vprogtool::TVprogTool tool({pipes.path(), b.Folder.file("served.ini")});
        ASSERT_NE(tool.ReadyLine(), "");
        b.FillRandom(size_, 4);
        b.Run("&Write");
        EXPECT_EQ(b.Boxes, std::vector<std::string>{"Tarku: " + std::string(UsbInUseText)}) << b.Log();
        EXPECT_TRUE(Image() == Random(2)) << "written while the tool held the image";

        SetUsbTransport(std::make_unique<TEnginePipes>(pipes.path()));
        e2e::TServedChip::OnlyHangsTimeOut();
        ReadHere();
        EXPECT_TRUE(b.Buffer(size_) == Random(2)) << "the tool read the chip the built-in programmer left";
        b.FillRandom(size_, 3);
        b.Run("&Write");
        EXPECT_NE(b.Log().find("Verify OK"), std::string::npos) << b.Log();
        SetUsbTransport(std::make_unique<TVirtualUsb>(b.Programmer));
        EXPECT_EQ(tool.Stop(), 0);
    }
    ReadHere();
    EXPECT_TRUE(b.Buffer(size_) == Random(3)) << "the built-in programmer read the chip the tool left";
}

INSTANTIATE_TEST_SUITE_P(Shipped, BuiltInProgrammerOfTwoPrograms, ::testing::ValuesIn(SharedCases),
                         [](const auto& info) { return std::string(info.param.Chip); });

} // namespace
