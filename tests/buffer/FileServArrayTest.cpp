// The raw file buffer, text dumps of a range, and what the file dialogs do
// with the chosen file.
#include "buffer/FileServ.h"

#include "BufferStateGuard.h"
#include "TestSupport.h"
#include "engine/Global.h"
#include "platform/MessageBox.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// A full-size raw buffer of 0xA5, so comparing a buffer with a second FreshRaw shows whether a
// call touched any byte, and 0xA5 stands apart from the 0xFF that a record load leaves in gaps.
std::vector<uint8_t> FreshRaw() { return std::vector<uint8_t>(RawFileBufferSize, 0xA5); }

TEST(RawFileBuffer, HexDiagnosticsCountLinesFromZero)
{
    TempDir dir;
    // An Intel HEX data record with count 01, address 0000, type 00, data 0x41 and checksum 0xBE,
    // which is 0x100 - (0x01 + 0x41).
    const std::string good = ":0100000041BE\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", "Line 0: Emtpy string."},
        {"\r\n\r\n", "Line 0: Emtpy string."},
        {good + "0100000041BE\r\n", "Line 1: Unknown format of HEX file."},
        {good + good + ":0100\r\n", "Line 2: Unexpected end of line."},
        {good + good + good + good + good + ":02000000xy42C3\r\n", "Line 5: Unknown symbols \"xy\"."},
        {":0100000041BF\r\n", "Line 0: Check summ error\"."},
    };
    for (const auto& [text, expected] : cases) {
        WriteFileBytes(dir.file("d.hex"), text);
        auto raw = FreshRaw();
        std::string message;
        // Streaming the expected text into the failure output shows which case failed.
        EXPECT_FALSE(ReadHexToArray(raw, dir.file("d.hex"), message)) << expected;
        EXPECT_EQ(message, expected);
        EXPECT_EQ(raw, FreshRaw()) << "a failed read leaves the buffer as it was";
    }
    // The type 04 record sets the upper address half to 0x0001 (checksum 0x100 - (02+04+01) =
    // 0xF9), so the good record at 0000 lands at 0x10000; ":00000001FF" is the end record.
    WriteFileBytes(dir.file("d.hex"), ":020000040001F9\r\n" + good + ":00000001FF\r\n");
    auto raw = FreshRaw();
    std::string message;
    ASSERT_TRUE(ReadHexToArray(raw, dir.file("d.hex"), message)) << message;
    EXPECT_EQ(raw[0x10000], 0x41);
    // raw[0] and raw.back() were 0xA5 before the load, so the load sets the whole buffer to 0xFF
    // before it places the data.
    EXPECT_EQ(raw[0], 0xFF);
    EXPECT_EQ(raw.back(), 0xFF);
}

