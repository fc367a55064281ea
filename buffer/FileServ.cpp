// Loading and saving a device buffer with its marker side file.
#include "buffer/FileServ.h"

#include "buffer/FileServFiles.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string OpenedFileChip;
TDumpSizeQuestion ConfirmDumpSize;
std::string FileShorterText = FileShorterDefault;
std::string FileLongerText = FileLongerDefault;

namespace {

// 2097152 as "2,097,152".
std::string GroupedDigits(int64_t n)
{
    const std::string digits = std::to_string(n < 0 ? 0 : n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

std::string DumpSizeQuestion(int64_t fileSize, int64_t bufferSize)
{
    const std::string& detail = fileSize < bufferSize ? FileShorterText : FileLongerText;
    return MessageText(msgWrongSize) + "\r\n\r\n" +
           ReplaceAll(ReplaceAll(detail, "%1", GroupedDigits(fileSize)), "%2", GroupedDigits(bufferSize));
}

void ResetBufferState()
{
    ResetProgramState();
    OpenedFileChip.clear();
    ConfirmDumpSize = nullptr;
    FileShorterText = FileShorterDefault;
    FileLongerText = FileLongerDefault;
}

TDumpFormat DumpFormatOf(const std::string& fileName)
{
    const std::string ext = AnsiUpperCase(ExtractFileExt(fileName));
    if (ext == ".HEX")
        return TDumpFormat::Hex;
    if (ext == ".S19")
        return TDumpFormat::S19;
    if (ext == ".EEF")
        return TDumpFormat::Eef;
    return TDumpFormat::Raw;
}

namespace {

bool ReadDumpFile(TDumpParser parse, const std::string& nativePath, TDumpImage& image, TDumpError& error)
{
    return parse(TDumpFileLines(nativePath), image, error);
}

// The same for the file open at `fd`, `nativePath` naming it in messages.
bool ReadOpenDumpFile(TDumpParser parse, int fd, const std::string& nativePath, TDumpImage& image, TDumpError& error)
{
    return parse(TDumpFileLines(fd, nativePath), image, error);
}

std::string TooLargeMessage(const std::string& nativePath, uint64_t size)
{
    return "The file \"" + ShownFileName(nativePath) + "\" describes " +
           IntToStr(int64_t(std::min<uint64_t>(size, INT64_MAX))) + " bytes, more than the largest buffer of " +
           IntToStr(MaxDumpBufferSize) + " bytes.";
}

// The old EEF file's text as far as its first complete data record line:
// the header a save keeps ends there, and the files of large chips run to
// tens of megabytes. A file without one (or without any LF, whose lines
// split at CR) is read whole. A missing file gives no text.
std::string ReadEefHead(const std::string& nativePath)
{
    std::string text;
    std::FILE* f = OpenRegularFileForReading(nativePath);
    if (!f)
        return text;
    constexpr size_t Chunk = 0x10000;
    size_t scanned = 0; // text before this is whole lines and no data record
    bool found = false;
    while (!found) {
        // A head longer than any description holds is no header to keep (a
        // file of terabytes without a data record would be read whole): the
        // save writes a header of its own.
        if (text.size() > MaxTextFileSize) {
            text.clear();
            break;
        }
        const size_t at = text.size();
        text.resize(at + Chunk);
        const size_t got = std::fread(text.data() + at, 1, Chunk, f);
        text.resize(at + got);
        if (got == 0)
            break;
        const size_t last = text.rfind('\n');
        if (last == std::string::npos || last < scanned)
            continue;
        ForEachDumpLine(text.substr(scanned, last + 1 - scanned), [&](int64_t, const char* b, const char* e) {
            found = e - b >= 2 && b[0] == 'X' && b[1] == '7';
            return !found;
        });
        scanned = last + 1;
    }
    std::fclose(f);
    return text;
}

// Length of the data array SetSize gives a buffer of n bytes.
size_t DataArrayLength(int64_t n)
{
    return n > TDumpBuffer::SmallLimit ? size_t(n) + 1 : size_t(TDumpBuffer::SmallLimit) + 2;
}

} // namespace

bool ReadHexFile(const std::string& nativePath, TDumpImage& image, TDumpError& error)
{
    return ReadDumpFile(ParseHexLines, nativePath, image, error);
}

bool ReadS19File(const std::string& nativePath, TDumpImage& image, TDumpError& error)
{
    return ReadDumpFile(ParseS19Lines, nativePath, image, error);
}

bool ReadEefFile(const std::string& nativePath, TDumpImage& image, TDumpError& error)
{
    return ReadDumpFile(ParseEefLines, nativePath, image, error);
}

namespace {

// What a load reads before the buffer changes.
struct TDumpLoad {
    TDumpImage Image;           // text formats
    std::vector<uint8_t> Raw;   // raw data: in EditorMode the new data array
    bool Text = false;
    int64_t Loaded = 0;         // bytes of the buffer the file covers
    int64_t NewSize = 0;        // the buffer's size afterwards
    std::vector<uint8_t> Markers;
    bool HasMarkers = false;
};

// The dump is read from the file open at `fd`, which `nativePath` names.
bool ReadRawDump(const TDumpBuffer& buffer, int fd, const std::string& nativePath, int64_t fileSize, TDumpLoad& load,
                 TDumpLoadInfo& info)
{
    info.Size = fileSize;
    if (buffer.EditorMode) {
        if (fileSize > MaxDumpBufferSize) {
            info.Error = TooLargeMessage(nativePath, uint64_t(fileSize));
            return false;
        }
        load.Raw.resize(DataArrayLength(fileSize));
        load.Loaded = fileSize;
    } else {
        load.Loaded = std::min(fileSize, buffer.GetSize());
        load.Raw.resize(size_t(load.Loaded));
    }
    if (ReadOpenFileStart(fd, load.Raw.data(), size_t(load.Loaded)) != size_t(load.Loaded)) {
        info.Error = CannotReadMessage(nativePath);
        return false;
    }
    return true;
}

bool ReadTextDump(TDumpParser parse, const TDumpBuffer& buffer, int fd, const std::string& nativePath,
                  int64_t fileSize, TDumpLoad& load, TDumpLoadInfo& info)
{
    load.Text = true;
    TDumpImage& image = load.Image;
    // Data beyond a chip's buffer is left out; an EditorMode buffer grows to
    // what the file describes, within bounds.
    image.Limit = buffer.EditorMode ? uint64_t(MaxDumpBufferSize) : uint64_t(buffer.GetSize());
    image.Expected = size_t(fileSize / 2); // two digits a byte at least
    TDumpError error;
    if (!ReadOpenDumpFile(parse, fd, nativePath, image, error)) {
        info.Error = error.Line < 0
                         ? error.Text
                         : "Error in the file \"" + ShownFileName(nativePath) + "\":\r\n" + DumpErrorMessage(error);
        return false;
    }
    if (buffer.EditorMode && image.Size > uint64_t(MaxDumpBufferSize)) {
        info.Error = TooLargeMessage(nativePath, image.Size);
        return false;
    }
    // A chip's buffer keeps its bytes rather than become blank for a file
    // that gives it nothing.
    if (!buffer.EditorMode && !image.HasData) {
        info.Error =
            "The file \"" + ShownFileName(nativePath) + "\" holds no data records; the buffer is left as it was.";
        return false;
    }
    info.Size = int64_t(image.Size);
    info.EefText = image.EefText;
    load.Loaded = buffer.EditorMode ? info.Size : std::min(info.Size, buffer.GetSize());
    return true;
}

// A marker file shorter than the buffer marks what it covers. Read from
// the file the reading opened (`fd`; none where its name holds no regular
// file), which `markerPath` names.
bool ReadMarkers(int fd, bool unreadable, const std::string& markerPath, TDumpLoad& load, TDumpLoadInfo& info)
{
    if (unreadable) {
        info.Error = CannotReadMessage(markerPath);
        return false;
    }
    const int64_t markerSize = OpenFileSize(fd);
    load.HasMarkers = markerSize >= 0;
    if (!load.HasMarkers)
        return true;
    load.Markers.resize(size_t(std::min(markerSize, load.NewSize)));
    if (ReadOpenFileStart(fd, load.Markers.data(), load.Markers.size()) != load.Markers.size()) {
        info.Error = CannotReadMessage(markerPath);
        return false;
    }
    return true;
}

void CommitData(TDumpBuffer& buffer, TDumpLoad& load)
{
    if (!load.Text) {
        if (buffer.EditorMode) {
            buffer.TakeData(load.Raw, load.NewSize);
        } else {
            // The rest is left erased: a shorter file must not leave the
            // old dump behind its end, to be written with it.
            if (load.Loaded > 0)
                std::memcpy(buffer.Data.data(), load.Raw.data(), size_t(load.Loaded));
            if (load.NewSize > load.Loaded)
                std::memset(buffer.Data.data() + load.Loaded, 0xFF, size_t(load.NewSize - load.Loaded));
        }
        return;
    }
    TDumpImage& image = load.Image;
    if (buffer.EditorMode && image.IsOneRun() && load.NewSize > 0) {
        // The usual dump, one run from 0, becomes the data array itself, so
        // that its bytes are never held twice.
        image.Bytes.resize(DataArrayLength(load.NewSize));
        buffer.TakeData(image.Bytes, load.NewSize);
        image.Bytes = std::vector<uint8_t>();
        return;
    }
    if (buffer.EditorMode)
        buffer.SetSize(load.NewSize);
    image.CopyTo(buffer.Data.data(), size_t(load.NewSize));
}

} // namespace

void (*BetweenPairReadsForTest)() = nullptr;

namespace {

// Readings of a pair in a folder that cannot be locked, each of which a
// save came between, before the load gives up.
constexpr int UnlockedReadings = 10;

// The dump and its markers read while `reading` lives, from the files it
// opened in the folders it holds.
bool ReadDumpPairOnce(const TDumpBuffer& buffer, const std::string& nativePath, const TPairReading& reading,
                      TDumpLoad& load, TDumpLoadInfo& info)
{
    if (reading.Cancelled()) {
        info.Error = "\"" + ShownFileName(nativePath) + "\" was not read: the wait for its folder was given up.";
        return false;
    }
    if (!reading.Unsettled().empty()) {
        info.Error = "\"" + ShownFileName(nativePath) + "\" was not read.\r\n" + reading.Unsettled();
        return false;
    }
    const int dump = reading.File(0);
    const int64_t fileSize = OpenFileSize(dump);
    if (fileSize < 0) {
        info.Error = NoDumpFileMessage(nativePath);
        return false;
    }
    // Dumps are often renamed (".srec", ".mot", ".s28"): a name the program
    // does not give lets the content decide.
    TDumpParser parse = DumpParserOf(DumpFormatOf(nativePath));
    if (!parse && AnsiUpperCase(ExtractFileExt(nativePath)) != ".BIN")
        parse = SniffDumpFormat(dump);

    if (parse ? !ReadTextDump(parse, buffer, dump, nativePath, fileSize, load, info)
              : !ReadRawDump(buffer, dump, nativePath, fileSize, load, info))
        return false;
    // Loading nothing would leave the old bytes under the new name.
    if (!buffer.EditorMode && info.Size == 0 && buffer.GetSize() > 0) {
        info.Error = "The file \"" + ShownFileName(nativePath) + "\" is empty; the buffer is left as it was.";
        return false;
    }
    load.NewSize = buffer.EditorMode ? load.Loaded : buffer.GetSize();
    if (BetweenPairReadsForTest)
        BetweenPairReadsForTest();
    return ReadMarkers(reading.File(1), reading.Unreadable(1), nativePath + ".mrk", load, info);
}

// The dump and its markers, both read from one save: no program commits
// them while they are read. The lock is let go before anything is asked,
// so that a question left open holds up no other program's save. Where
// the folder is not locked (this user may not write there, or another
// user's link leads there), the pair is read again when a save came
// between the openings of its files.
bool ReadDumpPair(const TDumpBuffer& buffer, const std::string& nativePath, TDumpLoad& load, TDumpLoadInfo& info)
{
    const std::string pair[] = {nativePath, nativePath + ".mrk"};
    for (int reading = 0; reading < UnlockedReadings; ++reading) {
        load = TDumpLoad();
        info = TDumpLoadInfo();
        const TPairReading pairReading(pair);
        const bool read = ReadDumpPairOnce(buffer, nativePath, pairReading, load, info);
        if (pairReading.ReadAsOne())
            return read;
    }
    load = TDumpLoad();
    info = TDumpLoadInfo();
    info.Error = "\"" + ShownFileName(nativePath) + "\" was not read: another program saved it each of the " +
                 std::to_string(UnlockedReadings) +
                 " times it was read, and this user cannot lock its folder (it may not write there, or another "
                 "user's link leads there) to wait for the saves. Open it again once they are done.";
    return false;
}

bool LoadDump(TDumpBuffer& buffer, const std::string& nativePath, TDumpLoadInfo& info)
{
    // Everything is read before the buffer changes.
    TDumpLoad load;
    if (!ReadDumpPair(buffer, nativePath, load, info))
        return false;
    if (!buffer.EditorMode && info.Size != buffer.GetSize() && ConfirmDumpSize &&
        !ConfirmDumpSize(buffer, nativePath, info.Size, DumpSizeQuestion(info.Size, buffer.GetSize())))
        return false;

    CommitData(buffer, load);
    if (load.HasMarkers) {
        if (!load.Markers.empty())
            std::memcpy(buffer.Markers.data(), load.Markers.data(), load.Markers.size());
        buffer.SetMarkerRange(int64_t(load.Markers.size()), load.NewSize - 1, 0);
    } else {
        buffer.SetMarkerRange(0, load.Loaded - 1, 0);
    }
    buffer.Modified = false;
    return true;
}

} // namespace

bool LoadDumpFile(TDumpBuffer& buffer, const std::string& nativePath, TDumpLoadInfo& info)
{
    info = TDumpLoadInfo();
    try {
        return LoadDump(buffer, nativePath, info);
    } catch (const std::bad_alloc&) {
        info.Error = OutOfMemoryMessage(nativePath);
        return false;
    }
}

bool LoadFromFile(TDumpBuffer& buffer, const std::string& nativePath, TDumpLoadInfo* info)
{
    TDumpLoadInfo local;
    TDumpLoadInfo& result = info ? *info : local;
    if (LoadDumpFile(buffer, nativePath, result))
        return true;
    if (!result.Error.empty())
        ShowMessageBox(result.Error, "Read file", MB_OK | MB_ICONWARNING);
    return false;
}

bool WriteHexFile(const TDumpBuffer& buffer, const std::string& nativePath, std::string& error)
{
    return WriteDumpText(
        nativePath, [&](const TTextSink& sink) { return WriteHexText(buffer, sink); }, error);
}

bool WriteS19File(const TDumpBuffer& buffer, const std::string& nativePath, std::string& error)
{
    return WriteDumpText(
        nativePath, [&](const TTextSink& sink) { return WriteS19Text(buffer, sink); }, error);
}

namespace {

std::string eefTooLargeMessage()
{
    return "EEF files hold at most " + IntToStr(EefMaxSize) + " bytes; save this buffer in another format.";
}

// The text of the buffer in the format its name asks for.
std::function<bool(const TTextSink&)> dumpProducer(const TDumpBuffer& buffer, const std::string& nativePath,
                                                   const std::string& eefDescription)
{
    switch (DumpFormatOf(nativePath)) {
    case TDumpFormat::Hex:
        return [&buffer](const TTextSink& sink) { return WriteHexText(buffer, sink); };
    case TDumpFormat::S19:
        return [&buffer](const TTextSink& sink) { return WriteS19Text(buffer, sink); };
    case TDumpFormat::Eef:
        return [&buffer, &eefDescription, old = ReadEefHead(nativePath)](const TTextSink& sink) {
            return WriteEefText(buffer, old, eefDescription, sink);
        };
    case TDumpFormat::Raw:
        break;
    }
    return [&buffer](const TTextSink& sink) {
        return sink(reinterpret_cast<const char*>(buffer.Data.data()), size_t(buffer.GetSize()));
    };
}

} // namespace

bool WriteEefFile(const TDumpBuffer& buffer, const std::string& nativePath, const std::string& description,
                  std::string& error)
{
    if (buffer.GetSize() > EefMaxSize) {
        error = eefTooLargeMessage();
        return false;
    }
    return WriteDumpText(nativePath, dumpProducer(buffer, nativePath, description), error);
}

namespace {

// Whether a load reads a marker file at `name` in the folder held at
// `folderFd`: a regular file, a link counting as what it leads to.
bool loadReadsAt(int folderFd, const std::string& name)
{
    struct stat st {};
    return ::fstatat(folderFd, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool SaveDumpFile(const TDumpBuffer& buffer, const std::string& nativePath, const std::string& eefDescription,
                  std::string& error)
{
    if (DumpFormatOf(nativePath) == TDumpFormat::Eef && buffer.GetSize() > EefMaxSize) {
        error = eefTooLargeMessage();
        return false;
    }
    // A dump and its markers belong together: both are written in full
    // before either replaces its file, and committed as one, so that a
    // refused marker file leaves the old dump in place too and two programs
    // saving one dump never leave one's dump beside the other's markers.
    TSafeFileWriter dump(nativePath);
    if (!PrepareDumpText(dump, nativePath, dumpProducer(buffer, nativePath, eefDescription), error))
        return false;
    // Every marker file a load of this dump reads belongs to it: the save
    // writes the buffer's markers into each one that stands, with markers in
    // use or not, committed with the dump as one, so that the markers shown
    // are never lost unasked nor another save's left to the new dump. The
    // use of markers decides only whether one is made where none stands. A
    // load reads the marker file of the name it is given: that of the name
    // saved and, where the name is the user's link, that of the file it
    // leads to, in the folder the dump's walk holds (where one is made when
    // the link leads into another folder). The name's own one standing
    // outside that folder goes into the commit all the same, which refuses
    // a pair over two folders and says why: it is never overwritten apart
    // from the dump, nor left to go with it. A name that holds nothing a
    // load reads (a folder, a FIFO, a link to nowhere) or that no file can
    // have (too long) is left alone.
    const std::string markerPath = nativePath + ".mrk";
    const bool inFolder = !dump.LeadsOutOfItsFolder();
    const std::string realMarkers = NativeNameOf(dump.Target()) + ".mrk";
    const std::string realMarkerPath = dump.Target() + ".mrk";
    const bool named = FileExists(markerPath) || (inFolder && buffer.UseMarkersFile);
    std::optional<TSafeFileWriter> markers, beside;
    if (named)
        markers.emplace(markerPath);
    // Not the same file twice: the name's marker file may be a link to it.
    const bool linked = !inFolder || NativeNameOf(dump.Target()) != NativeNameOf(nativePath);
    if (linked && (loadReadsAt(dump.FolderFd(), realMarkers) || (!inFolder && buffer.UseMarkersFile)) &&
        !(markers && markers->InFolderOf(dump) && NativeNameOf(markers->Target()) == realMarkers))
        beside.emplace(dump.FolderFd(), NativeFolderOf(dump.Target()), realMarkers);
    if (!markers && !beside) {
        if (dump.Commit())
            return true;
        error = CannotWriteMessage(nativePath, dump.Errno());
        return false;
    }
    const auto produce = [&](const TTextSink& sink) {
        return sink(reinterpret_cast<const char*>(buffer.Markers.data()), size_t(buffer.GetSize()));
    };
    std::vector<TSafeFileWriter*> pair{&dump};
    std::vector<std::string> names{nativePath};
    if (markers) {
        pair.push_back(&*markers);
        names.push_back(markerPath);
    }
    if (beside) {
        pair.push_back(&*beside);
        names.push_back(realMarkerPath);
    }
    for (size_t k = 1; k < pair.size(); ++k)
        if (!PrepareDumpText(*pair[k], names[k], produce, error))
            return false;
    size_t failed = 0;
    std::string note;
    if (CommitTogether(pair, &failed, &note))
        return true;
    error = CannotWriteMessage(names[failed], pair[failed]->Errno()) + (note.empty() ? "" : "\r\n" + note);
    return false;
}

bool SaveToFile(const TDumpBuffer& buffer, const std::string& nativePath, const std::string& eefDescription)
{
    // The user agreed to replace a dump and with it its markers; a marker
    // file beside a name that holds no dump is another's: left by a dump
    // removed without it, or a file of the user's own. A save writes the
    // buffer's markers into it, with markers in use or not.
    const std::string markerPath = nativePath + ".mrk";
    if (!FileExists(nativePath) && FileExists(markerPath) && !AskReplaceFile(markerPath))
        return false;
    std::string error;
    if (SaveDumpFile(buffer, nativePath, eefDescription, error))
        return true;
    ShowMessageBox(error, "Tarku", MB_OK | MB_ICONWARNING);
    return false;
}
