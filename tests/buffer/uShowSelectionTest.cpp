/*
 * Tests the conversion core behind the selection view, apart from any dialog. ConvertSelection
 * turns up to eight bytes, under TSelectionOptions, into hex, octal and decimal text. The other
 * functions tested are SelectionSourceText, StepBitShift, ShiftCaption and SelectionShowable,
 * which decides when the view is offered. The last test compares ConvertSelection, for every
 * prefix of eight bytes with each conversion and several shifts, against Expected. Expected works
 * the result out on a list of bits, with no 64-bit arithmetic.
 */
#include "buffer/uShowSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const uint8_t b1234[] = {0x12, 0x34};
const uint8_t b01[] = {0x01};
const uint8_t b5[] = {0x01, 0x02, 0x03, 0x04, 0x05};
const uint8_t b10000[] = {0x01, 0x00, 0x00, 0x00, 0x00};
// Nine bytes, where the ninth (0x12) only serves to show that a count of nine still uses the first
// eight.
const uint8_t b8FF[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x12};

} // namespace

TEST(ShowSelection, SourceText)
{
    // Each byte gives two hex digits with no separator. A count of 0 gives the empty string.
    EXPECT_EQ(SelectionSourceText(b1234, 2), "1234");
    EXPECT_EQ(SelectionSourceText(b5, 5), "0102030405");
    EXPECT_EQ(SelectionSourceText(b5, 0), "");
}

TEST(ShowSelection, Conversion)
{
    struct Case {
        const uint8_t* bytes;
        int count;
        TSelectionOptions options;
        TSelectionResult expected;
    };
    auto with = [](auto change) {
        TSelectionOptions o;
        change(o);
        return o;
    };
    // Worked values: 0x3412 = 13330 (octal 32022), 0x1234 XOR 0xFF = 0x12CB = 4811, 0x1234 >> 2 =
    // 0x48D, and 0x01 << 7 = 0x80. A one-byte number is 32 bits wide, so a shift of -32 leaves 0.
    const Case cases[] = {
        {b1234, 2, {}, {"00001234", "11064", "4660"}},
        {b1234, 2, with([](auto& o) { o.ReverseOrder = true; }), {"00003412", "32022", "13330"}},
        {b1234, 2, with([](auto& o) { o.XorBy = true; o.XorText = "0xFF"; }), {"000012CB", "11313", "4811"}},
        {b1234, 2, with([](auto& o) { o.BitShift = 2; }), {"0000048D", "2215", "1165"}},
        {b01, 1, with([](auto& o) { o.BitShift = -7; }), {"00000080", "200", "128"}},
        {b01, 1, with([](auto& o) { o.BitShift = -32; }), {"00000000", "0", "0"}},
        // Swap bytes counts only for an even number of bytes.
        {b01, 1, with([](auto& o) { o.SwapBytes = true; }), {"00000001", "1", "1"}},
        {b1234, 2, with([](auto& o) { o.SwapBytes = true; }), {"00003412", "32022", "13330"}},
        // The XOR value is masked to the selection's bytes.
        {b01, 1, with([](auto& o) { o.XorBy = true; o.XorText = "0x1FF"; }), {"000000FE", "376", "254"}},
        // Text that does not convert XORs nothing; -1 is a number like any other.
        {b01, 1, with([](auto& o) { o.XorBy = true; o.XorText = "zz"; }), {"00000001", "1", "1"}},
        {b01, 1, with([](auto& o) { o.XorBy = true; o.XorText = "-1"; }), {"000000FE", "376", "254"}},
        {b01, 1, with([](auto& o) { o.XorBy = false; o.XorText = "0xFF"; }), {"00000001", "1", "1"}},
        // Five to eight bytes: every view shows the whole number.
        {b5, 5, {}, {"102030405", "40200602005", "4328719365"}},
        {b5, 5, with([](auto& o) { o.SwapNibbles = true; }), {"1020304050", "1004014040120", "69259509840"}},
        {b5, 5, with([](auto& o) { o.BitShift = 32; }), {"00000001", "1", "1"}},
        {b10000, 5, {}, {"100000000", "40000000000", "4294967296"}},
        {b8FF, 8, {}, {"FFFFFFFFFFFFFFFF", "1777777777777777777777", "18446744073709551615"}},
        {b8FF, 8, with([](auto& o) { o.BitShift = 4; }),
         {"FFFFFFFFFFFFFFF", "77777777777777777777", "1152921504606846975"}},
        // A ninth selected byte is not part of the number.
        {b8FF, 9, with([](auto& o) { o.Invert = true; }), {"00000000", "0", "0"}},
    };
    // Each failure message includes the expected hex, which identifies the failing case.
    for (const auto& c : cases) {
        const TSelectionResult r = ConvertSelection(c.bytes, c.count, c.options);
        EXPECT_EQ(r.Hex, c.expected.Hex) << c.expected.Hex;
        EXPECT_EQ(r.Octal, c.expected.Octal) << c.expected.Hex;
        EXPECT_EQ(r.Decimal, c.expected.Decimal) << c.expected.Hex;
    }
}

