// The vprog tool killed at a point of a run and started again, as a
// programmer unplugged and plugged in again: the next Read, from the same
// program and from one started afresh, gives the chip's bytes at the first
// try.
#include "ServedChip.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using e2e::TBench;
using e2e::TServedChip;

// At the first open of the link once `due` holds, the programmer is
// unplugged and plugged in again: the tool killed and started afresh, and
// `replugged` set.
void ReplugAtAClaimOnce(TServedChip& served, std::function<bool()> due, bool& replugged)
{
    served.Link->BeforeClaim = [&served, due = std::move(due), &replugged] {
        if (!due() || replugged)
            return;
        served.Tool->Kill();
        served.StartTool();
        replugged = true;
    };
}

// Where the tool is killed: once n reply bytes have been read, once n
// command bytes have gone out, or just before the supply-off that follows
// the run's last reply.
enum class TKillAt { ReplyBytes, CommandBytes, SupplyOff };

struct TRestartCase {
    const char* Name;
    const char* Chip;
    const char* Operation;
    TKillAt At;
    size_t Nth;
};

const TRestartCase RestartCases[] = {
    {"24C16 Read, killed at 1000 bytes", "24C16", "&Read", TKillAt::ReplyBytes, 1000},
    {"24C16 Read, killed before the supply goes off", "24C16", "&Read", TKillAt::SupplyOff, 0},
    {"25F80 Write, killed at 500000 bytes", "25F80", "&Write", TKillAt::CommandBytes, 500000},
};

class RunAfterRestart : public e2e::TServedChipCase<TRestartCase, 23> {
protected:
    // A killed tool shows at once (its FIFOs lose their writer and
    // reader); no wait here is meant to run out.
    void ArmKill()
    {
        const TRestartCase c = GetParam();
        served_->Link->BeforeCommand = [this, c](const std::vector<uint8_t>& command) {
            if (killed_)
                return;
            sent_ += command.size();
            const bool supplyOff = command == std::vector<uint8_t>{1, 1};
            if ((c.At == TKillAt::CommandBytes && sent_ >= c.Nth) || (c.At == TKillAt::SupplyOff && supplyOff))
                Kill();
        };
        served_->Link->OnData = [this, c](size_t bytes) {
            if (!killed_ && c.At == TKillAt::ReplyBytes && bytes >= c.Nth)
                Kill();
        };
    }
    void Kill()
    {
        served_->Tool->Kill();
        killed_ = true;
    }

    // One Read, its log and boxes, against what the tool serves.
    void ExpectReadGivesTheChip(const char* who)
    {
        SCOPED_TRACE(who);
        ExpectReadGives(served_->Saved());
    }

    size_t sent_ = 0;
    bool killed_ = false;
};

