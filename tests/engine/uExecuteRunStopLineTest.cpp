// What a run that stops early says of the buffer: an address where the
// chip's bytes end only when the buffer holds bytes of this run from its
// start on, in one run; nothing when it holds none.
#include "platform/SysUtils.h"

#include "ServedChip.h"

#include <gtest/gtest.h>

namespace {

using e2e::TBench;
using e2e::TServedChip;

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// A module stopped by the user after it wrote its bytes.
struct TWrittenCase {
    const char* Operation;
    const char* Said;
};

const TWrittenCase WrittenCases[] = {
    {"&Read", "Read stopped at 0010: only the bytes before it are the chip's"},
    {"&Fill", "Fill stopped at 0010: only the bytes before it are the chip's"},
    {"&Backwards", "Backwards stopped: only the bytes it wrote are the chip's"},
    {"&Gap", "Gap stopped: only the bytes it wrote are the chip's"},
};

class StoppedAfterWriting : public ::testing::TestWithParam<TWrittenCase> {};

TEST_P(StoppedAfterWriting, ClaimsAnAddressOnlyForOneRunFromTheStart)
{
    TBench b;
    b.AddModule(testsupport::FixturePath("engine/run/filler.chl"));
    b.Select("Filler");
    b.View.OnIdle = [&] {
        if (b.View.Pumps == 20)
            b.View.Run.Tag = -1;
    };
    EXPECT_EQ(b.Run(GetParam().Operation), 0u);
    const std::string said = GetParam().Said;
    const std::string caption = WithoutFirstAmpersand(GetParam().Operation);
    EXPECT_EQ(b.Log(), said + "\n");
    EXPECT_EQ(b.Boxes, std::vector<std::string>{caption + ": " + said});
}

INSTANTIATE_TEST_SUITE_P(Filler, StoppedAfterWriting, ::testing::ValuesIn(WrittenCases),
                         [](const auto& info) { return e2e::CaseName(info.param.Operation + 1); });

// Reads that end before the chip gave a byte: the log says why, and no
// line claims any byte of the buffer for the chip.
TEST(ReadEndingBeforeTheFirstByte, EmptySocketSaysNoAnswerOnly)
{
    TBench b;
    b.Select("24C16");
    b.Run("&Read");
    EXPECT_NE(b.Log().find("No answer from the chip at 0000"), std::string::npos) << b.Log();
    EXPECT_EQ(b.Log().find("stopped"), std::string::npos) << b.Log();
    EXPECT_EQ(Joined(b.Boxes).find("stopped"), std::string::npos) << Joined(b.Boxes);
}

struct TFirstPieceCase {
    const char* Chip;
    bool Kill; // else the tool is stopped (SIGSTOP) for good
};

class ReadLosingTheLinkAtTheFirstPiece : public ::testing::TestWithParam<TFirstPieceCase> {};

TEST_P(ReadLosingTheLinkAtTheFirstPiece, SaysTheLinkIsLostAndNoStopAddress)
{
    TBench b;
    b.Select(GetParam().Chip);
    TServedChip served(b, GetParam().Chip, 41);
    ASSERT_NO_FATAL_FAILURE(served.StartTool());
    served.Connect();
    UsbTimeOut = 200;
    bool struck = false;
    // The first command block of the script: the read start of the first
    // piece, or of the whole stream.
    StrikeAt(*served.Link, TFaultPoint::Block, 1, [&] {
        struck = true;
        if (GetParam().Kill)
            served.Tool->Kill();
        else
            served.Tool->Freeze();
    });
    b.Run("&Read");
    ASSERT_TRUE(struck) << b.Log();
    const std::string all = b.Log() + Joined(b.Boxes);
    EXPECT_NE(all.find(UsbLinkLostText), std::string::npos) << all;
    EXPECT_EQ(all.find("stopped"), std::string::npos) << all;
    SetUsbTransport(nullptr);
}

const TFirstPieceCase FirstPieceCases[] = {{"24C16", false}, {"24C16", true}, {"25F10", false}};

INSTANTIATE_TEST_SUITE_P(Shipped, ReadLosingTheLinkAtTheFirstPiece, ::testing::ValuesIn(FirstPieceCases),
                         [](const auto& info) {
                             return e2e::CaseName(std::string(info.param.Chip) + (info.param.Kill ? "_kill" : "_stall"));
                         });

} // namespace
