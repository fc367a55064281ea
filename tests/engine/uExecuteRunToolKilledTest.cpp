// The vprog tool killed right after an operation's last reply, before the
// run switches the supply off: the chip keeps what the tool reported done,
// as a chip pulled from a programmer keeps what it was given.
#include "ServedChip.h"

#include <gtest/gtest.h>

namespace {

using e2e::TBench;
using e2e::TServedChip;

// Holds chooses the image the saved chip must match: the buffer taken before the run for Buffer,
// all 0xFF bytes for Erased, and the chip's served Contents for Unchanged.
enum class TAfter { Buffer, Erased, Unchanged };

struct TKilledCase {
    const char* Chip;
    const char* Operation;
    const char* Reported;
    TAfter Holds;
};

const TKilledCase KilledCases[] = {
    {"24C16", "&Write", "Verify OK", TAfter::Buffer},   {"24C16", "&Erase", "Erase OK", TAfter::Erased},
    {"24C16", "&Verify", "Verify OK", TAfter::Unchanged}, {"25F10", "&Write", "Verify OK", TAfter::Buffer},
    {"25F10", "&Erase", "Erase OK", TAfter::Erased},   {"25F10", "&Verify", "Verify OK", TAfter::Unchanged},
};

class ToolKilledBeforeTheSupplyOff : public ::testing::TestWithParam<TKilledCase> {};

TEST_P(ToolKilledBeforeTheSupplyOff, TheChipHoldsWhatWasReported)
{
    const TKilledCase& c = GetParam();
    TBench b;
    b.Select(c.Chip);
    TServedChip served(b, c.Chip, 29);
    const size_t size = served.Contents.size();
    ASSERT_NO_FATAL_FAILURE(served.StartTool());
    served.Connect();
    TServedChip::OnlyHangsTimeOut();
    // For a Verify case the buffer is given the chip's own bytes, so the verify can succeed and
    // report "Verify OK". The other cases get random bytes of the chip's size, so a Write that
    // kept the old contents would not match by chance.
    if (c.Holds == TAfter::Unchanged)
        std::copy(served.Contents.begin(), served.Contents.end(), b.Buffer1.Data.begin());
    else
        b.FillRandom(size, 8);
    // The buffer is copied before the run. The expected image then does not depend on anything the
    // run does to the buffer.
    const std::vector<uint8_t> buffer = b.Buffer(size);
    bool killed = false;
    // The hook kills the tool the first time the two-byte command {1, 1} is about to be sent. The
    // killed flag keeps a repeat of that command from killing the tool again.
    served.Link->BeforeCommand = [&](const std::vector<uint8_t>& command) {
        if (!killed && command == std::vector<uint8_t>{1, 1}) {
            served.Tool->Kill();
            killed = true;
        }
    };
    b.Run(c.Operation);
    // If that command never went out, no kill happened, and the image check below would prove
    // nothing about a killed tool.
    ASSERT_TRUE(killed) << b.Log();
    EXPECT_NE(b.Log().find(c.Reported), std::string::npos) << b.Log();

    std::vector<uint8_t> expected = served.Contents;
    if (c.Holds == TAfter::Buffer)
        expected = buffer;
    else if (c.Holds == TAfter::Erased)
        expected.assign(size, 0xFF);
    EXPECT_TRUE(served.Saved() == expected) << "the image is not what the tool reported";
    // Clears the global USB transport, so the next test does not start on this case's link.
    SetUsbTransport(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ToolKilledBeforeTheSupplyOff, ::testing::ValuesIn(KilledCases),
                         [](const auto& info) {
                             return e2e::CaseName(std::string(info.param.Chip) + "_" + info.param.Operation);
                         });

} // namespace
