// What the programmer is handed from rounds of the two pipes: commands and
// resets in the order the host wrote them, and each control byte taken out
// of its pipe only once the commands before it and its reset are done.
#include "vprog/OrderedFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// What the pipes hold when a round starts: the command pipe, the control
// pipe, and commands that reach the command pipe after the round's first
// read of it.
struct TRound {
    Bytes Commands, Control, Late;
};

// A control write as the link sends it: the mark naming the command bytes
// written since the last one, then the reset byte.
Bytes Marked(uint32_t before)
{
    Bytes b{PipeOrderMark};
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back(static_cast<uint8_t>(before >> shift));
    b.push_back(0);
    return b;
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Command bytes as digits, a reset as "R", a control byte taken out of its
// pipe after its mark was read as "T".
std::string Feed(const std::vector<TRound>& rounds)
{
    std::string seen;
    TOrderedFeed feed(
        [&](const uint8_t* data, size_t count) {
            for (size_t i = 0; i < count; ++i)
                seen += static_cast<char>('0' + data[i]);
        },
        [&] { seen += 'R'; });
    Bytes commands, control;
    const TOrderedFeed::TPipes pipes{
        [&] {
            Bytes all;
            all.swap(commands);
            return all;
        },
        [&](bool& present, bool& marked, uint32_t& before) {
            present = !control.empty();
            marked = present && control[0] == PipeOrderMark && control.size() >= PipeOrderMarkSize + 1;
            if (!marked) {
                if (present)
                    control.erase(control.begin());
                return;
            }
            before = 0;
            for (int k = PipeOrderMarkSize - 1; k >= 1; --k)
                before = (before << 8) | control[static_cast<size_t>(k)];
            control.erase(control.begin(), control.begin() + PipeOrderMarkSize);
        },
        [&] {
            seen += 'T';
            control.erase(control.begin());
        },
    };
    for (const TRound& r : rounds) {
        control.insert(control.end(), r.Control.begin(), r.Control.end());
        const Bytes read = r.Commands;
        commands = r.Late;
        feed.Round(read, pipes);
        EXPECT_TRUE(control.empty()) << "a control byte left in the pipe";
    }
    return seen;
}

TEST(OrderedFeedTest, ResetsLandWhereTheHostWroteThemAndTheirBytesAreTakenAfter)
{
    const struct {
        const char* Name;
        std::vector<TRound> Rounds;
        const char* Expected;
    } cases[] = {
        {"a mark with the commands before and after it", {{{1, 2, 3}, Marked(2), {}}}, "12RT3"},
        {"a mark naming every command", {{{1, 2}, Marked(2), {}}}, "12RT"},
        {"two marks in one read", {{{1, 2, 3}, Join(Marked(1), Marked(1)), {}}}, "1RT2RT3"},
        {"commands without a control byte go at once", {{{1, 2}, {}, {}}, {{3}, Marked(3), {}}}, "123RT"},
        // The host writes a control byte once the commands before it are in
        // the pipe; a read after its mark finds them.
        {"a mark whose commands come after the round's first read", {{{1}, Marked(3), {2, 3, 4}}}, "123RT4"},
        {"a mark naming fewer bytes than were fed since the last reset", {{{1, 2}, {}, {}}, {{3}, Marked(1), {}}},
         "12RT3"},
        // A mark the commands do not make up counted bytes that went to a
        // programmer that has gone since, and must not leave this one deaf.
        // The commands in hand are the next session's.
        {"a mark for bytes that never come, then a round without commands",
         {{{}, Marked(500000), {}}, {{}, {}, {}}, {{1, 2}, {}, {}}},
         "RT12"},
        {"a mark for bytes that never come, read with the next session's mark and commands",
         {{{1, 2}, Join(Marked(500000), Marked(0)), {}}, {{3}, {}, {}}},
         "RTRT123"},
        {"a mark for bytes that never come with a later mark behind it",
         {{{}, Join(Marked(1000), Marked(0)), {}}, {{1}, Marked(1), {}}},
         "RTRT1RT"},
        // Written to the pipe by hand: applied where it is found.
        {"a byte without a mark", {{{1, 2}, {0}, {}}, {{3}, {}, {}}}, "12R3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Feed(c.Rounds), c.Expected) << c.Name;
}

} // namespace
