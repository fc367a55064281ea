#pragma once
// File access shared by the dump loaders and savers.
#include "buffer/FileServ.h"
#include "buffer/FileServImage.h"
#include "buffer/FileServLines.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The files here are named by the system's path (nativePath), as the
// caller found it once where the name came in; messages show it as
// program text, converted here alone.
std::string ShownFileName(const std::string& nativePath);

// Message texts naming a file; one that cannot be written through a link
// also tells the link and where it leads (LinkRule.h), and one that could
// not be written the system's reason (`error`, an errno; 0 for none known).
std::string CannotReadMessage(const std::string& nativePath);
std::string CannotWriteMessage(const std::string& nativePath, int error = 0);
std::string OutOfMemoryMessage(const std::string& nativePath);
// Why a file named to be read as a dump was found to be no regular file:
// "File not found" for a missing one, and for one that is there what it is
// (a FIFO, a device or a folder is not read), as every file the program
// does not read is told (UnreadFileText).
std::string NoDumpFileMessage(const std::string& nativePath);

// Asks whether the file may be replaced (its name part shown, and for a
// link where it leads): true when the user answers Yes. A link that a
// write does not follow is told instead, and gives false.
bool AskReplaceFile(const std::string& nativePath);

class TSafeFileWriter;

// Writes the text into the writer's temporary, the file itself untouched
// until the writer is committed; false with a message, also when the file
// exists and is read-only or its folder is.
bool PrepareDumpText(TSafeFileWriter& out, const std::string& nativePath,
                     const std::function<bool(const TTextSink&)>& produce, std::string& error);
// Writes beside the file and renames over it; false with a message, also
// when the file exists and is read-only.
// `produce` hands the file's text to the sink it is given, piece by piece.
bool WriteDumpText(const std::string& nativePath, const std::function<bool(const TTextSink&)>& produce,
                   std::string& error);
bool WriteDumpBytes(const std::string& nativePath, const uint8_t* bytes, size_t n, std::string& error);

// A text format's reader; null for raw files.
using TDumpParser = bool (*)(const TDumpLines&, TDumpImage&, TDumpError&);
TDumpParser DumpParserOf(TDumpFormat format);
// The reader of a file whose first record line is a sound Intel HEX,
// S-record or EEF record, whatever its name; null for anything else (and
// for a file that cannot be read).
TDumpParser SniffDumpFormat(const std::string& nativePath);
// The same for the regular file open at `fd`.
TDumpParser SniffDumpFormat(int fd);
