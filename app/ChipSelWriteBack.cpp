#include "app/ChipSelWriteBack.h"

#include "app/ChipSel.h"
#include "app/MainWriteBack.h"
#include "engine/Modules.h"
#include "engine/ModulesReader.h"
#include "platform/BoundedWrite.h"
#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkWalk.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/RealPath.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct TTextLine {
    std::string Text;
    std::string Eol; // the line's own line end; empty on a last line without one
};

// Lines cut where TStringList::SetText cuts them (CR LF, LF or CR), so that
// line numbers agree with the module reader's.
std::vector<TTextLine> splitLines(const std::string& bytes)
{
    std::vector<TTextLine> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const size_t eolLength = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.push_back({bytes.substr(start, i - start), bytes.substr(i, eolLength)});
        i += eolLength - 1;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back({bytes.substr(start), std::string()});
    return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

size_t skipBlanks(const std::string& s, size_t i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

// End of the token at i by the module tokenizer's rules; a sign ends at i.
size_t tokenEnd(const std::string& s, size_t i)
{
    if (i >= s.size() || modules::IsSignChar(s[i]))
        return i;
    if (s[i] == '"') {
        const size_t close = s.find('"', i + 1);
        return close == std::string::npos ? s.size() : close + 1;
    }
    while (i < s.size() && !isBlank(s[i]) && !modules::IsSignChar(s[i]))
        ++i;
    return i;
}

// The statement gets the new value and a ";" after it. The old value goes,
// with any stray text between it and its ";"; everything else of the line
// stays: what stands before the value, after the ";" (a comment), and after
// the value of a statement that has no ";", where a section header may be
// mentioned. Text holding "[" is never removed either, since the sections
// are found by such mentions anywhere in a line: with one gone, the next
// write-back would find the file's sections elsewhere or not at all.
std::string rewriteStatement(const std::string& line, const std::string& value)
{
    const size_t keyEnd = tokenEnd(line, skipBlanks(line, 0));
    const size_t equals = skipBlanks(line, keyEnd);
    if (equals >= line.size() || line[equals] != '=')
        return line.substr(0, keyEnd) + " = " + value + ";" + line.substr(keyEnd);
    const size_t valueStart = skipBlanks(line, equals + 1);
    const size_t valueEnd = tokenEnd(line, valueStart);
    const size_t semicolon = line.find(';', valueEnd);
    size_t end = semicolon == std::string::npos ? valueEnd : semicolon + 1;
    if (line.find('[', valueStart) < end)
        end = valueStart;
    return line.substr(0, valueStart) + value + ";" + line.substr(end);
}

// The statements of [DESCRIPTION] that name `key`, and the line after which
// a missing one goes: the section's last statement line, else its header.
struct TSectionScan {
    std::vector<int> Statements;
    int InsertAfter = -1;
};

TSectionScan scanDescription(const TStringList& lines, int header, const std::string& key)
{
    TSectionScan scan;
    scan.InsertAfter = header;
    for (int i = header + 1; i < lines.Count() && !modules::IsSectionHeader(lines[i]); ++i) {
        if (modules::IsCommentLine(lines[i]) || Trim(lines[i]).empty())
            continue;
        scan.InsertAfter = i;
        modules::TLineReader reader(lines, i);
        const std::string first = AnsiUpperCase(reader.NextToken());
        if (first == key) {
            scan.Statements.push_back(i);
        } else if (first == "INFO" && reader.NextToken() == "=") {
            // The reader takes an INFO list's continuation lines as part of
            // it, never as statements.
            TStringList items;
            modules::ReadValueList(reader, items);
            i = reader.Index();
            scan.InsertAfter = i;
        }
    }
    return scan;
}

void setStatement(std::vector<TTextLine>& file, int header, const std::string& key, const std::string& value)
{
    TStringList lines;
    for (const TTextLine& line : file)
        lines.Add(line.Text);
    const TSectionScan scan = scanDescription(lines, header, key);
    for (int i : scan.Statements)
        file[static_cast<size_t>(i)].Text = rewriteStatement(file[static_cast<size_t>(i)].Text, value);
    if (!scan.Statements.empty())
        return;
    TTextLine& before = file[static_cast<size_t>(scan.InsertAfter)];
    TTextLine added{key + " = " + value + ";", before.Eol};
    if (before.Eol.empty())
        before.Eol = file.size() > 1 ? file.front().Eol : std::string("\r\n");
    file.insert(file.begin() + scan.InsertAfter + 1, added);
}

// `error`: the system's reason for a file that cannot be written, told
// after its name.
bool refuse(const std::string& moduleFile, const std::string& why, int error = 0)
{
    ShowMessageBox("The defaults were not saved: " + why + "\n" + moduleFile + SystemReasonLine(error), "Save",
                   MB_OK | MB_ICONERROR);
    return false;
}

// The parameter controls of a loaded module by number, kind and name
// (first parameter), and where they go: what a write-back of their values
// keeps. (A parameter "-" may pass for the end of a control here; it does
// so alike in both texts a write-back compares unless it is the value.)
std::vector<std::array<std::string, 3>> controlHeads(const TStringList& interface)
{
    std::vector<std::array<std::string, 3>> heads{{interface.Count() > 0 ? interface[0] : "", "", ""}};
    for (int i = 1; i + 2 < interface.Count(); ++i)
        if (i == 1 || interface[i - 1] == "-")
            heads.push_back({interface[i], interface[i + 1], interface[i + 2]});
    return heads;
}

// The declarations of a module as the loader reads them, but for the
// values a write-back stores: its voltage, pin test and control values.
bool sameDeclarations(const TModuleInfo& a, const TModuleInfo& b)
{
    return a.Locations == b.Locations && a.Info == b.Info && a.Buffer1Size == b.Buffer1Size &&
           a.Buffer2Size == b.Buffer2Size && a.Uart == b.Uart && a.VccMask == b.VccMask && a.GndMask == b.GndMask &&
           a.Buffer1Name == b.Buffer1Name && a.Buffer2Name == b.Buffer2Name && a.Picture == b.Picture &&
           a.MenuCount == b.MenuCount && a.Menu == b.Menu && a.ExeWindow == b.ExeWindow &&
           a.View1Width == b.View1Width && a.View2Width == b.View2Width && a.Adapter == b.Adapter &&
           a.UserWindow == b.UserWindow && controlHeads(a.Interface) == controlHeads(b.Interface);
}

// Why the module's new `text` would not read back as `before` (the module
// as read from its old text) with `defaults` stored (the voltage and pin
// test only where `description` says they are written); empty when it does.
std::string reloadDifference(const TModuleInfo& before, const std::string& text, const TModuleDefaults& defaults,
                             bool description)
{
    TModuleInfo after;
    after.LoadFromText(text, {});
    const std::string voltage = description && !defaults.Voltage.empty() ? defaults.Voltage : before.Voltage;
    const uint8_t pinTest = description && defaults.PinTestMask ? *defaults.PinTestMask : before.PinTestMask;
    if (after.Voltage != voltage || after.PinTestMask != pinTest)
        return "the module would not read the voltage or pin test back; a statement before them in "
               "[DESCRIPTION] may end the section early.";
    if (defaults.Controls && UnreadControlDefaults(after, *defaults.Controls) > 0)
        return "a parameter's declaration would not read its value back.";
    if (!sameDeclarations(before, after))
        return "the module's other declarations would read otherwise.";
    return {};
}

} // namespace

std::string PinTestText(uint8_t mask)
{
    std::string text;
    for (int line = 8; line >= 1; --line)
        text += (mask >> (line - 1)) & 1 ? '1' : '0';
    return text;
}

bool WriteModuleDefaults(const std::string& moduleFile, const std::string& voltage, uint8_t pinTestMask)
{
    return WriteModuleDefaults(moduleFile, TModuleDefaults{voltage, pinTestMask, std::nullopt});
}

bool WriteModuleDefaults(const std::string& moduleFile, const TModuleDefaults& defaults)
{
    if (!defaults.Voltage.empty() && TModuleInfo().Voltages.IndexOf(defaults.Voltage) < 0)
        return refuse(moduleFile, "\"" + defaults.Voltage + "\" is not a supply voltage of the modules.");
    // One walk judges the links on the way and resolves the name; the file
    // it opened is the one read, compared and replaced, whatever the name
    // leads to by then.
    const TWalkedFile walked = OpenByOneWalk(NativePath(moduleFile), O_RDONLY | O_NONBLOCK);
    if (!walked.Refused.empty())
        return refuse(moduleFile, walked.Refused + ".");
    if (walked.Fd < 0 && walked.Errno != ENOENT && walked.Errno != ENOTDIR)
        return refuse(moduleFile, "the file " + TReadOutcome{TReadFault::Unreadable, walked.Errno}.Why(0) + ".");
    std::string realFile;
    if (walked.Fd < 0 || !ResolvesInside(walked.Path, NativePath(ScriptsFolder()), &realFile) ||
        realFile != walked.Path)
        return refuse(moduleFile, "the file is missing or not in the scripts folder.");
    std::string bytes;
    struct stat original {};
    if (const TReadOutcome outcome = ReadOpenFile(walked.Fd, bytes, MaxModuleFileSize, &original); !outcome)
        return refuse(moduleFile, "the file " + outcome.Why(MaxModuleFileSize) + ".");

    TModuleInfo module;
    module.LoadFromText(bytes, moduleFile);
    if (module.OpenAtEnd >= 0)
        return refuse(moduleFile, "the declaration in line " + IntToStr(module.OpenAtEnd + 1) +
                                      " goes on past the end of the file, so it would take in whatever is "
                                      "added; end it first.");

    std::vector<TTextLine> file = splitLines(bytes);
    TStringList lines;
    for (const TTextLine& line : file)
        lines.Add(line.Text);
    if (defaults.Controls) {
        const modules::TSectionIndex sections(lines);
        if (sections.Find("[INTERFACE]") < 0 && sections.Find("[INTERFACE WINDOW]") < 0)
            return refuse(moduleFile, "the file has no [INTERFACE] or [INTERFACE WINDOW] section.");
        WriteControlDefaults(lines, module, *defaults.Controls);
        for (size_t i = 0; i < file.size(); ++i)
            file[i].Text = lines[static_cast<int>(i)];
    }
    const bool description = !defaults.Voltage.empty() || defaults.PinTestMask;
    // The control defaults just written may have changed the lines.
    const int header = description ? modules::TSectionIndex(lines).Find("[DESCRIPTION]") : -1;
    if (description && header < 0 && !defaults.Controls)
        return refuse(moduleFile, "the file has no [DESCRIPTION] section.");
    if (header >= 0 && !defaults.Voltage.empty())
        setStatement(file, header, "VOLTAGE", defaults.Voltage);
    if (header >= 0 && defaults.PinTestMask)
        setStatement(file, header, "PINTEST", PinTestText(*defaults.PinTestMask));
    std::string text;
    for (const TTextLine& line : file)
        text += line.Text + line.Eol;
    if (const std::string why = reloadDifference(module, text, defaults, header >= 0); !why.empty())
        return refuse(moduleFile, why);
    // Written only over the file read, in the folder the walk held, and
    // read back from there: a name that leads elsewhere by now, or a folder
    // moved or exchanged on the way, gets nothing.
    if (const std::string over = OverBoundLine(text.size(), MaxModuleFileSize); !over.empty())
        return refuse(moduleFile, "the file would outgrow what a module may hold." + over);
    TSafeFileWriter writer(walked.FolderFd, NativeFolderOf(walked.Path), walked.Name);
    if (!writer.Write(text.data(), text.size()) || !writer.Finish())
        return refuse(moduleFile, "the file cannot be written; it was left as it was.", writer.Errno());
    if (!writer.Replaces(original))
        return refuse(moduleFile, "the file was replaced while it was saved; it was left as it was.");
    if (!writer.Commit())
        return refuse(moduleFile, "the file cannot be written; it was left as it was.", writer.Errno());
    // Another program may write the file at the same moment.
    const int back = ::openat(walked.FolderFd, walked.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string written;
    const bool readBack = back >= 0 && ReadOpenFile(back, written, MaxModuleFileSize) && written == text;
    if (back >= 0)
        ::close(back);
    if (!readBack)
        return refuse(moduleFile, "the file does not read back as written; another program may have changed it.");
    return true;
}
