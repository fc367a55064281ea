/*
 * Turns native file paths into the texts users see, builds the messages for files that cannot be
 * read or written, and asks before a file is replaced. Dump text is written through a
 * TSafeFileWriter, which holds it in a temporary until Commit. A dump reader is picked either by
 * format or by sniffing: the first non-blank line of a file's first 4096 bytes is tried as Intel
 * HEX, then S-record, then EEF. PrepareDumpText and WriteDumpText share one path, so a failed
 * write and a failed commit give the same message.
 */
#include "buffer/FileServFiles.h"

#include "buffer/FileServRecords.h"

#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <algorithm>

std::string ShownFileName(const std::string& nativePath)
{
    return NativeNameToCp1251(nativePath);
}

std::string CannotReadMessage(const std::string& nativePath)
{
    return "Cannot read the file \"" + ShownFileName(nativePath) + "\".";
}

std::string CannotWriteMessage(const std::string& nativePath, int error)
{
    return "Cannot write the file \"" + ShownFileName(nativePath) + "\"." + SystemReasonLine(error) +
           LinkRefusalLine(nativePath);
}

std::string NoDumpFileMessage(const std::string& nativePath)
{
    // look is true for a regular file; any other case is described by UnreadFileText.
    const TReadOutcome look = LookBeforeReading(nativePath);
    if (look.Fault == TReadFault::Missing)
        return "File not found: \"" + ShownFileName(nativePath) + "\".";
    // A regular file again by now: it was not read all the same.
    return look ? CannotReadMessage(nativePath) : UnreadFileText(nativePath, look, 0);
}

std::string OutOfMemoryMessage(const std::string& nativePath)
{
    return "Not enough memory to load the file \"" + ShownFileName(nativePath) + "\".";
}

bool AskReplaceFile(const std::string& nativePath)
{
    // Told as the writer would tell its refusal, with the system's reason.
    if (const TWritePlace place(nativePath); !place.Refused().empty()) {
        ShowMessageBox(CannotWriteMessage(nativePath, place.Errno()), "Tarku", MB_OK | MB_ICONERROR);
        // A refused place ends here without asking, so the user is never offered to replace a file
        // that cannot be written.
        return false;
    }
    return ShowMessageBox(ExtractFileName(ShownFileName(nativePath)) + LinkDescription(nativePath) +
                              " already exists.\r\nDo you want to replace it?",
                          "Tarku", MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool PrepareDumpText(TSafeFileWriter& out, const std::string& nativePath,
                     const std::function<bool(const TTextSink&)>& produce, std::string& error)
{
    const TTextSink sink = [&](const char* text, size_t n) { return out.Write(text, n); };
    // A failing produce and a failing Finish both report the writer's errno; the file itself stays
    // untouched until Commit.
    if (produce(sink) && out.Finish())
        return true;
    error = CannotWriteMessage(nativePath, out.Errno());
    return false;
}

bool WriteDumpText(const std::string& nativePath, const std::function<bool(const TTextSink&)>& produce,
                   std::string& error)
{
    TSafeFileWriter out(nativePath);
    if (!PrepareDumpText(out, nativePath, produce, error))
        return false;
    // Only Commit replaces the file; a failed Commit is reported like a failed write.
    if (out.Commit())
        return true;
    error = CannotWriteMessage(nativePath, out.Errno());
    return false;
}

bool WriteDumpBytes(const std::string& nativePath, const uint8_t* bytes, size_t n, std::string& error)
{
    return WriteDumpText(
        nativePath, [&](const TTextSink& sink) { return sink(reinterpret_cast<const char*>(bytes), n); }, error);
}

TDumpParser DumpParserOf(TDumpFormat format)
{
    switch (format) {
    case TDumpFormat::Hex:
        return ParseHexLines;
    case TDumpFormat::S19:
        return ParseS19Lines;
    case TDumpFormat::Eef:
        return ParseEefLines;
    case TDumpFormat::Raw:
        // Raw has no text reader: null makes the loader copy the file's bytes as they are.
        break;
    }
    return nullptr;
}

namespace {

// The size of a file's start that tells its format.
std::string sniffedHead(int64_t size)
{
    // Clamped to 0..4096: a failed size, which is negative, gives an empty head and so no reader;
    // a 10-byte file gives 10.
    return std::string(size_t(std::max<int64_t>(0, std::min<int64_t>(size, 4096))), '\0');
}

TDumpParser sniffHead(const std::string& head)
{
    std::string first;
    ForEachDumpLine(head, [&](int64_t, const char* b, const char* e) {
        if (b == e)
            return true;
        first.assign(b, e);
        // Only the first non-blank line is tried.
        return false;
    });
    if (first.empty())
        return nullptr;
    TDumpImage image;
    TDumpError error;
    if (ParseHexText(first, image, error))
        return ParseHexLines;
    if (ParseS19Text(first, image, error))
        return ParseS19Lines;
    // The EEF reader skips records of foreign types unread; a sniffed
    // first line must be a whole record.
    std::string data;
    int count;
    int64_t address;
    if (ParseEefRecord(first, data, count, address))
        return ParseEefLines;
    return nullptr;
}

} // namespace

TDumpParser SniffDumpFormat(const std::string& nativePath)
{
    std::string head = sniffedHead(FileSize(nativePath));
    // Shrunk to what was actually read, so bytes that were never filled are not parsed.
    head.resize(ReadFileStart(nativePath, reinterpret_cast<uint8_t*>(head.data()), head.size()));
    return sniffHead(head);
}

TDumpParser SniffDumpFormat(int fd)
{
    std::string head = sniffedHead(OpenFileSize(fd));
    head.resize(ReadOpenFileStart(fd, reinterpret_cast<uint8_t*>(head.data()), head.size()));
    return sniffHead(head);
}