TEST(RawFileBuffer, LoadFileToArrayRecognisesEveryFormat)
{
    TempDir dir;
    auto raw = FreshRaw();
    std::string message;

    // S-records at their addresses, also under a foreign extension.
    WriteFileBytes(dir.file("a.s19"), "S0030000FC\r\nS1050010414267\r\nS9030000FC\r\n");
    // The data record's count 05 covers two address bytes, two data bytes and the checksum;
    // 0x05+0x00+0x10+0x41+0x42 = 0x98, whose complement is 0x67. The S0 header and S9 end records
    // place no data.
    ASSERT_TRUE(LoadFileToArray(raw, dir.file("a.s19"), &message)) << message;
    EXPECT_EQ(raw[0x10], 0x41);
    EXPECT_EQ(raw[0], 0xFF);
    // The same record under ".txt" still goes to address 0x10, so 0x42 is at 0x11.
    WriteFileBytes(dir.file("a.txt"), "S1050010414267\n");
    raw = FreshRaw();
    ASSERT_TRUE(LoadFileToArray(raw, dir.file("a.txt"), &message)) << message;
    EXPECT_EQ(raw[0x11], 0x42);

    // EEF, and Intel HEX saved as ".bin".
    WriteFileBytes(dir.file("a.eef"), "X70006000020414256\r\n");
    raw = FreshRaw();
    // The length field 0006 is the two data bytes plus 4, and the address 000020 is six digits;
    // the checksum is the complement of 00+06+00+00+20+41+42 = 0xA9, which gives 0x56.
    ASSERT_TRUE(LoadFileToArray(raw, dir.file("a.eef"), &message)) << message;
    EXPECT_EQ(raw[0x20], 0x41);
    WriteFileBytes(dir.file("h.bin"), ":0100030041BB\n:00000001FF\n");
    raw = FreshRaw();
    ASSERT_TRUE(LoadFileToArray(raw, dir.file("h.bin"), &message)) << message;
    EXPECT_EQ(raw[3], 0x41);

    // The content decides before the extension: renamed dumps still load.
    const std::pair<const char*, std::string> renamed[] = {
        {"s.hex", "S1050010414267\r\n"},
        {"h.s19", ":0100100041AE\r\n:00000001FF\r\n"},
        {"e.hex", "X70006000010414266\r\n"},
    };
    // In every renamed file the data sits at 0x10 and byte 0 is 0xFF, so each was read by the
    // parser its content fits, not by the one its extension names.
    for (const auto& [name, content] : renamed) {
        WriteFileBytes(dir.file(name), content);
        raw = FreshRaw();
        ASSERT_TRUE(LoadFileToArray(raw, dir.file(name), &message)) << name << ": " << message;
        EXPECT_EQ(raw[0x10], 0x41) << name;
        EXPECT_EQ(raw[0], 0xFF) << name;
    }

    // Plain text that is no dump loads as raw bytes.
    WriteFileBytes(dir.file("note.txt"), "Summary: 3 chips\n");
    raw = FreshRaw();
    // The 17 characters are copied as they are, and byte 17 keeps its 0xA5, so a raw load does not
    // set the rest of the buffer to 0xFF the way a record load does.
    ASSERT_TRUE(LoadFileToArray(raw, dir.file("note.txt"), &message));
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 17), "Summary: 3 chips\n");
    EXPECT_EQ(raw[17], 0xA5);
}

TEST(RawFileBuffer, BrokenDumpsAreReportedNotTakenAsData)
{
    TempDir dir;
    const std::pair<const char*, std::string> files[] = {
        {"b.hex", ":0100000041BE\n:0100010041BD\n:01000200xx41BB\n"},
        {"b.s19", "S1050000414277\nS1050002414279\n"},
        {"b.eef", "X70006000000414276\nX70006000002414275\n"},
        {"b.bin", ":0100000041BE\n:0100010041BD\ngarbage\n"},
        {"empty.bin", ""},
        {"empty.hex", ""},
    };
    // In each dump the first records are sound and a later one has bad digits, a wrong checksum or
    // a line of garbage; "b.bin" holds HEX records, so its garbage line is an error and is not
    // read as raw data. Empty files fail under both extensions.
    for (const auto& [name, text] : files) {
        WriteFileBytes(dir.file(name), text);
        auto raw = FreshRaw();
        std::string message;
        EXPECT_FALSE(LoadFileToArray(raw, dir.file(name), &message)) << name;
        EXPECT_FALSE(message.empty()) << name;
        // The buffer is unchanged even where earlier records were sound, so a load either places
        // all records or changes nothing.
        EXPECT_EQ(raw, FreshRaw()) << name;
    }
    std::string message;
    auto raw = FreshRaw();
    EXPECT_FALSE(LoadFileToArray(raw, dir.file("missing.bin"), &message));
    EXPECT_NE(message.find("not found"), std::string::npos);
    WriteFileBytes(dir.file("b.hex"), ":0100000041BE\n:01000100xy41BB\n");
    EXPECT_FALSE(LoadFileToArray(raw, dir.file("b.hex"), &message));
    EXPECT_EQ(message, "Line 2: Unknown symbols \"xy\".");
}

