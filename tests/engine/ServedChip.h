#pragma once
// A bench's chip served by the vprog tool in a process of its own: random
// contents in an image in the bench's folder, a socket file naming both,
// and the bench's link going to the tool's FIFOs through a watched link.
#include "uExecuteRunEndToEnd.h"
#include "VprogTool.h"
#include "WatchedPipes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace e2e {

// A case's words as a test name: every character but letters and digits
// becomes "_".
inline std::string CaseName(std::string words)
{
    for (char& ch : words)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return words;
}

class TServedChip {
public:
    // The chip's contents, random bytes from `seed`, as many as the
    // bench's module has in buffer 1.
    TServedChip(TBench& b, const std::string& chip, unsigned seed) : bench_(b)
    {
        std::mt19937 random(seed);
        Contents.resize(static_cast<size_t>(b.Module().Buffer1Size));
        for (uint8_t& byte : Contents)
            byte = static_cast<uint8_t>(random());
        testsupport::WriteFileBytes(b.Folder.file("served.bin"), std::string(Contents.begin(), Contents.end()));
        TSocketSetup setup;
        setup.Chip = chip;
        setup.Image = b.Folder.file("served.bin");
        socketFile_ = b.Folder.file("served.ini");
        saved_ = SaveSocketSetup(socketFile_, setup);
    }

    // Starts a tool (again) on the pipe folder, its reply FIFO as small as
    // it gets; a test failure when it does not start.
    void StartTool()
    {
        ASSERT_TRUE(saved_) << "the socket file was not written";
        Tool = std::make_unique<vprogtool::TVprogTool>(std::vector<std::string>{Pipes.path(), socketFile_});
        ASSERT_NE(Tool->ReadyLine(), "") << "the vprog tool did not start";
        ReplyFifoBytes = vprogtool::ShrinkFifo(Pipes.path() + "/00");
        ASSERT_GT(ReplyFifoBytes, 0) << "the reply FIFO cannot be sized";
    }
    // Whether a point n reply bytes into a stream of the chip's size is one
    // the tool cannot have passed: what it wrote past the point fits in the
    // reply FIFO, so the stream must go on beyond that.
    bool ToolCannotHavePassed(size_t nth) const { return nth + static_cast<size_t>(ReplyFifoBytes) < Contents.size(); }
    // A link to the tool, as a program that has just started has.
    void Connect()
    {
        auto watched = std::make_unique<TWatchedPipes>(Pipes.path(), TEnginePipes::DefaultDrainWaitMs);
        Link = watched.get();
        SetUsbTransport(std::move(watched));
        UsbTimeOut = LinkTimeOut;
    }
    // A second of polls rather than the default's 200: the tool is another
    // process, which a loaded machine may leave unscheduled for longer than
    // that while nothing is stalled. Cases that stall the tool set it at the
    // stall, and wait with OnlyHangsTimeOut until then.
    static constexpr int LinkTimeOut = 1000;
    // The link's time-out for waits that must never run out: every reply
    // of a tool that runs comes, however long a loaded machine keeps it
    // from the processor (a thawed or restarted tool also has to catch up
    // on what it was sent: simulated streams and the procedures a lost run
    // left behind). Each poll sleeps a millisecond at least, so this only
    // catches a hang.
    static void OnlyHangsTimeOut() { UsbTimeOut = vprogtool::HangCeilingMs; }
    // What the tool serves now: the image as it last saved it.
    std::vector<uint8_t> Saved() const
    {
        const std::string saved = testsupport::ReadFileBytes(bench_.Folder.file("served.bin"));
        return std::vector<uint8_t>(saved.begin(), saved.end());
    }

    std::vector<uint8_t> Contents;
    testsupport::TempDir Pipes;
    std::unique_ptr<vprogtool::TVprogTool> Tool;
    // What the tool's reply FIFO holds at most.
    int ReplyFifoBytes = 0;
    TWatchedPipes* Link = nullptr;

private:
    TBench& bench_;
    std::string socketFile_;
    bool saved_ = false;
};

// A case of a table on the chip its `Chip` names, served by a running
// tool: every reply of the tool is waited for until only a hang would stop
// it, so a case sets the link's own time-out where it stalls the tool.
template <class TCase, unsigned Seed>
class TServedChipCase : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        b.Select(this->GetParam().Chip);
        served_ = std::make_unique<TServedChip>(b, this->GetParam().Chip, Seed);
        size_ = served_->Contents.size();
        ASSERT_NO_FATAL_FAILURE(served_->StartTool());
        served_->Connect();
        TServedChip::OnlyHangsTimeOut();
    }
    void TearDown() override { SetUsbTransport(nullptr); }

    // The run told that the link was lost, in its log or a box, and blamed
    // nothing on the chip.
    void ExpectTheLinkBlamedNotTheChip() const
    {
        const std::string told = b.Told();
        EXPECT_NE(told.find(UsbLinkLostText), std::string::npos) << told;
        for (const char* chipsFault : {"No answer from the chip", "did not acknowledge", "stays busy",
                                       "No chip answers", "is not 54", "Verify failed", "Write failed"})
            EXPECT_EQ(told.find(chipsFault), std::string::npos) << "blamed on the chip\n" << told;
    }
    // One Read into an erased buffer gives `chip`, without a box.
    void ExpectReadGives(const std::vector<uint8_t>& chip)
    {
        ASSERT_EQ(chip.size(), size_);
        b.Buffer1.EraseBuffer();
        b.Run("&Read");
        EXPECT_NE(b.Log().find("Read " + std::to_string(size_) + " bytes"), std::string::npos) << b.Log();
        EXPECT_TRUE(b.Boxes.empty()) << b.Boxes.front();
        EXPECT_TRUE(b.Buffer(size_) == chip) << "the buffer is not the chip";
    }

    TBench b;
    std::unique_ptr<TServedChip> served_;
    size_t size_ = 0;
};

} // namespace e2e
