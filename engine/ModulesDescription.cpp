// The [DESCRIPTION] section of a module file: one KEY = value statement per
// line.
#include "engine/Modules.h"
#include "engine/ModulesReader.h"
#include "platform/Cp1251.h"
#include "platform/SysUtils.h"


using modules::TLineReader;
using modules::TListEnd;

namespace {

// LOCATION is stricter than a value list: every item must be a path, and
// after it only ";" or "," may follow. Anything else empties the list.
TListEnd readLocations(TLineReader& reader, TStringList& locations)
{
    // The list is emptied first, so every failure leaves Locations empty.
    locations.Clear();
    // Starting from "=" means an empty first item counts as malformed, not as a line break after a
    // comma.
    std::string last = "=";
    for (;;) {
        const std::string item = reader.NextToken();
        // A line ending after "," continues on the next line, so "LOCATION = A\B," followed by
        // "C\D;" gives two paths. If the file ends instead, the result is EndOfFile.
        if (item.empty() && last == ",") {
            if (!reader.NextLine()) {
                locations.Clear();
                return TListEnd::EndOfFile;
            }
            continue;
        }
        // Reaching here means the item is missing, or a separator stands where a path should be.
        if (item.empty() || item == ";" || item == ",") {
            locations.Clear();
            return TListEnd::Malformed;
        }
        locations.Add(item);
        last = reader.NextToken();
        if (last == ";")
            return TListEnd::Complete;
        // After each path only ";" or "," may follow; the end of the line counts as malformed
        // here.
        if (last != ",") {
            locations.Clear();
            return TListEnd::Malformed;
        }
    }
}

// A statement of [DESCRIPTION] whose key is known, the reader standing after
// the "=" (when there is one).
struct TStatement {
    // The references point into ReadStatement's locals, so a TStatement lives only during that
    // call.
    TModuleInfo& info;
    TLineReader& reader;
    const std::string& key;
    bool hasEquals;
    int next;              // the line to read after this statement
    std::string warning;   // a note about this statement's line
    bool openAtEnd;        // it goes on past the end of the file
    std::string endReason; // set: the section ends at this statement
};

void readLocation(TStatement& st)
{
    // Never ends the section; its continuation lines are read again as
    // statements of their own.
    const TListEnd end = st.hasEquals ? readLocations(st.reader, st.info.Locations) : TListEnd::Malformed;
    if (!st.hasEquals)
        st.info.Locations.Clear();
    if (end == TListEnd::Malformed)
        st.warning = "LOCATION is not a list of paths separated by \",\" and ending in \";\"; it is ignored.";
    else if (end == TListEnd::EndOfFile) {
        st.warning = "LOCATION goes on past the end of the file; it is ignored.";
        st.openAtEnd = true;
    }
}

void readInfo(TStatement& st)
{
    const TListEnd end = modules::ReadValueList(st.reader, st.info.Info);
    if (end == TListEnd::Malformed)
        st.warning = "INFO is not a list ending in \";\"; it is ignored.";
    else if (end == TListEnd::EndOfFile) {
        st.warning = "INFO goes on past the end of the file; it is ignored.";
        st.openAtEnd = true;
    }
    // Unlike LOCATION, the lines INFO read are skipped, and reading resumes after the last one.
    st.next = st.reader.Index() + 1; // its continuation lines are consumed
}

void readCapacity(TStatement& st)
{
    // A value that is not a number gives -1. No ";" is looked for, and the name is set even when
    // the size is bad.
    st.info.Buffer1Size = StrToIntDef(st.reader.NextToken(), -1);
    st.info.Buffer1Name = "EEPROM";
}

template <std::string TModuleInfo::*Name, int32_t TModuleInfo::*Size>
void readBuffer(TStatement& st)
{
    const std::string name = st.reader.NextToken();
    const bool comma = !name.empty() && st.reader.NextToken() == ",";
    const std::string size = comma ? st.reader.NextToken() : std::string();
    // If the name, the comma or the size is missing, nothing is assigned and the section ends at
    // this line.
    if (size.empty()) {
        st.endReason = st.key + " is not written as " + st.key + " = name, size";
        return;
    }
    st.info.*Name = name;
    // "AUTO" in any case, or any value that is not a number, gives -1. For example, "BUFFER1 =
    // FLASH, 8192" sets FLASH and 8192.
    st.info.*Size = AnsiSameText(size, "AUTO") ? -1 : StrToIntDef(size, -1);
}

// Any token other than exactly "0", including none at all, keeps the window.
void readExeWindow(TStatement& st) { st.info.ExeWindow = st.reader.NextToken() != "0"; }

// KEY = value; : the value is applied before the ";" is looked for.
template <void (*Apply)(TModuleInfo&, const std::string&)>
void readTerminatedValue(TStatement& st)
{
    const std::string value = st.reader.NextToken();
    if (value.empty() || value == ";") {
        st.endReason = st.key + " has no value";
        return;
    }
    // The value takes effect even when the ";" is missing. For example, "VCC = 3" without ";"
    // still sets the mask, but the section ends there.
    Apply(st.info, value);
    if (st.reader.NextToken() != ";")
        st.endReason = st.key + " = " + value + " is not followed by \";\"";
}

void applyPicture(TModuleInfo& info, const std::string& value) { info.Picture = value; }

template <uint8_t TModuleInfo::*Mask>
void applyPinMask(TModuleInfo& info, const std::string& value)
{
    const int n = StrToIntDef(value, 0);
    // A line number outside 1..8 leaves the mask unchanged. VCC = 3 sets bit 2, giving 0x04 and
    // replacing any earlier mask.
    if (n >= 1 && n <= 8)
        info.*Mask = static_cast<uint8_t>(1u << (n - 1));
}

template <int TModuleInfo::*Width>
void applyViewWidth(TModuleInfo& info, const std::string& value)
{
    // Only 16 changes the width; any other value keeps the 8 that ResetDescription set.
    if (StrToIntDef(value, 0) == 16)
        info.*Width = 16;
}

void applyUart(TModuleInfo& info, const std::string& value) { info.Uart = StrToIntDef(value, 0); }

void applyAdapter(TModuleInfo& info, const std::string& value) { info.Adapter = StrToIntDef(value, 0); }

void applyPinTest(TModuleInfo& info, const std::string& value)
{
    if (value.size() != 8)
        return;
    // The first character is line 8, the last line 1.
    uint8_t mask = 0xFF;
    for (size_t k = 0; k < 8; ++k)
        if (value[k] == '0')
            mask = static_cast<uint8_t>(mask & ~(1u << (7 - k)));
    info.PinTestMask = mask;
}

void applyVoltage(TModuleInfo& info, const std::string& value)
{
    // A value outside Voltages, such as "5.5", leaves Voltage empty.
    info.Voltage = info.Voltages.IndexOf(value) >= 0 ? value : std::string();
}

struct TDescriptionKey {
    const char* Key;
    void (*Read)(TStatement&);
    bool NeedsEquals; // a missing "=" ends the section
    const char* Meaning;
};

// The keys of [DESCRIPTION]; every other key is skipped.
constexpr TDescriptionKey DescriptionKeys[] = {
    {"LOCATION", readLocation, false, "chip tree paths: LOCATION = path, path, ... ;"},
    {"INFO", readInfo, true, "information lines: INFO = text, text, ... ;"},
    {"CAPACITY", readCapacity, true, "buffer 1 named EEPROM with its size: CAPACITY = n"},
    {"BUFFER1", readBuffer<&TModuleInfo::Buffer1Name, &TModuleInfo::Buffer1Size>, true,
     "buffer 1: BUFFER1 = name, size or AUTO"},
    {"BUFFER2", readBuffer<&TModuleInfo::Buffer2Name, &TModuleInfo::Buffer2Size>, true,
     "buffer 2: BUFFER2 = name, size or AUTO"},
    {"EXEWINDOW", readExeWindow, true, "false only for EXEWINDOW = 0"},
    {"PICTURE", readTerminatedValue<applyPicture>, true, "picture file: PICTURE = file;"},
    {"VCC", readTerminatedValue<applyPinMask<&TModuleInfo::VccMask>>, true, "supply line 1..8: VCC = n;"},
    {"GND", readTerminatedValue<applyPinMask<&TModuleInfo::GndMask>>, true, "ground line 1..8: GND = n;"},
    {"VIEW1", readTerminatedValue<applyViewWidth<&TModuleInfo::View1Width>>, true,
     "buffer 1 shown as words: VIEW1 = 16;"},
    {"VIEW2", readTerminatedValue<applyViewWidth<&TModuleInfo::View2Width>>, true,
     "buffer 2 shown as words: VIEW2 = 16;"},
    {"UART", readTerminatedValue<applyUart>, true, "serial port settings: UART = n;"},
    {"ADAPTER", readTerminatedValue<applyAdapter>, true, "adapter number: ADAPTER = n;"},
    {"PINTEST", readTerminatedValue<applyPinTest>, true,
     "lines 8..1 in the pin test, 0 = left out: PINTEST = bbbbbbbb;"},
    {"VOLTAGE", readTerminatedValue<applyVoltage>, true, "default supply voltage: VOLTAGE = v;"},
};

const TDescriptionKey* findDescriptionKey(const std::string& key)
{
    // The key is matched exactly, after ReadStatement has upper-cased it; the first matching row
    // wins.
    for (const TDescriptionKey& row : DescriptionKeys)
        if (key == row.Key)
            return &row;
    return nullptr;
}

} // namespace