TEST(RawFileBuffer, LargeBinaryFillsAllButTheLastByte)
{
    TempDir dir;
    // 3 MiB, which the expectations below take to be larger than the buffer; 251 keeps the pattern
    // from repeating on a power-of-two boundary.
    std::string bytes(3 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    WriteFileBytes(dir.file("big.bin"), bytes);
    auto raw = FreshRaw();
    ASSERT_TRUE(LoadFileToArray(raw, dir.file("big.bin")));
    // A binary load copies up to the second-to-last byte, so the last byte keeps its 0xA5.
    EXPECT_EQ(raw[RawFileBufferSize - 2], uint8_t((RawFileBufferSize - 2) % 251));
    EXPECT_EQ(raw[RawFileBufferSize - 1], 0xA5);
}

TEST(RawFileBuffer, DataBeyondTheBufferIsLeftOut)
{
    // Nothing at all fits an empty array.
    TempDir empty;
    WriteFileBytes(empty.file("a.hex"), ":00000001FF\n");
    std::vector<uint8_t> none;
    std::string text;
    // A file of only the end record loads into a zero-size array and still succeeds.
    EXPECT_TRUE(ReadHexToArray(none, empty.file("a.hex"), text)) << text;
    EXPECT_TRUE(none.empty());

    TempDir dir;
    // The first type 04 record moves the base to 0x200000, out past the buffer as the test
    // expects, so that byte is left out; the base then returns to 0 and 0x42 is placed at 0. The
    // buffer keeps its size.
    WriteFileBytes(dir.file("far.hex"), ":020000040020DA\n:0100000041BE\n:020000040000FA\n:0100000042BD\n");
    auto raw = FreshRaw();
    std::string message;
    ASSERT_TRUE(ReadHexToArray(raw, dir.file("far.hex"), message)) << message;
    EXPECT_EQ(raw.size(), RawFileBufferSize);
    EXPECT_EQ(raw[0], 0x42);
}

// A buffer of `size` bytes where each byte is its index modulo 256.
TDumpBuffer BufferOf(int64_t size)
{
    TDumpBuffer b;
    b.SetSize(size);
    for (int64_t i = 0; i < size; ++i)
        b.Data[size_t(i)] = uint8_t(i);
    return b;
}

TEST(TextDump, RowsOfBytesAndWords)
{
    TDumpBuffer b = BufferOf(0x20);
    b.Data[0x12] = 0x41;
    b.Data[0x13] = 0x42;
    const std::string blanks3(3, ' '), blanks5(5, ' ');
    // The address column holds the row start 0x10; the columns for 0x10 and 0x11 are blank because
    // they lie outside the range, and 0x12 and 0x13 show 41 and 42.
    std::string byteRow = "00010: " + blanks3 + blanks3 + "41 42 ";
    for (int i = 0; i < 12; ++i)
        byteRow += blanks3;
    // One separator space, two blanks for bytes 0x10 and 0x11, "AB", then 12 blanks fill the
    // 16-character text column.
    byteRow += "   AB" + std::string(12, ' ') + "\r\n";
    EXPECT_EQ(MakeTextDump(b, 0x12, 0x13, false), byteRow);

    // In word mode the address is a word index: byte 0x12 is word 9, which falls in the row that
    // starts at word 8. That word is shown as 4241, with the byte at 0x13 as its high byte.
    std::string wordRow = "00008: " + blanks5 + "4241 ";
    for (int i = 0; i < 6; ++i)
        wordRow += blanks5;
    wordRow += "   AB" + std::string(12, ' ') + "\r\n";
    EXPECT_EQ(MakeTextDump(b, 0x12, 0x13, true), wordRow);

    // Control codes show as dots; rows continue to the end of the range.
    const std::string two = MakeTextDump(b, 0, 0x1F, false);
    EXPECT_EQ(two.substr(0, 7), "00000: ");
    EXPECT_EQ(two.substr(7 + 48 + 1, 16), std::string(16, '.'));
    // Each of the two rows is 7 address characters, 48 for the hex columns, 1 separator, 16 text
    // characters and CRLF, 74 in all.
    EXPECT_EQ(two.size(), 2u * (7 + 48 + 1 + 16 + 2));
}

TEST(TextDump, RangesAreClippedToTheBuffer)
{
    TDumpBuffer b = BufferOf(0x11);
    // The last word of an odd-sized buffer has no high byte.
    const std::string text = MakeTextDump(b, 0x10, 0x40, true);
    // Word 8 of a 0x11-byte buffer has only its low byte 0x10, which is shown right-aligned in the
    // four hex places.
    EXPECT_EQ(text.substr(0, 12), "00008:   10 ");
    EXPECT_EQ(MakeTextDump(b, 0x20, 0x30, false), "");
    EXPECT_EQ(MakeTextDump(BufferOf(0), 0, 10, false), "");

    TDumpBuffer large;
    large.SetSize(0x100010);
    // Past 0xFFFFF the address column grows to six digits.
    EXPECT_EQ(MakeTextDump(large, 0x100000, 0x100000, false).substr(0, 8), "100000: ");
}

// The dialogs' choices are remembered in the settings.
class DialogChoices : public ::testing::Test {
protected:
    // As a fixture member it is built before each test body and destroyed after it, bracketing the
    // changes the tests make to SaveFileExtension, SaveDirectory and OpenFileExtension.
    testsupport::TBufferStateGuard state;
};

TEST_F(DialogChoices, SaveRangeAsBinaryOrText)
{
    TempDir dir;
    TDumpBuffer b = BufferOf(0x40);
    std::string error;
    // A name of another extension gains the filter's; it is never swapped.
    ASSERT_TRUE(SaveArrayRangeChosen(b, 0x10, 0x1F, false, dir.file("part.dat"), 1, error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.file("part.dat.bin")).size(), 16u);
    EXPECT_EQ(uint8_t(ReadFileBytes(dir.file("part.dat.bin"))[0]), 0x10);
    EXPECT_FALSE(std::filesystem::exists(dir.file("part.bin")));
    // Filter 2 writes the range as a text dump equal to what MakeTextDump returns.
    ASSERT_TRUE(SaveArrayRangeChosen(b, 0x12, 0x13, false, dir.file("part"), 2, error));
    EXPECT_EQ(ReadFileBytes(dir.file("part.txt")), MakeTextDump(b, 0x12, 0x13, false));
    // A range reaching past the buffer is cut at its end; one wholly outside
    // is refused.
    ASSERT_TRUE(SaveArrayRangeChosen(b, 0x30, 0x1000, false, dir.file("tail.bin"), 1, error));
    EXPECT_EQ(ReadFileBytes(dir.file("tail.bin")).size(), 16u);
    EXPECT_FALSE(SaveArrayRangeChosen(b, 0x40, 0x50, false, dir.file("none.bin"), 1, error));
    EXPECT_EQ(error, "Incorrect address");
}

TEST_F(DialogChoices, SaveBufferTakesTheFiltersExtension)
{
    TempDir dir;
    TDumpBuffer b = BufferOf(20);
    std::string fileName;
    // Filter 2 adds ".hex", and the first record of a 20-byte buffer has the count 0x10.
    ASSERT_TRUE(SaveBufferChosen(b, dir.file("dump.txt"), 2, fileName));
    EXPECT_EQ(fileName, dir.file("dump.txt.hex"));
    EXPECT_EQ(SaveFileExtension, 2);
    EXPECT_EQ(SaveDirectory, dir.path());
    EXPECT_EQ(ReadFileBytes(fileName).substr(0, 3), ":10");
    ASSERT_TRUE(SaveBufferChosen(b, dir.file("dump"), 3, fileName));
    EXPECT_EQ(fileName, dir.file("dump.s19"));

    // The handler answers OK at once, so the error box of the failed save does not wait for a
    // user.
    auto old = SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return int(IDOK); });
    EXPECT_FALSE(SaveBufferChosen(b, dir.file("no/folder/x.bin"), 1, fileName)) << "a failed save is no success";
    EXPECT_EQ(fileName, dir.file("dump.s19")) << "a failed save leaves the file name";
    EXPECT_EQ(SaveDirectory, dir.path()) << "a failed save leaves the save folder";
    SetMessageBoxHandler(old);
}

