// The list a message box names: whole up to its cap, then the cap's lines
// and one line that counts the rest.
#include "platform/ToldList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back("n" + std::to_string(i));
    return names;
}

std::string Lines(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "n" + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

TEST(ToldList, NamesUpToTheCapAndCountsTheRest)
{
    static_assert(ToldListLines == 10, "the cases below are written for a cap of ten lines");
    const struct {
        size_t Count;
        std::string Told;
    } cases[] = {
        {0, ""},
        {1, "n0\r\n"},
        {10, Lines(10)},
        {11, Lines(10) + "... and 1 more\r\n"},
        {3000, Lines(10) + "... and 2990 more\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        EXPECT_EQ(ToldList(Names(c.Count)), c.Told);
    }
}
