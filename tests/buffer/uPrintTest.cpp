/*
 * Tests the hex-dump printing code through its separate steps. These are parsing an address area
 * from text and choosing the printed span from a range choice. They also cover building the
 * header, rule, row and description lines, naming a default file, and writing, replacing or
 * appending a print file. Sample builds buffers whose byte i is 0x40 + i. Job fills a TPrintJob,
 * and Lines collects every line WritePrintLines hands to a target that accepts each one. The file
 * tests work in a temporary folder, and some run as an unprivileged user so that the system
 * refuses access.
 */
#include "buffer/uPrint.h"

#include "RefusedPlaces.h"

#include "platform/Files.h"
#include "platform/Paths.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// One parse case: the input text, whether it is a valid area, and the start and end the parser
// must leave behind.
struct AreaCase {
    const char* text;
    bool valid;
    int64_t start, end;
};

class PrintArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(PrintArea, Parses)
{
    const AreaCase& c = GetParam();
    // Both values start at 99, so every case shows that the parser writes both, even on failure. A
    // part that does not parse is left at -1, and a part that parses keeps its value.
    int64_t start = 99, end = 99;
    EXPECT_EQ(ParsePrintArea(c.text, start, end), c.valid);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

// Accepted forms are decimal, hex with 0x, 0X or $, and a leading space. An area whose end is not
// above its start is invalid, but both numbers are still stored. Hex values of 2^63 and above, and
// values over 64 bits, give -1. Leading zeros beyond 16 digits are allowed, so $00000000000000010
// is 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintArea,
    ::testing::Values(AreaCase{"0-128", true, 0, 128}, AreaCase{"0x10-0x20", true, 16, 32},
                      AreaCase{"$10-$20", true, 16, 32}, AreaCase{" 5-6", true, 5, 6},
                      AreaCase{"0X1f-0x2F", true, 31, 47}, AreaCase{"5-5", false, 5, 5},
                      AreaCase{"128-0", false, 128, 0}, AreaCase{"10", false, 10, -1},
                      AreaCase{"10-", false, 10, -1}, AreaCase{"-10", false, -1, 10},
                      AreaCase{"a-10", false, -1, 10}, AreaCase{"1-2x", false, 1, -1},
                      AreaCase{"", false, -1, -1}, AreaCase{"5--3", false, 5, -1},
                      // Mended: hexadecimal from 0x80000000 up stays positive.
                      AreaCase{"0x80000000-0x80000010", true, 0x80000000LL, 0x80000010LL},
                      AreaCase{"0xFFFFFFFF-0x100000000", true, 0xFFFFFFFFLL, 0x100000000LL},
                      // ... and 16 digits that wrap to a negative value are no address.
                      AreaCase{"0xFFFFFFFFFFFFFFFF-0x10", false, -1, 16},
                      AreaCase{"0-0x10000000000000000", false, 0, -1},
                      AreaCase{"0-$00000000000000010", true, 0, 16}));

// A buffer of `n` bytes holding 0x40 + i.
TDumpBuffer Sample(int64_t n)
{
    // Bytes are truncated to uint8_t, so past 0xBF they wrap round: byte 0xF0 holds 0x30.
    TDumpBuffer b;
    b.SetSize(n);
    for (int64_t i = 0; i < n; ++i)
        b.Data[size_t(i)] = uint8_t(0x40 + i);
    return b;
}

// Collects the lines through a target that never refuses. WritePrintLines must therefore report
// that it finished.
std::vector<std::string> Lines(const TDumpBuffer& b, const TPrintJob& job)
{
    struct Collect : TPrintTarget {
        std::vector<std::string> lines;
        bool Line(const std::string& text) override
        {
            lines.push_back(text);
            return true;
        }
    } target;
    EXPECT_TRUE(WritePrintLines(b, job, target));
    return target.lines;
}

TPrintJob Job(TPrintSpan span, bool wordMode, bool grid)
{
    // Only the span and the two modes are set. The other TPrintJob fields keep their defaults, so
    // no description is printed.
    TPrintJob job;
    job.Span = span;
    job.WordMode = wordMode;
    job.Grid = grid;
    return job;
}

struct LinesCase {
    const char* name;
    int64_t size;
    TPrintSpan span;
    bool wordMode, grid;
    // The expected rows only, after the three lead-in lines.
    std::vector<std::string> rows; // after blank, header and rule
};