TEST(ShowSelection, ShiftStepsStopAt32)
{
    int shift = 0;
    // Forty steps of -1 stop at -32. The 70 steps of +1 then cover the 64 needed to reach +32 and
    // stop there.
    for (int i = 0; i < 40; ++i)
        shift = StepBitShift(shift, -1);
    EXPECT_EQ(shift, -32);
    for (int i = 0; i < 70; ++i)
        shift = StepBitShift(shift, +1);
    EXPECT_EQ(shift, 32);
}

TEST(ShowSelection, ShiftCaption)
{
    // Default texts give the English captions. The form test shows a right shift in red, so
    // 0x0000FF holds red in its low byte and 0xFF0000 holds blue.
    const TShiftTexts texts;
    const std::tuple<int, std::string, uint32_t> cases[] = {
        {0, "Shift on 0 bit(s)", 0x000000},
        {2, "Shift on 2 bit(s) to the right", 0x0000FF},
        {-7, "Shift on 7 bit(s) to the left", 0xFF0000},
    };
    for (const auto& [shift, text, color] : cases) {
        const TShiftCaption caption = ShiftCaption(shift, texts);
        EXPECT_EQ(caption.Text, text);
        EXPECT_EQ(caption.Color, color) << text;
    }
}

// "Show as decimal number" is offered for every size the number is made
// of, by the Edit menu and the popup alike; a selection of eight bytes
// shows all of them.
TEST(ShowSelection, OfferedForEverySizeTheNumberTakes)
{
    const struct {
        int64_t SelStart, SelEnd;
        bool Offered;
    } cases[] = {
        {-1, 0, false}, {0, 0, true}, {5, 8, true}, {0, 4, true}, {3, 10, true},
        {10, 3, true},  {0, 8, false}, {8, 0, false}, {100, 199, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionShowable(c.SelStart, c.SelEnd), c.Offered) << c.SelStart << ".." << c.SelEnd;
    const uint8_t eight[] = {0xFE, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // The leading 0xFE makes the top nibble nonzero, so all 16 hex digits show.
    EXPECT_EQ(ConvertSelection(eight, 8, {}).Hex, "FE23456789ABCDEF");
}

namespace {

// The number as the view should show it, worked out bit by bit on a list of
// bits (most significant first), apart from any 64-bit arithmetic.
using Bits = std::vector<int>;

// Lists bytes in order, each most significant bit first, so the list reads as the big-endian
// number.
Bits BitsOfBytes(const std::vector<uint8_t>& bytes)
{
    Bits bits;
    for (uint8_t b : bytes)
        for (int i = 7; i >= 0; --i)
            bits.push_back((b >> i) & 1);
    return bits;
}

// Pads the front with zeros to a whole number of digits, reads each group as one digit, and strips
// leading zeros. All-zero or empty input gives "0". For example, bits 10000 in octal pad to 010
// 000, giving "20" = 16.
std::string Digits(Bits bits, int bitsPerDigit)
{
    while (bits.size() % bitsPerDigit)
        bits.insert(bits.begin(), 0);
    std::string text;
    for (size_t i = 0; i < bits.size(); i += bitsPerDigit) {
        int d = 0;
        for (int k = 0; k < bitsPerDigit; ++k)
            d = d * 2 + bits[i + k];
        text += "0123456789ABCDEF"[d];
    }
    const size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

// Doubles the decimal string and adds each bit in turn, keeping the digits least significant
// first. For example, bits 1 0 1 give "1", then "2", then "5".
std::string DecimalOf(const Bits& bits)
{
    std::string dec = "0"; // least significant digit first
    for (int bit : bits) {
        int carry = bit;
        for (char& c : dec) {
            const int d = (c - '0') * 2 + carry;
            c = char('0' + d % 10);
            carry = d / 10;
        }
        if (carry)
            dec += char('0' + carry);
    }
    return std::string(dec.rbegin(), dec.rend());
}

struct Conversion {
    const char* Name;
    TSelectionOptions Options;
};

// Applies the options in this order: reverse, swap pairs (only for an even count), then swap
// nibbles, mirror and invert on each byte, then XOR, then the shift.
TSelectionResult Expected(std::vector<uint8_t> bytes, const TSelectionOptions& o)
{
    const int n = int(bytes.size());
    if (o.ReverseOrder)
        std::reverse(bytes.begin(), bytes.end());
    if (o.SwapBytes && n % 2 == 0)
        for (int i = 0; i + 1 < n; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    for (uint8_t& b : bytes) {
        if (o.SwapNibbles)
            b = uint8_t(b << 4 | b >> 4);
        if (o.MirrorBits) {
            uint8_t m = 0;
            for (int i = 0; i < 8; ++i)
                m |= ((b >> i) & 1) << (7 - i);
            b = m;
        }
        if (o.Invert)
            b = uint8_t(~b);
    }
    if (o.XorBy) {
        // The XOR value's bytes from its least significant one, over the
        // number's bytes from its last.
        std::string hex = o.XorText.substr(2);
        for (int i = n - 1; i >= 0 && !hex.empty(); --i) {
            const std::string pair = hex.size() >= 2 ? hex.substr(hex.size() - 2) : hex;
            hex.erase(hex.size() - pair.size());
            bytes[size_t(i)] ^= uint8_t(std::stoi(pair, nullptr, 16));
        }
    }
    Bits bits = BitsOfBytes(bytes);
    if (o.BitShift > 0) {
        // A right shift drops bits from the end. A shift longer than the number leaves no bits,
        // which gives "0".
        bits.resize(bits.size() - std::min<size_t>(bits.size(), size_t(o.BitShift)));
    } else if (o.BitShift < 0) {
        // A left shift appends zeros, then trims from the front to the width. For example, one
        // byte shifted by -7 has 15 bits and keeps them all, while by -32 it has 40 bits and keeps
        // the low 32, all zero.
        bits.insert(bits.end(), size_t(-o.BitShift), 0);
        // The number is 32 bits wide, 64 once it is made of more than four bytes.
        const size_t width = n > 4 ? 64 : 32;
        if (bits.size() > width)
            bits.erase(bits.begin(), bits.end() - width);
    }
    std::string hex = Digits(bits, 4);
    // Only hex is padded to eight digits. Octal and decimal have no leading zeros.
    if (hex.size() < 8)
        hex.insert(0, 8 - hex.size(), '0');
    return {hex, Digits(bits, 3), DecimalOf(bits)};
}

} // namespace

// Every conversion of one to eight bytes, shifts and XOR included, works on
// the whole number.
TEST(ShowSelection, EveryConversionOfOneToEightBytes)
{
    const std::vector<uint8_t> source = {0xDE, 0xAD, 0xBE, 0xEF, 0xA4, 0xA5, 0xA6, 0xA7};
    auto with = [](auto change) {
        TSelectionOptions o;
        change(o);
        return o;
    };
    const Conversion conversions[] = {
        {"none", {}},
        {"reverse", with([](auto& o) { o.ReverseOrder = true; })},
        {"swap bytes", with([](auto& o) { o.SwapBytes = true; })},
        {"swap nibbles", with([](auto& o) { o.SwapNibbles = true; })},
        {"mirror", with([](auto& o) { o.MirrorBits = true; })},
        {"invert", with([](auto& o) { o.Invert = true; })},
        {"xor 4 bytes", with([](auto& o) { o.XorBy = true; o.XorText = "0x11223344"; })},
        {"xor 8 bytes", with([](auto& o) { o.XorBy = true; o.XorText = "0x0123456789ABCDEF"; })},
        {"all", with([](auto& o) {
             o.ReverseOrder = o.SwapBytes = o.SwapNibbles = o.MirrorBits = o.Invert = o.XorBy = true;
             // A seven-byte XOR value, so shorter numbers are masked and eight-byte numbers keep
             // their top byte unchanged.
             o.XorText = "0x5A5A5A5A5A5A5A";
         })},
    };
    // Shifts of ±32 and -25 push bits past the 32-bit width of short numbers. The others move bits
    // across byte boundaries.
    const int shifts[] = {-32, -25, -9, -1, 0, 1, 9, 32};
    // Prefixes of one to eight bytes cover both the 32-bit and the 64-bit widths.
    for (int n = 1; n <= 8; ++n) {
        const std::vector<uint8_t> bytes(source.begin(), source.begin() + n);
        for (const Conversion& conversion : conversions)
            for (int shift : shifts) {
                TSelectionOptions o = conversion.Options;
                o.BitShift = shift;
                const TSelectionResult want = Expected(bytes, o);
                const TSelectionResult got = ConvertSelection(bytes.data(), n, o);
                SCOPED_TRACE(std::to_string(n) + " bytes, " + conversion.Name + ", shift " + std::to_string(shift));
                EXPECT_EQ(got.Hex, want.Hex);
                EXPECT_EQ(got.Octal, want.Octal);
                EXPECT_EQ(got.Decimal, want.Decimal);
            }
    }
    // The reference agrees with the values worked out by hand.
    auto shifted = [&](int shift) { return with([shift](auto& o) { o.BitShift = shift; }); };
    // These are the hex values that the dialog test expects for a left shift of one and for a
    // 4-byte XOR.
    EXPECT_EQ(Expected(source, shifted(-1)).Hex, "BD5B7DDF494B4D4E");
    EXPECT_EQ(Expected(source, conversions[6].Options).Hex, "DEADBEEFB58795E3");
    // DEADBEEF XOR 11223344 = CF8F8DAB, byte by byte: DE^11, AD^22, BE^33, EF^44.
    EXPECT_EQ(Expected({0xDE, 0xAD, 0xBE, 0xEF}, conversions[6].Options).Hex, "CF8F8DAB");
    EXPECT_EQ(Expected({0x12, 0x34}, shifted(2)).Hex, "0000048D");
}
