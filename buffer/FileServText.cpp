// Text dumps of an address range, and what the file dialogs do with the
// file the user chose.
#include "buffer/FileServ.h"

#include "buffer/FileServFiles.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Each filter is pairs of a text and a pattern separated by '|'. Filter indexes count these pairs
// from 1, so in SettleSaveName index 2 of this filter appends ".hex".
const char* const SaveBufferFilter =
    "Binary files (*.bin)|*.bin|Intel HEX files (*.hex)|*.hex|Motorola S19 files (*.s19)|*.s19|EEF files (*.eef)|*.eef";
// The final "*.*" pair gives filterExtensions an empty extension, so nothing is appended when it
// is chosen.
const char* const OpenBufferFilter = "Binary files (*.bin)|*.bin|Intel HEX files (*.hex)|*.hex|Motorola S-records "
                                     "(*.s19)|*.s19|EEF files (*.eef)|*.eef|Any files (*.*)|*.*";
const char* const SelectDumpFilter = "Binary files (*.bin)|*.bin|Intel HEX files (*.hex)|*.hex|Any files (*.*)|*.*";
// Index 2 settles names to ".txt", and SaveArrayRangeChosen checks for that extension to write a
// text dump instead of raw bytes.
const char* const SaveRangeFilter = "Binary files (*.bin)|*.bin|Text dump (*.txt)|*.txt";

