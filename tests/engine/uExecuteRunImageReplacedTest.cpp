// The chip image moved over by another file, or deleted, a quarter of the
// way into a Write, on the built-in programmer and on the vprog tool: no
// Write or Verify is reported done that the file at the image's name does
// not hold, the file moved in keeps its own bytes, and the user is told
// which image was replaced. The tool, holding a file that is no longer the
// image, serves nothing from it afterwards.
#include "ServedChip.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using e2e::TBench;

enum class TProgrammer { BuiltIn, Tool };

struct TReplaceCase {
    const char* Chip;
    TProgrammer Programmer;
    bool Replaced; // else deleted
};

class ImageReplacedMidWrite : public ::testing::TestWithParam<TReplaceCase> {};

TEST_P(ImageReplacedMidWrite, IsNeverReportedWritten)
{
    const TReplaceCase& c = GetParam();
    TBench b;
    b.Select(c.Chip);
    const size_t size = static_cast<size_t>(b.Module().Buffer1Size);
    const std::string image = b.Folder.file("chip.bin");
    testsupport::WriteFileBytes(image, testsupport::RandomBytes(size, 11));
    const std::string movedIn = testsupport::RandomBytes(size, 12);
    testsupport::WriteFileBytes(b.Folder.file("other.bin"), movedIn);

    testsupport::TempDir pipes;
    std::unique_ptr<vprogtool::TVprogTool> tool;
    if (c.Programmer == TProgrammer::BuiltIn) {
        ASSERT_NO_FATAL_FAILURE(b.Insert(c.Chip));
    } else {
        TSocketSetup setup;
        setup.Chip = c.Chip;
        setup.Image = image;
        ASSERT_TRUE(SaveSocketSetup(b.Folder.file("served.ini"), setup));
        tool = std::make_unique<vprogtool::TVprogTool>(
            std::vector<std::string>{pipes.path(), b.Folder.file("served.ini")});
        ASSERT_NE(tool->ReadyLine(), "");
        SetUsbTransport(std::make_unique<TEnginePipes>(pipes.path()));
        e2e::TServedChip::OnlyHangsTimeOut();
    }

    // A quarter of the way in: pages are still to come.
    bool done = false;
    b.View.OnIdle = [&] {
        const std::vector<std::string>& lines = b.View.Run.Lines;
        const bool writing = !lines.empty() && lines.back().rfind("Writing", 0) == 0;
        if (done || !writing || b.View.Run.GaugePosition < size / 4)
            return;
        done = c.Replaced ? std::rename(b.Folder.file("other.bin").c_str(), image.c_str()) == 0
                          : std::remove(image.c_str()) == 0;
        // The tool stops answering that procedure: its reply is missed.
        UsbTimeOut = e2e::TServedChip::LinkTimeOut;
    };
    b.FillRandom(size, 2);
    b.Run("&Write");
    b.View.OnIdle = nullptr;
    ASSERT_TRUE(done) << b.Log();
    for (const char* doneText : {"Write OK", "Verify OK"})
        EXPECT_EQ(b.Told().find(doneText), std::string::npos) << "reported done\n" << b.Told();
    if (c.Replaced)
        EXPECT_EQ(testsupport::ReadFileBytes(image), movedIn) << "the file moved in took part of the Write";
    else
        EXPECT_FALSE(NameTaken(image)) << "the deleted image was made again";
    const std::string why = c.Replaced ? "replaced while in use" : "deleted while in use";

    if (c.Programmer == TProgrammer::BuiltIn) {
        ASSERT_EQ(b.Boxes.size(), 1u) << b.Told();
        EXPECT_NE(b.Boxes[0].find("Device fault: The chip image " + image), std::string::npos) << b.Boxes[0];
        EXPECT_NE(b.Boxes[0].find(why), std::string::npos) << b.Boxes[0];
        // The next use takes the image at the name afresh.
        b.Buffer1.EraseBuffer();
        b.Run("&Read");
        EXPECT_NE(b.Log().find("Read " + std::to_string(size) + " bytes"), std::string::npos) << b.Told();
        EXPECT_EQ(b.Buffer(size),
                  c.Replaced ? std::vector<uint8_t>(movedIn.begin(), movedIn.end()) : std::vector<uint8_t>(size, 0xFF));
        return;
    }
    // The tool serves nothing from the file it held.
    b.Buffer1.EraseBuffer();
    b.Run("&Read");
    EXPECT_EQ(b.Log().find("Read " + std::to_string(size) + " bytes"), std::string::npos) << b.Told();
    SetUsbTransport(nullptr);
    EXPECT_EQ(tool->Stop(), 0);
    const std::string errors = tool->Errors();
    EXPECT_NE(errors.find("The chip image " + image), std::string::npos) << errors;
    EXPECT_NE(errors.find(why), std::string::npos) << errors;
    if (c.Replaced)
        EXPECT_EQ(testsupport::ReadFileBytes(image), movedIn) << "the tool changed the file moved in";
    else
        EXPECT_FALSE(NameTaken(image)) << "the tool made the deleted image again";
}

const TReplaceCase ReplaceCases[] = {
    {"24C16", TProgrammer::BuiltIn, true}, {"24C16", TProgrammer::BuiltIn, false},
    {"24C16", TProgrammer::Tool, true},    {"24C16", TProgrammer::Tool, false},
    {"25F10", TProgrammer::BuiltIn, true}, {"25F10", TProgrammer::BuiltIn, false},
    {"25F10", TProgrammer::Tool, true},    {"25F10", TProgrammer::Tool, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImageReplacedMidWrite, ::testing::ValuesIn(ReplaceCases), [](const auto& info) {
    const TReplaceCase& c = info.param;
    return std::string(c.Chip) + (c.Programmer == TProgrammer::BuiltIn ? "_built_in_" : "_tool_") +
           (c.Replaced ? "replaced" : "deleted");
});

} // namespace
