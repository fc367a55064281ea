/*
 * Turns selected buffer bytes into text: a hex string of the source bytes, and the selected bytes
 * read as one number and written in hex, octal and decimal. ConvertSelection builds the number
 * with BytesToNumber's swaps, reversal, mirroring and inversion, then applies an optional XOR and
 * a clamped bit shift. SelectionShowable decides whether a selection is short enough for that
 * number. StepBitShift and ShiftCaption keep the shift inside its limit and describe it.
 */
#include "buffer/uShowSelection.h"

#include "engine/Global.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdlib>

std::string SelectionSourceText(const uint8_t* bytes, int count)
{
    std::string text;
    // The count is clamped on every pass: a negative count gives empty text, and at most
    // SelectionSourceCapacity bytes are read.
    for (int i = 0; i < std::clamp(count, 0, SelectionSourceCapacity); ++i)
        text += IntToHex(bytes[i], 2);
    return text;
}

bool SelectionShowable(int64_t selStart, int64_t selEnd)
{
    if (selStart < 0)
        return false;
    // The selection may run either way: start 10 and end 7 give 4 bytes, the same as 7..10. A
    // negative start counts as no selection.
    const int64_t count = (selEnd > selStart ? selEnd - selStart : selStart - selEnd) + 1;
    return count <= SelectionNumberBytes;
}

namespace {

// The bytes of the number: an XOR value reaches no further.
uint64_t byteMask(int count)
{
    if (count < 1)
        return 0;
    // Count 2 gives 0xFFFF. Eight bytes and more take all 64 bits, because a shift by 64 is
    // undefined in C++.
    return count >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * count)) - 1;
}

// The number a shift to the left keeps: 32 bits, 64 for a number of more
// than four bytes, so that every byte shown takes part.
uint64_t widthMask(int count) { return count > 4 ? ~uint64_t(0) : 0xFFFFFFFFu; }

std::string octal(uint64_t v)
{
    std::string text;
    do {
        // Each digit is put in front, so the text reads most significant digit first. The do-while
        // makes 0 give "0".
        text.insert(text.begin(), char('0' + (v & 7)));
        v >>= 3;
    } while (v != 0);
    return text;
}

} // namespace

TSelectionResult ConvertSelection(const uint8_t* bytes, int count, const TSelectionOptions& options)
{
    const int used = std::clamp(count, 0, SelectionNumberBytes);
    // Byte swapping is asked for only when SelectionSwapAllowed accepts the full count, not only
    // the bytes used.
    auto v = static_cast<uint64_t>(BytesToNumber(bytes, used, options.SwapBytes && SelectionSwapAllowed(count),
                                                 options.SwapNibbles, options.ReverseOrder, options.MirrorBits,
                                                 options.Invert));
    if (options.XorBy) {
        // Any number XORs, -1 too; text that does not convert does not.
        if (const auto x = TryNumberTextToInt64(options.XorText))
            v ^= static_cast<uint64_t>(*x) & byteMask(used);
    }
    const int shift = std::clamp(options.BitShift, -SelectionShiftLimit, SelectionShiftLimit);
    if (shift > 0)
        v = shift >= 64 ? 0 : v >> shift;
    else if (shift < 0)
        v = (v << -shift) & widthMask(used);
    return {IntToHex(v, 8), octal(v), std::to_string(v)};
}

int StepBitShift(int shift, int step)
{
    return std::clamp(shift + step, -SelectionShiftLimit, SelectionShiftLimit);
}

TShiftCaption ShiftCaption(int shift, const TShiftTexts& texts)
{
    if (shift == 0)
        return {texts.ShiftOn + " 0 " + texts.Bits, 0x000000};
    const std::string amount = texts.ShiftOn + " " + std::to_string(std::abs(shift)) + " " + texts.Bits + " ";
    if (shift > 0)
        return {amount + texts.ToTheRight, 0x0000FF};
    return {amount + texts.ToTheLeft, 0xFF0000};
}
