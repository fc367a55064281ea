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
    TServedChip::OnlyHangsTimeOut();
    bool struck = false;
    // The first command block of the script: the read start of the first
    // piece, or of the whole stream.
    StrikeAt(*served.Link, TFaultPoint::Block, 1, [&] {
        struck = true;
        if (GetParam().Kill)
            served.Tool->Kill();
        else
            served.Tool->Freeze();
        UsbTimeOut = TServedChip::LinkTimeOut;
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

// A Read whose programmer stops answering (the tool stopped for good), at
// a procedure start, which the run notices, or inside a stream of
// replies, which the module notices: either way the log and one box say
// that the link was lost and where the chip's bytes end.
struct TSilentCase {
    const char* Chip;
    TFaultPoint At;
    size_t Nth;
};

class ReadWhoseProgrammerFallsSilent : public ::testing::TestWithParam<TSilentCase> {};

TEST_P(ReadWhoseProgrammerFallsSilent, SaysSoInTheLogAndInOneBox)
{
    const TSilentCase& c = GetParam();
    TBench b;
    b.Select(c.Chip);
    TServedChip served(b, c.Chip, 43);
    const size_t size = served.Contents.size();
    ASSERT_NO_FATAL_FAILURE(served.StartTool());
    served.Connect();
    TServedChip::OnlyHangsTimeOut();
    for (size_t i = 0; i < size; ++i)
        b.Buffer1.Data[i] = static_cast<uint8_t>(served.Contents[i] ^ 0x5A);
    bool struck = false;
    StrikeAt(*served.Link, c.At, c.Nth, [&] {
        struck = true;
        served.Tool->Freeze();
        UsbTimeOut = TServedChip::LinkTimeOut;
    });
    EXPECT_EQ(b.Run("&Read"), 0u);
    ASSERT_TRUE(struck) << b.Log();
    size_t kept = 0;
    while (kept < size && b.Buffer1.Data[kept] == served.Contents[kept])
        ++kept;
    ASSERT_GT(kept, 0u);
    const std::string stopped = "Read stopped at " + IntToHex(static_cast<int64_t>(kept), size > 0x10000 ? 8 : 4) +
                                ": only the bytes before it are the chip's";
    EXPECT_EQ(b.Boxes, std::vector<std::string>{"Error: " + std::string(UsbLinkLostText) + "\n" + stopped});
    const std::string log = b.Log();
    const size_t at = log.find(std::string(UsbLinkLostText) + "\n" + stopped + "\n");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(UsbLinkLostText, at + 1), std::string::npos) << "said once\n" << log;
    SetUsbTransport(nullptr);
}

const TSilentCase SilentCases[] = {
    {"24C16", TFaultPoint::ProcedureStart, 3},
    {"24C16", TFaultPoint::ReplyBytes, 1000},
    {"25F10", TFaultPoint::ReplyBytes, 20000},
};

std::string SilentCaseName(const ::testing::TestParamInfo<TSilentCase>& info)
{
    static const char* const points[] = {"start", "block", "bytes"};
    return std::string(info.param.Chip) + "_" + points[static_cast<int>(info.param.At)] + "_" +
           std::to_string(info.param.Nth);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ReadWhoseProgrammerFallsSilent, ::testing::ValuesIn(SilentCases), SilentCaseName);

} // namespace