void TModuleInfo::ResetDescription()
{
    Buffer1Name.clear();
    Buffer2Name.clear();
    Picture.clear();
    Voltage.clear();
    View1Width = 8;
    View2Width = 8;
    Adapter = 0;
}

int TModuleInfo::ReadStatement(int line, std::string& endReason)
{
    TLineReader reader(Lines, line);
    const std::string key = AnsiUpperCase(reader.NextToken());
    const TDescriptionKey* row = findDescriptionKey(key);
    if (!row)
        return line + 1;
    // Reading the token after the key consumes the "=" when it is there, so each reader starts at
    // the value.
    TStatement st{*this, reader, key, reader.NextToken() == "=", line + 1, {}, false, {}};
    if (!st.hasEquals && row->NeedsEquals) {
        endReason = key + " is not followed by \"=\"";
        // Returning the same line together with endReason tells ReadDescription to stop here.
        return line;
    }
    row->Read(st);
    if (!st.warning.empty())
        Warn(line, st.warning);
    if (st.openAtEnd)
        NoteOpenAtEnd(line);
    endReason = st.endReason;
    return st.next;
}

void TModuleInfo::WarnUnreadDescription(int endLine, const std::string& endReason)
{
    // Only worth a word when statements that will not be read follow.
    for (int k = endLine + 1; k < Lines.Count() && !modules::IsSectionHeader(Lines[k]); ++k) {
        if (!modules::IsCommentLine(Lines[k])) {
            Warn(endLine, endReason + "; the rest of [DESCRIPTION] is not read.");
            return;
        }
    }
}

void TModuleInfo::ReadDescription()
{
    ResetDescription();
    const int header = FindSection("[DESCRIPTION]");
    if (header < 0)
        return;
    // Each statement reports where to resume, so lines a list used up are not read again as keys.
    for (int i = header + 1; i < Lines.Count() && !modules::IsSectionHeader(Lines[i]);) {
        if (modules::IsCommentLine(Lines[i])) {
            ++i;
            continue;
        }
        std::string endReason;
        const int next = ReadStatement(i, endReason);
        if (!endReason.empty()) {
            WarnUnreadDescription(i, endReason);
            return;
        }
        i = next;
    }
}
