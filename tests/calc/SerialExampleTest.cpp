// The shipped serial-number calculator, compiled from the program's data and
// run by the calculator machine: it writes only numbers that fit the bytes
// chosen and says exactly what it wrote.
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

// The number field's text afterwards: the last value the run put into it.
std::string FieldAfter(const TCalcFakeHost& host, const std::string& before)
{
    std::string text = before;
    const std::string prefix = "C=R " + std::to_string(Number) + " ";
    for (const std::string& line : host.Log)
        if (line.rfind(prefix, 0) == 0)
            text = line.substr(prefix.size());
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

    const struct {
        int width;          // item: 1, 2 or 4 bytes
        const char* number; // the field's text
        const char* bytes;  // bytes 0x3F..0x44 afterwards (0xAA before)
        const char* done;
        const char* field;  // the number field afterwards (counting up)
    } cases[] = {
        {0, "255", "AAFFAAAAAAAA", "Wrote 255 at 00000040", "256"},
        {0, "300", "AAAAAAAAAAAA", "300 does not fit in 1 byte(s): nothing written", "300"},
        {0, "-1", "AAAAAAAAAAAA", "4294967295 does not fit in 1 byte(s): nothing written", "-1"},
        {1, "65535", "AAFFFFAAAAAA", "Wrote 65535 at 00000040", "65536"},
        {1, "65536", "AAAAAAAAAAAA", "65536 does not fit in 2 byte(s): nothing written", "65536"},
        {1, "300", "AA2C01AAAAAA", "Wrote 300 at 00000040", "301"},
        {2, "4294967295", "AAFFFFFFFFAA", "Wrote 4294967295 at 00000040", "0"},
        {2, "305419896", "AA78563412AA", "Wrote 305419896 at 00000040", "305419897"},
        // The field reads a decimal text that is no 32-bit number as 1;
        // the example says so beside the 1 it wrote.
        {2, "4294967298", "AA01000000AA", "Wrote 1 at 00000040 (1, or no 32-bit number)", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " in item " + std::to_string(c.width));
        ResetCalcRegisters();
        TCalcFakeHost host;
        host.Size = 256;
        std::fill(host.Buffer.begin(), host.Buffer.begin() + 256, 0xAA);
        int64_t number = 0;
        CalcParseDecimalField(c.number, number);
        host.Readable = {{Address, 0x40}, {Width, c.width}, {Order, 0}, {Number, number}, {CountUp, 1}};
        ASSERT_TRUE(RunCalculatorCode(image, CalcEntryOnApply, host));
        EXPECT_EQ(HexBytes(host.Buffer, 0x3F, 6), c.bytes);
        EXPECT_EQ(host.Captions[Done], c.done);
        EXPECT_EQ(FieldAfter(host, c.number), c.field);
    }
}