class PrintRows : public ::testing::TestWithParam<LinesCase> {};

TEST_P(PrintRows, Lines)
{
    const LinesCase& c = GetParam();
    const std::vector<std::string> lines = Lines(Sample(c.size), Job(c.span, c.wordMode, c.grid));
    ASSERT_GE(lines.size(), 3u);
    // Every print starts with a one-space line, then the header and rule built by the same
    // functions the test calls for the chosen modes.
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], PrintHeaderLine(c.wordMode, c.grid));
    EXPECT_EQ(lines[2], PrintRuleLine(c.wordMode, c.grid));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.rows);
}

// Each row covers 16 bytes, and its address has at least five hex digits. A byte that lies outside
// the span or the buffer prints as ".." and as "." in the character column. Word mode halves the
// address (byte 0x10 is word 00008) and shows each pair high byte first (40 41 becomes 4140), in
// the characters too. A grid puts "|" after every fourth column. An empty buffer with span {0, -1}
// still prints the row at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRows,
    ::testing::Values(
        LinesCase{"Whole20Bytes", 20, {0, 19}, false, false,
                  {"00000:  40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F   @ABCDEFGHIJKLMNO",
                   "00010:  50 51 52 53 .. .. .. .. .. .. .. .. .. .. .. ..   PQRS............"}},
        LinesCase{"Whole20BytesGrid", 20, {0, 19}, false, true,
                  {"00000:  40 41 42 43|44 45 46 47|48 49 4A 4B|4C 4D 4E 4F   @ABCDEFGHIJKLMNO",
                   "00010:  50 51 52 53|.. .. .. ..|.. .. .. ..|.. .. .. ..   PQRS............"}},
        LinesCase{"Selected13To15", 32, {0x13, 0x15}, false, false,
                  {"00010:  .. .. .. 53 54 55 .. .. .. .. .. .. .. .. .. ..   ...STU.........."}},
        LinesCase{"Words", 20, {0, 19}, true, false,
                  {"00000:  4140 4342 4544 4746 4948 4B4A 4D4C 4F4E   A@CBEDGFIHKJMLON",
                   "00008:  5150 5352 .... .... .... .... .... ....   QPSR............"}},
        LinesCase{"WordsGrid", 16, {0, 15}, true, true,
                  {"00000:  4140 4342|4544 4746|4948 4B4A|4D4C 4F4E   A@CBEDGFIHKJMLON"}},
        // Mended: the last byte of an odd-sized buffer has no partner to read.
        LinesCase{"WordsOddSize", 3, {0, 2}, true, false,
                  {"00000:  4140 ..42 .... .... .... .... .... ....   A@.............."}},
        // Mended: an area past the buffer's end prints its rows there, out
        // of range, up to the row of its last byte.
        LinesCase{"AreaPastTheEnd", 20, {0x10, 0x35}, false, false,
                  {"00010:  50 51 52 53 .. .. .. .. .. .. .. .. .. .. .. ..   PQRS............",
                   "00020:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................",
                   "00030:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................"}},
        LinesCase{"AreaPastTheEndInWords", 20, {0x10, 0x20}, true, true,
                  {"00008:  5150 5352|.... ....|.... ....|.... ....   QPSR............",
                   "00010:  .... ....|.... ....|.... ....|.... ....   ................"}},
        LinesCase{"AreaWhollyPastTheEnd", 20, {0x100, 0x11F}, false, false,
                  {"00100:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................",
                   "00110:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................"}},
        // The top of the address range is reached without stepping past it.
        LinesCase{"AreaAtTheTopOfTheAddresses", 20, {INT64_MAX - 0x1F, INT64_MAX}, false, false,
                  {"7FFFFFFFFFFFFFE0:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................",
                   "7FFFFFFFFFFFFFF0:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................"}},
        LinesCase{"EmptyBuffer", 0, {0, -1}, false, false,
                  {"00000:  .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..   ................"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 0x1F prints as a dot, while 0x20 and 0xC0 print as themselves. The hex starts after the
// eight-character address "00000:  ", and the characters fill the last 16 places of the row.
TEST(PrintLines, ControlBytesPrintAsDotsAndHighBytesAsThemselves)
{
    TDumpBuffer b;
    b.SetSize(16);
    b.Data[0] = 0x1F;
    b.Data[1] = 0x20;
    b.Data[2] = 0xC0;
    const std::string row = PrintRowLine(b, 0, {0, 15}, false, false);
    EXPECT_EQ(row.substr(8, 8), "1F 20 C0");
    EXPECT_EQ(row.substr(row.size() - 16, 3), ". \xC0");
}

TEST(PrintLines, WordModeCharactersSwapPairs)
{
    TDumpBuffer b;
    b.SetSize(2);
    b.Data[0] = 0x41;
    b.Data[1] = 0x42;
    // In word mode the pair 0x41 0x42 prints as 4241, and its characters as "BA".
    const std::string row = PrintRowLine(b, 0, {0, 1}, true, false);
    EXPECT_EQ(row.substr(8, 4), "4241");
    EXPECT_EQ(row.substr(row.size() - 16, 2), "BA");
}

TEST(PrintLines, RowAddressesHaveFiveDigitsOrMore)
{
    const TDumpBuffer b = Sample(0x123460);
    const TPrintSpan span{0x123456, 0x123458};
    // The first row is the span's start rounded down to 16: 0x123456 gives 0x123450.
    EXPECT_EQ(PrintFirstRow(span), 0x123450);
    EXPECT_EQ(PrintRowLine(b, 0x123450, span, false, false).substr(0, 9), "123450:  ");
    // In byte mode the address 0x123450 needs six digits. In word mode it is halved to 0x91A28,
    // which fits in five.
    EXPECT_EQ(PrintRowLine(b, 0x123450, span, true, false).substr(0, 8), "91A28:  ");
}

TEST(PrintLines, DescriptionComesFirstWhenAskedFor)
{
    TPrintJob job = Job({0, 3}, false, false);
    job.Description = PrintDescriptionLines("24C02", "12.08.2026", "12:30:05");
    // Without AddDescription, four lines are printed: the blank line, the header, the rule and the
    // one row. The description lines are ignored.
    EXPECT_EQ(Lines(Sample(4), job).size(), 4u);
    job.AddDescription = true;
    // With the description there are six lines: the description, its dashed rule, then the usual
    // blank line, header, rule and row.
    const std::vector<std::string> lines = Lines(Sample(4), job);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], " CHIP: 24C02, Date: 12.08.2026, Time: 12:30:05");
    EXPECT_EQ(lines[1], " ---------------------------------------------------");
    EXPECT_EQ(lines[2], " ");
    // The editor alone names no chip.
    EXPECT_EQ(PrintDescriptionLines("", "12.08.2026", "12:30:05")[0], " Date: 12.08.2026, Time: 12:30:05");
}

TEST(PrintLines, StoppedTargetStopsThePrint)
{
    struct Refuse : TPrintTarget {
        int lines = 0;
        // Returns false on its fourth call. WritePrintLines must then report failure and stop
        // calling, so the count stays at 4.
        bool Line(const std::string&) override { return ++lines < 4; }
    } target;
    EXPECT_FALSE(WritePrintLines(Sample(64), Job({0, 63}, false, false), target));
    EXPECT_EQ(target.lines, 4);
}

struct SpanCase {
    const char* name;
    TPrintRange range;
    int64_t selStart, selEnd;
    TPrintSpan expected;
};

class PrintSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(PrintSpans, OfTheRangeChoice)
{
    const SpanCase& c = GetParam();
    TDumpBuffer b = Sample(100);
    // A negative selStart means the buffer has no selection.
    if (c.selStart >= 0) {
        b.SetSelectRange(c.selStart, c.selEnd, true);
        b.SelStart = c.selStart;
        b.SelEnd = c.selEnd;
    }
    // 0x20 and 0x40 bound the screen, and 5 and 70 bound the address area. A screen ending at 0x40
    // is printed to the end of that row, 0x4F. With no selection, the selected-area span is the
    // empty {0, -1}.
    const TPrintSpan span = PrintSpan(c.range, b, 0x20, 0x40, 5, 70);
    EXPECT_EQ(span.First, c.expected.First);
    EXPECT_EQ(span.Last, c.expected.Last);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintSpans,
                         ::testing::Values(SpanCase{"Whole", prWholeBuffer, -1, -1, {0, 99}},
                                           SpanCase{"Selection", prSelectedArea, 3, 9, {3, 9}},
                                           SpanCase{"NoSelection", prSelectedArea, -1, -1, {0, -1}},
                                           // Mended: the last row shown is printed too.
                                           SpanCase{"Screen", prEditorScreen, -1, -1, {0x20, 0x4F}},
                                           SpanCase{"Area", prAddressArea, -1, -1, {5, 70}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintNames, DefaultFileNameKeepsTheFolder)
{
    // The name is the folder as given, then chip, date and time with ":" and "/" turned into "-",
    // then " dump.txt".
    EXPECT_EQ(DefaultPrintFileName("/p/Print/", "24C02", "12.08.2026", "12:30:05"),
              "/p/Print/24C02 12.08.2026 12-30-05 dump.txt");
    // Mended: slashes of a date become dashes in the name only.
    EXPECT_EQ(DefaultPrintFileName("/a/b/", "24C02", "8/12/26", "12:30:05 PM"),
              "/a/b/24C02 8-12-26 12-30-05 PM dump.txt");
    // The editor alone has no chip: the name starts with the date.
    EXPECT_EQ(DefaultPrintFileName("/p/Print/", "", "11 Dec 2026", "17:02:23"), "/p/Print/11 Dec 2026 17-02-23 dump.txt");
}

class PrintFile : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    TDumpBuffer buffer = Sample(20);
    TPrintJob job = Job({0, 19}, false, false);
    // A print file's lines end in CR LF. The header numbers the 16 columns and the 16 character
    // places.
    const std::string expected = " \r\n"
                                 "        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF\r\n"
                                 "        -----------------------------------------------   ----------------\r\n"
                                 "00000:  40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F   @ABCDEFGHIJKLMNO\r\n"
                                 "00010:  50 51 52 53 .. .. .. .. .. .. .. .. .. .. .. ..   PQRS............\r\n";
};

TEST_F(PrintFile, NewAndReplacedFilesHoldTheLines)
{
    // None of the folders made/by/print exist yet, so writing the file must create them.
    const std::string name = dir.file("made/by/print/dump.txt");
    std::string error;
    ASSERT_TRUE(WritePrintFile(name, false, buffer, job, error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(name), expected);
    testsupport::WriteFileBytes(name, "old content\r\n");
    // Without merging, an existing file is replaced and its old content is gone.
    ASSERT_TRUE(WritePrintFile(name, false, buffer, job, error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(name), expected);
}

TEST_F(PrintFile, MergeAppendsToTheOldContent)
{
    const std::string name = dir.file("dump.txt");
    std::string error;
    // Merging into a file that does not exist yet creates it with just the print.
    ASSERT_TRUE(WritePrintFile(name, true, buffer, job, error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(name), expected);
    testsupport::WriteFileBytes(name, "old content\r\n");
    ASSERT_TRUE(WritePrintFile(name, true, buffer, job, error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(name), "old content\r\n" + expected);

    // One larger than any listing of prints (sparse: terabytes of no disk)
    // is not copied, and stays as it was. A copy of it would fill the disk:
    // the ceiling stops one at a few megabytes.
    const std::string huge = dir.file("huge.txt");
    testsupport::WriteFileBytes(huge, "");
    // truncate makes a 2 TiB sparse file, which takes almost no disk space.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(2) << 40), 0);
    const std::string told = testsupport::WithinCeiling({}, [&] {
        std::string why;
        return WritePrintFile(huge, true, buffer, job, why) ? std::string("added") : why;
    });
    // The refusal names the file in quotes and says it is too large. The file's size is unchanged.
    EXPECT_NE(told.find("huge.txt\" is larger than"), std::string::npos) << told;
    EXPECT_EQ(FileSize(huge), int64_t(2) << 40);
}

// A 256-byte buffer printed with the address area 0x13-0x115 and its grid:
// the file goes on past the buffer's last row to the area's, whose bytes
// show as out of range.
TEST_F(PrintFile, AnAreaPastTheBufferEndsWithTheAreasLastRow)
{
    const std::string name = dir.file("area.txt");
    std::string error;
    // The area 0x13-0x115 covers rows 0x10 to 0x110, which is 17 rows after the three lead-in
    // lines. Bytes 0x10-0x12 in the first row print as out of range.
    ASSERT_TRUE(WritePrintFile(name, false, Sample(256), Job({0x13, 0x115}, false, true), error)) << error;
    const std::string text = testsupport::ReadFileBytes(name);
    std::vector<std::string> rows;
    // Splits the text at each CR LF. A text ending in CR LF leaves nothing after its last row.
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(text.substr(at, end - at));
    ASSERT_EQ(rows.size(), 3u + 17u);
    // The backslash at 0x5C is escaped in the literal. Row 0xF0 shows 0x30-0x3F because the Sample
    // bytes wrap round.
    EXPECT_EQ(rows[3], "00010:  .. .. .. 53|54 55 56 57|58 59 5A 5B|5C 5D 5E 5F   ...STUVWXYZ[\\]^_");
    EXPECT_EQ(rows[17], "000F0:  30 31 32 33|34 35 36 37|38 39 3A 3B|3C 3D 3E 3F   0123456789:;<=>?");
    EXPECT_EQ(rows[18], "00100:  .. .. .. ..|.. .. .. ..|.. .. .. ..|.. .. .. ..   ................");
    EXPECT_EQ(rows[19], "00110:  .. .. .. ..|.. .. .. ..|.. .. .. ..|.. .. .. ..   ................");
    EXPECT_TRUE(text.ends_with(rows[19] + "\r\n")) << "nothing after the last row";
}

// A folder for the print that cannot be made says why, as the system does:
// a file at its name, and a folder the user may not write. Mended: only the
// folder was named.
TEST_F(PrintFile, AFolderThatCannotBeMadeSaysWhy)
{
    // With mode 0755, an unprivileged user can enter the temporary folder but not write in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Each case gives a folder that cannot be made and the errno the system reports for it.
    // PermissionsBind marks the cases that only fail for a user without privileges.
    for (const auto& c : testsupport::UnmadeFolders(dir.path())) {
        SCOPED_TRACE(c.Folder);
        const auto print = [&] {
            std::string error;
            return WritePrintFile(dir.file(c.Folder) + "/dump.txt", false, buffer, job, error) ? "printed" : error;
        };
        EXPECT_EQ(c.PermissionsBind ? testsupport::AsUnprivilegedUser(print) : print(),
                  "Cannot create the folder \"" + dir.file(c.Folder) + "/\"." + testsupport::ReasonLine(c.Errno));
    }
    ::chmod(dir.file("closed").c_str(), 0755);
}

// A print added to a file that the user may write but not read cannot keep
// what the file holds: it is not written, and the system's reason told.
// Mended: no reason was told.
TEST_F(PrintFile, AMergeIntoAFileThatCannotBeReadSaysWhy)
{
    // Mode 0777 lets the unprivileged user work in the temporary folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string name = dir.file("writeonly.txt");
    testsupport::WriteFileBytes(name, "old");
    // Mode 0222 makes the file writable but not readable.
    ASSERT_EQ(::chmod(name.c_str(), 0222), 0);
    const std::string told = testsupport::AsUnprivilegedUser([&] {
        std::string error;
        return WritePrintFile(name, true, buffer, job, error) ? "printed" : error;
    });
    ::chmod(name.c_str(), 0644);
    // The message names the file, then gives the system's reason for EACCES on a line of its own.
    EXPECT_EQ(told, "Cannot write the file \"" + name + "\".\r\n" + std::strerror(EACCES) + ".");
    EXPECT_EQ(testsupport::ReadFileBytes(name), "old");
}

TEST_F(PrintFile, FailureIsReportedAndKeepsTheOldFile)
{
    // A folder where the file's folder should be.
    testsupport::WriteFileBytes(dir.file("plain"), "x");
    std::string error;
    // The path runs through a regular file, so its folder cannot be created. The error names the
    // blocking part.
    EXPECT_FALSE(WritePrintFile(dir.file("plain/dump.txt"), false, buffer, job, error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;

    // A folder standing where the file should be.
    const std::string name = dir.file("taken");
    std::filesystem::create_directories(name);
    error.clear();
    // Merge mode is used here: a folder standing at the file's name fails in this mode too, and
    // the error names it.
    EXPECT_FALSE(WritePrintFile(name, true, buffer, job, error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

} // namespace
