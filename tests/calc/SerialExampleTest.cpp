// The shipped serial-number calculator, compiled from the program's data and
// run by the calculator machine: it writes only numbers that fit the bytes
// chosen, nothing for text that is no number, and says exactly what it
// wrote.
#include "CalcFakeHost.h"
#include "TestSupport.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCalcMachine.h"
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Control indexes of the example's form.
enum { Address = 0, Width = 1, Order = 2, Number = 3, CountUp = 4, Done = 5 };

std::string HexBytes(const std::vector<uint8_t>& buffer, int from, int count)
{
    std::string text;
    char pair[4];
    for (int i = from; i < from + count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", buffer[size_t(i)]);
        text += pair;
    }
    return text;
}

// The number field's text afterwards: the last value the run put into it,
// as the hexadecimal field shows it, else the text typed.
std::string FieldAfter(const TCalcFakeHost& host, const std::string& before)
{
    std::string text = before;
    const std::string prefix = "C=R " + std::to_string(Number) + " ";
    char shown[16];
    for (const std::string& line : host.Log)
        if (line.rfind(prefix, 0) == 0) {
            std::snprintf(shown, sizeof shown, "%08X", unsigned(std::stoll(line.substr(prefix.size()))));
            text = shown;
        }
    return text;
}

} // namespace

TEST(SerialExample, WritesOnlyNumbersThatFitTheBytesChosen)
{
    TCalcImage image;
    std::string error;
    int length = 0;
    CompileCalculator(testsupport::DataPath("Calculators/Buffer/serial.cal"), image, error, length);
    ASSERT_EQ(error, "") << Cp1251ToUtf8(error);

    const std::string noNumber = "No hexadecimal number of up to 8 digits: nothing written";
    const struct {
        const char* address; // the address field's text
        int width;           // item: 1, 2 or 4 bytes
        const char* number;  // the number field's text
        const char* bytes;   // bytes 0x3F..0x44 afterwards (0xAA before)
        std::string done;
        const char* field;   // the number field afterwards (counting up)
    } cases[] = {
        {"40", 0, "FF", "AAFFAAAAAAAA", "Wrote 000000FF (255) at 00000040", "00000100"},
        {"40", 0, "12C", "AAAAAAAAAAAA", "0000012C (300) does not fit in 1 byte(s): nothing written", "12C"},
        {"40", 1, "FFFF", "AAFFFFAAAAAA", "Wrote 0000FFFF (65535) at 00000040", "00010000"},
        {"40", 1, "10000", "AAAAAAAAAAAA", "00010000 (65536) does not fit in 2 byte(s): nothing written", "10000"},
        {"40", 1, "12C", "AA2C01AAAAAA", "Wrote 0000012C (300) at 00000040", "0000012D"},
        {"40", 2, "FFFFFFFF", "AAFFFFFFFFAA", "Wrote FFFFFFFF (4294967295) at 00000040", "00000000"},
        {"40", 2, "12345678", "AA78563412AA", "Wrote 12345678 (305419896) at 00000040", "12345679"},
        // Text the field cannot read writes nothing, whatever 1 or 0 it
        // might be taken for.
        {"40", 2, "100000001", "AAAAAAAAAAAA", noNumber, "100000001"},
        {"40", 2, "0x1", "AAAAAAAAAAAA", noNumber, "0x1"},
        {"40", 0, "-1", "AAAAAAAAAAAA", noNumber, "-1"},
        {"40", 0, "", "AAAAAAAAAAAA", noNumber, ""},
        // So does an address the field cannot read, rather than write at 0.
        {"4O", 0, "1", "AAAAAAAAAAAA", "No hexadecimal address of up to 8 digits: nothing written", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " in item " + std::to_string(c.width) + " at " + c.address);
        ResetCalcRegisters();
        TCalcFakeHost host;
        host.Size = 256;
        std::fill(host.Buffer.begin(), host.Buffer.begin() + 256, 0xAA);
        int64_t address = 0, number = 0;
        CalcParseHexField(c.address, address);
        CalcParseHexField(c.number, number);
        host.Readable = {{Address, address}, {Width, c.width}, {Order, 0}, {Number, number}, {CountUp, 1}};
        ASSERT_TRUE(RunCalculatorCode(image, CalcEntryOnApply, host));
        EXPECT_EQ(HexBytes(host.Buffer, 0x3F, 6), c.bytes);
        EXPECT_EQ(host.Buffer[0], 0xAA);
        EXPECT_EQ(host.Captions[Done], c.done);
        EXPECT_EQ(FieldAfter(host, c.number), c.field);
    }
}
