// A file read back within a bound is never written past it: a write of at
// most the bound goes through, one byte more is refused and keeps the file
// there, whether written whole or as an INI file's changes.
#include "platform/BoundedWrite.h"

#include "TestSupport.h"
#include "platform/IniFiles.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

TEST(BoundedWrite, AtTheBoundWrittenOneByteMoreRefusedAndTheFileKept)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("f.txt");
    constexpr uint64_t Bound = 64;
    WriteFileBytes(file, "old");
    EXPECT_TRUE(WriteWholeFileWithin(file, std::string(Bound, 'a'), Bound));
    EXPECT_EQ(ReadFileBytes(file), std::string(Bound, 'a'));
    EXPECT_EQ(OverBoundLine(Bound, Bound), "");

    WriteFileBytes(file, "old");
    EXPECT_FALSE(WriteWholeFileWithin(file, std::string(Bound + 1, 'a'), Bound));
    EXPECT_EQ(ReadFileBytes(file), "old");
    const std::string why = OverBoundLine(Bound + 1, Bound);
    EXPECT_NE(why.find("65 bytes long, more than the 64 bytes"), std::string::npos) << why;
}

TEST(BoundedWrite, AnIniFileReadAtItsBoundIsNotSavedPastIt)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("f.ini");
    const std::string full = "[S]\r\nKey=1\r\n;" + std::string(64 - 15, 'x') + "\r\n";
    ASSERT_EQ(full.size(), 64u);
    WriteFileBytes(file, full);
    {
        TIniFile ini(file, 64);
        ASSERT_TRUE(ini.WasRead());
        ini.WriteString("S", "Key", "2");
        EXPECT_TRUE(ini.UpdateFile());
        EXPECT_EQ(ini.OverBound(), "");
        ini.WriteString("S", "Other", "3");
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_NE(ini.OverBound().find("more than the 64 bytes"), std::string::npos) << ini.OverBound();
    }
    EXPECT_EQ(TIniFile(file, 64).ReadString("S", "Key", ""), "2");
    EXPECT_FALSE(TIniFile(file, 64).ValueExists("S", "Other"));
}

} // namespace