TEST_F(DialogChoices, OpenKeepsTheOldNameWhenTheLoadFails)
{
    TempDir dir;
    TDumpBuffer b = BufferOf(20);
    b.EditorMode = true;
    WriteFileBytes(dir.file("ok.s19"), "S1050000414277\n");
    WriteFileBytes(dir.file("bad.s19"), "S1050000414278\n");
    std::string fileName = "previous.bin";
    std::vector<std::string> boxes;
    // Records each box text so the test can count the boxes; "bad.s19" has a checksum one above
    // the 0x77 that "ok.s19" has.
    auto old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return int(IDOK);
    });
    EXPECT_FALSE(OpenBufferChosen(b, dir.file("bad.s19"), 3, fileName));
    EXPECT_EQ(fileName, "previous.bin");
    EXPECT_EQ(boxes.size(), 1u);
    // After the failed open the buffer still has its 20 bytes.
    EXPECT_EQ(b.GetSize(), 20);
    EXPECT_TRUE(OpenBufferChosen(b, dir.file("ok.s19"), 3, fileName));
    EXPECT_EQ(fileName, dir.file("ok.s19"));
    EXPECT_EQ(OpenFileExtension, 3);
    EXPECT_EQ(b.GetSize(), 2);
    SetMessageBoxHandler(old);
}

} // namespace