TEST_P(RunAfterRestart, TheNextReadGivesTheChipFromThisProgramAndAFreshOne)
{
    b.FillRandom(size_, 5);
    ArmKill();
    b.Run(GetParam().Operation);
    ASSERT_TRUE(killed_) << "the kill point was never reached\n" << b.Log();
    served_->Link->BeforeCommand = nullptr;
    served_->Link->OnData = nullptr;
    ASSERT_NO_FATAL_FAILURE(served_->StartTool());

    ExpectReadGivesTheChip("the same program");

    // A link that kept counting across the unplugging would have led its
    // first control byte with a mark for every command byte it sent to the
    // dead tool: the tool must not wait for them, so no program can leave it
    // deaf for the next one.
    const int control = open((served_->Pipes.path() + "/02").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(control, 0);
    std::vector<uint8_t> mark{PipeOrderMark};
    for (int shift = 0; shift < 32; shift += 8)
        mark.push_back(static_cast<uint8_t>(sent_ >> shift));
    mark.push_back(0);
    ASSERT_EQ(write(control, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    close(control);

    served_->Connect();
    TServedChip::OnlyHangsTimeOut();
    ExpectReadGivesTheChip("a program started afresh");
}

INSTANTIATE_TEST_SUITE_P(Shipped, RunAfterRestart, ::testing::ValuesIn(RestartCases),
                         [](const auto& info) { return e2e::CaseName(info.param.Name); });

} // namespace

namespace {

// The tool restarted at a point of a run while this program holds its
// pipes, as a programmer unplugged and plugged in again: between two
// commands of the run, or while the program does not run at all (the
// strike at a reply count comes inside a read, as a suspend would). The
// restarted tool knows nothing of the run (no code uploaded, the supply
// off), so the run must say the link was lost, never blame the chip; the
// next Read uploads again and gives the chip.
struct TReplugCase {
    const char* Name;
    const char* Chip;
    const char* Operation;
    TFaultPoint At;
    size_t Nth;
};

const TReplugCase ReplugCases[] = {
    {"24C16 Read, between two pieces", "24C16", "&Read", TFaultPoint::ProcedureStart, 3},
    {"24C16 Read, before a piece's read start", "24C16", "&Read", TFaultPoint::Block, 4},
    {"24C16 Read, inside a piece", "24C16", "&Read", TFaultPoint::ReplyBytes, 1000},
    {"24C16 Write, between two pages", "24C16", "&Write", TFaultPoint::ProcedureStart, 6},
    {"24C16 Write, before a page's write", "24C16", "&Write", TFaultPoint::Block, 9},
    {"25F80 Read, inside the stream", "25F80", "&Read", TFaultPoint::ReplyBytes, 300000},
    {"25F80 Write, before a page program", "25F80", "&Write", TFaultPoint::Block, 3},
};

// The tool before the replug is found gone by its FIFOs, not by a wait
// running out.
using RunAcrossAReplug = e2e::TServedChipCase<TReplugCase, 29>;

TEST_P(RunAcrossAReplug, SaysTheLinkWasLostAndTheNextReadGivesTheChip)
{
    const TReplugCase& c = GetParam();
    b.FillRandom(size_, 11);
    bool replugged = false;
    StrikeAt(*served_->Link, c.At, c.Nth, [&] {
        served_->Tool->Kill();
        served_->StartTool();
        replugged = true;
    });
    EXPECT_EQ(b.Run(c.Operation), 0u) << "no backup";
    ASSERT_TRUE(replugged) << "the restart point was never reached\n" << b.Log();
    served_->Link->BeforeCommand = nullptr;
    served_->Link->OnData = nullptr;
    ExpectTheLinkBlamedNotTheChip();
    ExpectReadGives(served_->Saved());
}

INSTANTIATE_TEST_SUITE_P(Shipped, RunAcrossAReplug, ::testing::ValuesIn(ReplugCases),
                         [](const auto& info) { return e2e::CaseName(info.param.Name); });

} // namespace

namespace {

// The tool restarted between the steps of one operation, while the
// program has its pipes closed: after the module's code was put there, or
// found there by its name, and before the run opens the link again. The
// tool then serves a programmer that holds no code, so the run must say
// the link was lost, never blame the chip; the next Read uploads again.
struct TGapCase {
    const char* Name;
    const char* Chip;
    const char* Operation;
    // The code is there already from a Read before, so only its name is
    // read; otherwise the operation uploads it.
    bool CodeThere;
};

const TGapCase GapCases[] = {
    {"24C16 Read, after the upload", "24C16", "&Read", false},
    {"24C16 Read, after the code was found", "24C16", "&Read", true},
    {"25F80 Write, after the upload", "25F80", "&Write", false},
    {"25F80 Write, after the code was found", "25F80", "&Write", true},
};

using RunAfterAReplugBetweenSteps = e2e::TServedChipCase<TGapCase, 31>;

TEST_P(RunAfterAReplugBetweenSteps, SaysTheLinkWasLostAndTheNextReadGivesTheChip)
{
    const TGapCase& c = GetParam();
    if (c.CodeThere) {
        b.Run("&Read");
        ASSERT_NE(b.Log().find("Read " + std::to_string(size_) + " bytes"), std::string::npos) << b.Log();
    }
    b.FillRandom(size_, 13);
    // The step whose open comes next is the run's: the name stored after
    // the upload, or the name read that matched.
    const std::vector<uint8_t> lastStep = c.CodeThere ? std::vector<uint8_t>{9, 4} : std::vector<uint8_t>{9, 3};
    bool stepDone = false;
    bool uploaded = false;
    bool replugged = false;
    bool startedThere = false;
    served_->Link->BeforeCommand = [&](const std::vector<uint8_t>& command) {
        uploaded = uploaded || (!command.empty() && command[0] == 7 && command.size() == 2);
        stepDone = stepDone || command == lastStep;
        startedThere = startedThere || (replugged && command == std::vector<uint8_t>{9, 0});
    };
    ReplugAtAClaimOnce(*served_, [&] { return stepDone; }, replugged);
    EXPECT_EQ(b.Run(c.Operation), 0u) << "no backup";
    ASSERT_TRUE(replugged) << "the restart point was never reached\n" << b.Log();
    EXPECT_EQ(uploaded, !c.CodeThere) << b.Log();
    // A procedure of a programmer that holds no code runs whatever its
    // memory holds, with the chip powered.
    EXPECT_FALSE(startedThere) << "a device procedure was started on the replugged programmer";
    served_->Link->BeforeCommand = nullptr;
    served_->Link->BeforeClaim = nullptr;
    ExpectTheLinkBlamedNotTheChip();
    ExpectReadGives(served_->Saved());
}

INSTANTIATE_TEST_SUITE_P(Shipped, RunAfterAReplugBetweenSteps, ::testing::ValuesIn(GapCases),
                         [](const auto& info) { return e2e::CaseName(info.param.Name); });

} // namespace

namespace {

// The tool restarted between the upload's last reply and the storing of
// the module's name: the programmer that would get the name holds none of
// the code. The name must not go to it, or every later run would take its
// empty code memory for the module's and blame the chip for the silence;
// the operation says the link was lost, and the next Read uploads again.
struct TNameCase {
    const char* Name;
    const char* Chip;
    const char* Operation;
};

const TNameCase NameCases[] = {
    {"24C512 Read", "24C512", "&Read"},
    {"24C16 Write", "24C16", "&Write"},
    {"25F80 Read", "25F80", "&Read"},
};

using RunWithARestartBeforeTheNameIsStored = e2e::TServedChipCase<TNameCase, 37>;

TEST_P(RunWithARestartBeforeTheNameIsStored, SaysTheLinkWasLostAndTheNextReadsGiveTheChip)
{
    const TNameCase& c = GetParam();
    b.FillRandom(size_, 17);
    bool uploaded = false;
    bool replugged = false;
    bool nameToNewOne = false;
    served_->Link->BeforeCommand = [&](const std::vector<uint8_t>& command) {
        uploaded = uploaded || (command.size() == 2 && command[0] == 7);
        nameToNewOne = nameToNewOne || (replugged && command == std::vector<uint8_t>{9, 3});
    };
    // The open after the upload's is the one that stores the name.
    ReplugAtAClaimOnce(*served_, [&] { return uploaded; }, replugged);
    EXPECT_EQ(b.Run(c.Operation), 0u);
    ASSERT_TRUE(replugged) << "the restart point was never reached\n" << b.Log();
    EXPECT_FALSE(nameToNewOne) << "the name went to a programmer without the code";
    served_->Link->BeforeCommand = nullptr;
    served_->Link->BeforeClaim = nullptr;
    ExpectTheLinkBlamedNotTheChip();
    ExpectReadGives(served_->Saved());
    ExpectReadGives(served_->Saved());
}

INSTANTIATE_TEST_SUITE_P(Shipped, RunWithARestartBeforeTheNameIsStored, ::testing::ValuesIn(NameCases),
                         [](const auto& info) { return e2e::CaseName(info.param.Name); });

} // namespace