namespace {

// Row address: at least 5 hex digits.
char* PutRowAddress(char* p, uint64_t address)
{
    int digits = 5;
    // Digits are added while bits remain above those already shown. For 0x123456, shifting by 20
    // leaves 1 and shifting by 24 leaves 0, so it prints "123456: "; 0x1A prints "0001A: ".
    while (digits < 16 && (address >> (4 * digits)) != 0)
        ++digits;
    for (int i = digits - 1; i >= 0; --i)
        *p++ = "0123456789ABCDEF"[(address >> (4 * i)) & 15];
    p[0] = ':';
    p[1] = ' ';
    return p + 2;
}

// The folder of a file name, without its trailing separator.
std::string FolderOf(const std::string& fileName)
{
    std::string folder = ExtractFilePath(fileName);
    // ExtractFilePath keeps the trailing separator, which is stripped here. The size check keeps a
    // root: "/a/b.bin" gives "/a", while "/x.bin" keeps "/".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

} // namespace

bool WriteTextDump(const TDumpBuffer& buffer, int64_t from, int64_t to, bool wordMode, const TTextSink& sink)
{
    from = std::max<int64_t>(from, 0);
    to = std::min(to, buffer.LastIndex);
    // After clamping to the buffer, an empty range writes nothing and still succeeds.
    if (from > to)
        return true;
    const uint8_t* data = buffer.Data.data();
    // Rows are aligned to 16. With from = 0x13, the first row is 0x10 and its columns for 0x10 to
    // 0x12 are left blank.
    const int64_t firstRow = from & ~int64_t(15);
    TTextBlock block(sink);
    // The loop stops as soon as the block reports that it is no longer Ok.
    for (int64_t row = firstRow; row <= to && block.Ok(); row += 16) {
        // Address up to 16 digits, ": ", 48 or 40 hex columns, " ", 16, CR LF.
        char* p = block.Room(16 + 2 + 48 + 1 + 16 + 2);
        // In word mode the address counts words, so row 0x20 is printed as 10.
        p = PutRowAddress(p, uint64_t(wordMode ? row / 2 : row));
        if (wordMode) {
            for (int64_t pair = row; pair < row + 16; pair += 2) {
                if (pair < from || pair > to) {
                    std::memset(p, ' ', 5);
                } else {
                    // The high byte of a last odd byte lies past the buffer.
                    if (pair + 1 <= buffer.LastIndex)
                        PutHexByte(p, data[pair + 1]);
                    else
                        p[0] = p[1] = ' ';
                    // Each word is printed high byte first: the bytes 34 12 give "1234".
                    PutHexByte(p + 2, data[pair]);
                    p[4] = ' ';
                }
                p += 5;
            }
        } else {
            for (int64_t i = row; i < row + 16; ++i) {
                if (i < from || i > to) {
                    std::memset(p, ' ', 3);
                } else {
                    PutHexByte(p, data[i]);
                    p[2] = ' ';
                }
                p += 3;
            }
        }
        *p++ = ' ';
        for (int64_t i = row; i < row + 16; ++i) {
            // Clamping the index keeps the read inside the buffer on a last row that runs past the
            // end; those columns are then blanked because i > to.
            const uint8_t c = data[std::min(i, buffer.LastIndex)];
            *p++ = i < from || i > to ? ' ' : c < 32 ? '.' : char(c);
        }
        *p++ = '\r';
        *p++ = '\n';
        block.Used(p);
    }
    return block.Finish();
}

std::string MakeTextDump(const TDumpBuffer& buffer, int64_t from, int64_t to, bool wordMode)
{
    // The pieces handed to the sink are gathered into one string.
    return GatherText([&](const TTextSink& sink) { return WriteTextDump(buffer, from, to, wordMode, sink); });
}

namespace {

// The extensions of a "text|*.ext|text|*.ext" filter, in filter order; ""
// for a pattern that names none ("*.*").
std::vector<std::string> filterExtensions(const char* filter)
{
    std::vector<std::string> extensions;
    const std::string text = filter;
    size_t start = 0;
    for (int field = 0; start <= text.size(); ++field) {
        // Fields alternate between text and pattern, and the odd ones are patterns. The loop runs
        // one step past the last '|' so that the final field is included. For example,
        // "A|*.bin|B|*.*" gives {".bin", ""}.
        const size_t bar = std::min(text.find('|', start), text.size());
        const std::string pattern = text.substr(start, bar - start);
        if (field % 2 == 1)
            extensions.push_back(pattern.rfind("*.", 0) == 0 && pattern != "*.*" ? pattern.substr(1) : "");
        start = bar + 1;
    }
    return extensions;
}

} // namespace

std::string SettleSaveName(const std::string& typed, const char* filter, int filterIndex)
{
    const std::vector<std::string> extensions = filterExtensions(filter);
    const std::string name = ExtractFileName(typed);
    // A file name that already ends in any of the filter's extensions is kept as typed. The
    // comparison ignores case, and a name of only ".bin" does not count because it is not longer
    // than the extension.
    for (const std::string& ext : extensions)
        if (!ext.empty() && name.size() > ext.size() &&
            AnsiUpperCase(name.substr(name.size() - ext.size())) == AnsiUpperCase(ext))
            return typed;
    if (filterIndex < 1 || size_t(filterIndex) > extensions.size())
        return typed;
    // "dump" with index 2 of SaveBufferFilter becomes "dump.hex". An empty extension appends
    // nothing.
    return typed + extensions[size_t(filterIndex - 1)];
}

bool SaveBufferChosen(const TDumpBuffer& buffer, const std::string& chosen, int filterIndex, std::string& fileName,
                      const std::string& eefDescription)
{
    // The filter index is remembered even if the save then fails.
    SaveFileExtension = filterIndex;
    const std::string name = SettleSaveName(chosen, SaveBufferFilter, filterIndex);
    // The buffer's file and the save folder stay what they were unless the
    // save really wrote it: a folder no file can be saved in is no start
    // for the next dialog.
    if (!SaveToFile(buffer, NativePath(name), eefDescription))
        return false;
    SaveDirectory = FolderOf(chosen);
    fileName = name;
    return true;
}

bool OpenBufferChosen(TDumpBuffer& buffer, const std::string& chosen, int filterIndex, std::string& fileName)
{
    // The folder and the filter index are remembered before loading, so a failed load still moves
    // the next dialog's starting folder; fileName changes only on success.
    SaveDirectory = FolderOf(chosen);
    OpenFileExtension = filterIndex;
    if (!LoadFromFile(buffer, NativePath(chosen)))
        return false;
    fileName = chosen;
    return true;
}

bool SaveArrayRangeChosen(const TDumpBuffer& buffer, int64_t from, int64_t to, bool wordMode,
                          const std::string& chosen, int filterIndex, std::string& error)
{
    from = std::max<int64_t>(from, 0);
    to = std::min(to, buffer.LastIndex);
    // Unlike WriteTextDump, an empty range after clamping is an error here.
    if (from > to) {
        error = MessageText(msgIncorrectAddress);
        return false;
    }
    const std::string name = SettleSaveName(chosen, SaveRangeFilter, filterIndex);
    const std::string nativePath = NativePath(name);
    // Any case of ".txt" gives a text dump. Any other extension writes the raw bytes: from 0x10 to
    // 0x1F writes 16 bytes.
    if (AnsiUpperCase(ExtractFileExt(name)) == ".TXT")
        return WriteDumpText(
            nativePath, [&](const TTextSink& sink) { return WriteTextDump(buffer, from, to, wordMode, sink); }, error);
    return WriteDumpBytes(nativePath, buffer.Data.data() + from, size_t(to - from + 1), error);
}
