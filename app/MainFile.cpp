/*
 * Holds the File menu's rules as plain functions over a dump buffer or a watched file: the
 * save-part dialog's starting fields and its parsed range, the size label's word toggle, the load
 * confirmation and the outside-change watch. A watch keeps a name and the age last seen. WatchFile
 * sets both, RefreshWatch re-reads the age after the program's own writes, and TakeOutsideChange
 * reports any other age and adopts it. Ages come from FileAge on the native path.
 */
#include "app/MainFile.h"

#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

namespace {

// Up to 16 hex digits after an optional "$" or "0x"; no sign, no blanks
// inside.
std::optional<int64_t> HexAddress(const std::string& text)
{
    std::string t = Trim(text);
    // "0x" is stripped only when more follows, so a bare "0x" keeps its 'x' and fails the digit
    // test below; "$" alone leaves nothing and fails the empty test.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t.erase(0, 2);
    else if (!t.empty() && t[0] == '$')
        t.erase(0, 1);
    // Sixteen digits fill all 64 bits of the accumulator, so the shifts below cannot push digits
    // out.
    if (t.empty() || t.size() > 16)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : t) {
        if (!IsHexDigit(c))
            return std::nullopt;
        // Example: "0x1F" leaves "1F", giving 1 and then 1 << 4 | 15 = 31.
        v = v << 4 | uint64_t(HexDigitValue(c));
    }
    // "FFFFFFFFFFFFFFFF" fits the unsigned accumulator but would turn negative as int64_t, so it
    // is refused.
    if (v > uint64_t(INT64_MAX))
        return std::nullopt;
    return int64_t(v);
}

int64_t AgeOf(const std::string& name) { return FileAge(NativePath(name)); }

} // namespace

TSavePartFields SavePartFields(const TDumpBuffer& buffer, int64_t topIndex)
{
    int64_t first = buffer.SelStart;
    int64_t last = buffer.SelEnd;
    // A negative SelStart takes the range from the first byte shown to the buffer's last byte,
    // e.g. topIndex 0x40 and LastIndex 0x3FF give "0040" and "03FF".
    if (first < 0) {
        first = topIndex;
        last = buffer.LastIndex;
    }
    // An empty buffer has no last byte: both fields start at 0.
    first = std::max<int64_t>(first, 0);
    last = std::max<int64_t>(last, 0);
    // Width 4 pads short values, so 31 becomes "001F".
    return {IntToHex(uint64_t(first), 4), IntToHex(uint64_t(last), 4)};
}

std::optional<TByteRange> ParseSavePartRange(const std::string& start, const std::string& end,
                                             const TDumpBuffer& buffer)
{
    const auto first = HexAddress(start);
    const auto last = HexAddress(end);
    // HexAddress never returns a negative value, so only a reversed range or an end past LastIndex
    // needs checking.
    if (!first || !last || *first > *last || *last > buffer.LastIndex)
        return std::nullopt;
    return TByteRange{*first, *last};
}

bool ConfirmOtherFileSize(uint32_t workParam, const std::string& question)
{
    // Without the flag no question is asked and the load goes ahead.
    return !(workParam & wpAskOnSizeMismatch) ||
           ShowMessageBox(question, "Tarku", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool WordToggleActive(const TDumpBuffer& buffer, bool moduleWords)
{
    if (!buffer.EditorMode)
        return moduleWords;
    const int64_t size = buffer.GetSize();
    // In editor mode the buffer's own size decides: 4 bytes gives true, 3 or 0 gives false.
    return size > 0 && size % 2 == 0;
}

std::string DropQuestion(const std::string& fileName) { return "Load file \"" + fileName + "\" ?"; }

void WatchFile(TWatchedFile& watch, const std::string& name)
{
    watch.Name = name;
    watch.Age = AgeOf(name);
}

void RefreshWatch(TWatchedFile& watch)
{
    if (!watch.Name.empty())
        watch.Age = AgeOf(watch.Name);
}

bool TakeOutsideChange(TWatchedFile& watch)
{
    if (watch.Name.empty())
        return false;
    const int64_t age = AgeOf(watch.Name);
    // An age of -1 is no change and leaves Age as it was, so a file that comes back with the age
    // last seen reports nothing.
    if (age == -1 || age == watch.Age)
        return false;
    // Adopting the new age makes each change report only once.
    watch.Age = age;
    return true;
}
