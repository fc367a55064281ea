// Two programs on one vprog tool: while another program holds the
// programmer, every operation of this one says so plainly, sends the tool
// nothing, and leaves chip and buffer as they were; once the other lets go,
// a Read gives the chip's bytes.
#include "engine/LanguageTexts.h"

#include "OtherProgram.h"
#include "ServedChip.h"

#include <gtest/gtest.h>

namespace {

using e2e::TBench;
using e2e::TServedChip;
using otherprogram::TOtherProgram;

struct TBusyCase {
    const char* Chip;
    const char* Operation;
};

const TBusyCase BusyCases[] = {
    {"24C16", "&Read"},  {"24C16", "&Write"}, {"25F80", "&Read"},        {"25F80", "&Write"},
    {"25F80", "&Erase"}, {"25F80", "&Verify"}, {"25F80", "&Blank check"},
};

using RunWhileAnotherProgramHoldsTheProgrammer = e2e::TServedChipCase<TBusyCase, 31>;

TEST_P(RunWhileAnotherProgramHoldsTheProgrammer, SaysSoTouchesNothingAndGoesOnOnceItIsFree)
{
    b.FillRandom(size_, 9);
    const std::vector<uint8_t> before = b.Buffer(size_);
    {
        TOtherProgram other(served_->Pipes.path());
        ASSERT_TRUE(other.Holds());
        EXPECT_EQ(b.Run(GetParam().Operation), 0u);
        EXPECT_EQ(b.Boxes, std::vector<std::string>{"Tarku: " + std::string(UsbInUseText)}) << b.Log();
        EXPECT_TRUE(served_->Link->Commands.empty()) << "a command went to the programmer";
        EXPECT_TRUE(b.Buffer(size_) == before) << "the buffer changed";
        EXPECT_TRUE(other.LetGo()) << "the other program's replies stayed its own";
    }
    ExpectReadGives(served_->Contents);
}

INSTANTIATE_TEST_SUITE_P(Shipped, RunWhileAnotherProgramHoldsTheProgrammer, ::testing::ValuesIn(BusyCases),
                         [](const auto& info) {
                             return e2e::CaseName(std::string(info.param.Chip) + "_" + info.param.Operation);
                         });

} // namespace

namespace {

// A run that stops on the way, here at the first reply it waits for (the
// module name of a tool that does not answer), lets the programmer go too,
// before its box: the box the user leaves open keeps nothing.
TEST(RunThatStopsOnTheWay, LetsTheProgrammerGo)
{
    TBench b;
    b.Select("24C16");
    TServedChip served(b, "24C16", 3);
    ASSERT_NO_FATAL_FAILURE(served.StartTool());
    served.Connect();
    UsbTimeOut = 50;
    served.Tool->Freeze();
    bool takenDuringTheBox = false;
    b.BoxAnswer = [&](const std::string&) {
        served.Tool->Thaw();
        TOtherProgram during(served.Pipes.path());
        takenDuringTheBox = during.Holds() && during.LetGo();
        return int{IDOK};
    };
    b.Run("&Read");
    ASSERT_EQ(b.Boxes.size(), 1u);
    EXPECT_EQ(b.Boxes[0].rfind("Tarku: " + MessageText(msgProgrammerNotPresent), 0), 0u) << b.Boxes[0];
    EXPECT_TRUE(takenDuringTheBox) << "the run held the programmer while its box was open";
    TOtherProgram other(served.Pipes.path());
    EXPECT_TRUE(other.Holds()) << "the run still holds the programmer";
    EXPECT_TRUE(other.LetGo());
    SetUsbTransport(nullptr);
}

} // namespace

namespace {

// Verify (without the option to close after it), Erase and Blank check end
// with their window open until Close; switched off, the run has let the
// programmer go.
TEST(RunWhoseWindowWaitsForClose, LetsTheProgrammerGo)
{
    TBench b;
    b.Options &= ~wpCloseAfterVerify;
    b.Select("24C16");
    TServedChip served(b, "24C16", 5);
    ASSERT_NO_FATAL_FAILURE(served.StartTool());
    served.Connect();
    TServedChip::OnlyHangsTimeOut();
    std::copy(served.Contents.begin(), served.Contents.end(), b.Buffer1.Data.begin());
    const std::pair<const char*, const char*> operations[] = {
        {"&Verify", "Verify OK"}, {"&Blank check", "Chip is not blank"}, {"&Erase", "Erase OK"}};
    for (const auto& [operation, result] : operations) {
        SCOPED_TRACE(operation);
        bool asked = false, held = false;
        b.View.OnIdle = [&, result = std::string(result)] {
            const std::vector<std::string>& lines = b.View.Run.Lines;
            const bool ended = !lines.empty() && lines.back().rfind(result, 0) == 0;
            if (asked || !ended || b.View.Run.ButtonCaption != b.View.Run.CloseText)
                return;
            asked = true;
            TOtherProgram other(served.Pipes.path());
            held = other.Holds() && other.LetGo();
        };
        b.Run(operation);
        EXPECT_TRUE(asked) << b.Log();
        EXPECT_TRUE(held) << "the window waiting for Close kept the programmer";
    }
    SetUsbTransport(nullptr);
}

} // namespace
