/*
 * Loads a chip module file into TModuleInfo. LoadFromFile reads the bytes within MaxModuleFileSize
 * and passes them to LoadFromText, which clears the per-load results, splits the text into Lines
 * and indexes its sections. It then reads [DESCRIPTION], [MENU], the interface section and [USER
 * WINDOW] in that order. Each reader finds its header through sections_ and moves forward line by
 * line, and a reader of a list can move the line index past continuation lines. Problems go to
 * Warnings through Warn, and NoteOpenAtEnd records the first list or control that runs past the
 * end of the file.
 */
#include "engine/Modules.h"

#include "engine/ModulesReader.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

using modules::TLineReader;
using modules::TControlEnd;
using modules::TListEnd;

// These nine strings are the only values applyVoltage accepts for Voltage.
TModuleInfo::TModuleInfo()
    : Voltages{"2.8", "3.0", "3.3", "3.6", "4.0", "4.3", "4.6", "4.8", "5.0"}
{
}

int TModuleInfo::LoadFromFile(const std::string& fileName)
{
    std::string bytes;
    const std::string path = NativePath(fileName);
    // On a failed read, the previous load's warnings are dropped and only a non-empty explanation
    // is added, so Warnings describes this file alone.
    if (const TReadOutcome read = ReadWholeFile(path, bytes, MaxModuleFileSize); !read) {
        Warnings.Clear();
        if (const std::string unread = UnreadFileText(path, read, MaxModuleFileSize); !unread.empty())
            Warnings.Add(unread);
        return -1;
    }
    LoadFromText(bytes, fileName);
    return 1;
}

void TModuleInfo::LoadFromText(const std::string& bytes, const std::string& fileName)
{
    fileName_ = fileName;
    // Menu[0] is cleared too, although entries are only ever stored from Menu[1].
    for (auto& entry : Menu)
        entry.Clear();
    MenuCount = 0;
    Interface.Clear();
    ControlLines.clear();
    VccMask = 0;
    GndMask = 0;
    // All bits set means every line takes part in the pin test until PINTEST clears some of them.
    PinTestMask = 0xFF;
    UserWindow.Clear();
    Warnings.Clear();
    // Starting at -1 lets NoteOpenAtEnd keep the first line this load reports.
    OpenAtEnd = -1;
    Lines.SetText(bytes);
    // The index is built after SetText because FindSection looks up positions in Lines as they are
    // now.
    sections_ = modules::TSectionIndex(Lines);

    ReadDescription();
    ReadMenu();
    ReadInterface();
    ReadUserWindow();
}

int TModuleInfo::FindSection(const std::string& name) const { return sections_.Find(name); }

std::string TModuleInfo::LineWarning(int lineIndex, const std::string& text) const
{
    return "Module " + fileName_ + ", line " + IntToStr(lineIndex + 1) + ": " + text;
}

void TModuleInfo::Warn(int lineIndex, const std::string& text) { Warnings.Add(LineWarning(lineIndex, text)); }

void TModuleInfo::NoteOpenAtEnd(int lineIndex)
{
    if (OpenAtEnd < 0)
        OpenAtEnd = lineIndex;
}

void TModuleInfo::ReadMenu()
{
    const int header = FindSection("[MENU]");
    if (header < 0)
        return;
    bool overflowReported = false;
    // The scan stops at the next section header; comment lines are skipped, and a line with no "="
    // after its key is skipped without a warning.
    for (int i = header + 1; i < Lines.Count(); ++i) {
        if (modules::IsSectionHeader(Lines[i]))
            break;
        if (modules::IsCommentLine(Lines[i]))
            continue;
        TLineReader reader(Lines, i);
        const std::string key = AnsiUpperCase(reader.NextToken());
        if (reader.NextToken() != "=")
            continue;
        // The list is read even for an entry that does not fit, so that its
        // continuation lines are not taken for entries of their own.
        TStringList values;
        const TListEnd end = ReadValueList(reader, values);
        const int start = i;
        // The reader stops on the last line the list used, and the loop's ++i then moves to the
        // line after it.
        i = reader.Index();
        if (end == TListEnd::EndOfFile)
            NoteOpenAtEnd(start);
        // Past 21 entries each further entry is dropped, but only the first dropped entry gets a
        // warning.
        if (MenuCount >= MaxMenuEntries) {
            if (!overflowReported)
                Warn(start, "more than " + IntToStr(MaxMenuEntries) +
                                " menu entries; this entry and the ones after it are ignored.");
            overflowReported = true;
            continue;
        }
        if (end == TListEnd::Malformed || end == TListEnd::EndOfFile)
            Warn(start, "the values of menu entry " + key +
                            (end == TListEnd::EndOfFile ? " go on past the end of the file"
                                                        : " are not a list ending in \";\"") +
                            "; the entry has no caption.");
        // The pre-increment puts the first entry at Menu[1]; the check above keeps the index at 21
        // or less, inside the array of 22.
        TStringList& entry = Menu[static_cast<size_t>(++MenuCount)];
        entry.Clear();
        entry.Add(key);
        for (const auto& value : values)
            entry.Add(value);
    }
}

void TModuleInfo::ReadInterface()
{
    int header = FindSection("[INTERFACE]");
    bool ownWindow = false;
    if (header < 0) {
        header = FindSection("[INTERFACE WINDOW]");
        ownWindow = header >= 0;
    }
    Interface.Clear();
    Interface.Add(ownWindow ? "1" : "0");
    if (header < 0)
        return;
    int number = 0;
    for (int i = header + 1; i < Lines.Count(); ++i) {
        if (Lines[i].empty())
            continue;
        TLineReader reader(Lines, i);
        const std::string kind = reader.NextToken();
        // A line with no token, or one starting with "[", ends the section. Blank lines were
        // skipped above.
        if (kind.empty() || kind[0] == '[')
            break;
        if (reader.NextToken() != "(")
            continue;
        // The number is taken before the parameters are checked, so a dropped control leaves a
        // gap. For example, if control 0 is malformed, the first entry in Interface is "I1".
        const int n = number++;
        ControlLines.push_back(i);
        TStringList params;
        const TControlEnd end = modules::ReadControlParameters(reader, params);
        const int start = i;
        i = reader.Index();
        if (end == TControlEnd::EndOfFile)
            NoteOpenAtEnd(start);
        if (end != TControlEnd::Complete) {
            Warn(start, "control " + kind +
                            (end == TControlEnd::EndOfFile ? " goes on past the end of the file"
                                                           : " is not written as KIND ( p1, p2, ... ) ;") +
                            "; it is left out.");
            continue;
        }
        Interface.Add("I" + IntToStr(n));
        Interface.Add(kind);
        for (const auto& p : params)
            Interface.Add(p);
        Interface.Add("-");
    }
}

void TModuleInfo::ReadUserWindow()
{
    const int header = FindSection("[USER WINDOW]");
    if (header < 0)
        return;
    for (int i = header + 1; i < Lines.Count(); ++i) {
        const std::string& line = Lines[i];
        // A "[" anywhere in the line ends the window, not only a header at the start of a line.
        if (line.find('[') != std::string::npos)
            break;
        if (!line.empty())
            UserWindow.Add(line);
    }
}
