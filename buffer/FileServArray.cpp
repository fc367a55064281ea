// Any dump file into the program's raw file buffer, for comparing, XOR and
// copying from files.
#include "buffer/FileServ.h"

#include "buffer/FileServFiles.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <new>

namespace {

// Parses a text dump into raw, a block of lines at a time; the message
// numbers lines from 0 (zeroBased, the HEX diagnostics) or from 1.
bool TextToArray(TDumpParser parse, std::vector<uint8_t>& raw, const std::string& nativePath, bool zeroBased,
                 std::string& message)
{
    TDumpError error;
    TDumpImage image;
    image.Limit = raw.size();
    try {
        if (parse(TDumpFileLines(nativePath), image, error)) {
            if (image.Records > 0) {
                image.CopyTo(raw.data(), raw.size());
                return true;
            }
            error.Line = 0;
            error.Text = dumptext::EmptyString;
        }
    } catch (const std::bad_alloc&) {
        error.Line = -1;
        error.Text = OutOfMemoryMessage(nativePath);
    }
    message = zeroBased && error.Line >= 0 ? "Line " + IntToStr(error.Line) + ": " + error.Text
                                           : DumpErrorMessage(error);
    return false;
}

} // namespace

bool ReadHexToArray(std::vector<uint8_t>& raw, const std::string& nativePath, std::string& message)
{
    return TextToArray(ParseHexLines, raw, nativePath, true, message);
}

bool ReadS19ToArray(std::vector<uint8_t>& raw, const std::string& nativePath, std::string* message)
{
    std::string local;
    return TextToArray(ParseS19Lines, raw, nativePath, false, message ? *message : local);
}

bool LoadFileToArray(std::vector<uint8_t>& raw, const std::string& nativePath, std::string* message)
{
    std::string local;
    std::string& text = message ? *message : local;
    const int64_t size = FileSize(nativePath);
    if (size < 0) {
        text = NoDumpFileMessage(nativePath);
        return false;
    }
    // Dumps are often renamed, so the content decides before the extension.
    TDumpParser parse = SniffDumpFormat(nativePath);
    if (!parse)
        parse = DumpParserOf(DumpFormatOf(nativePath));
    if (parse)
        return TextToArray(parse, raw, nativePath, false, text);
    const size_t n = size_t(std::min<int64_t>(size, int64_t(raw.size()) - 1));
    if (raw.empty() || n == 0) {
        text = "The file \"" + ShownFileName(nativePath) + "\" is empty.";
        return false;
    }
    if (ReadFileStart(nativePath, raw.data(), n) != n) {
        text = CannotReadMessage(nativePath);
        return false;
    }
    return true;
}
