#include "platform/IniFiles.h"

#include "platform/BoundedWrite.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

#include <iterator>
#include <unordered_map>

TIniFile::TIniFile(const std::string& nativePath, uint64_t maxBytes) : fileName_(nativePath), maxBytes_(maxBytes)
{
    std::string bytes;
    read_ = ReadWholeFile(nativePath, bytes, maxBytes);
    if (!read_)
        return;
    const auto lf = bytes.find('\n');
    if (lf != std::string::npos && (lf == 0 || bytes[lf - 1] != '\r'))
        eol_ = "\n";
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines_.push_back(parse(bytes.substr(start)));
            break;
        }
        const size_t eolLength = bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        Line line = parse(bytes.substr(start, end - start));
        line.eol = bytes.substr(end, eolLength);
        lines_.push_back(line);
        start = end + eolLength;
    }
}

TIniFile::Line TIniFile::newLine(const std::string& text)
{
    Line line = parse(text);
    line.eol = eol_;
    return line;
}

std::string TIniFile::valueOf(const Line& line)
{
    std::string value = Trim(line.text.substr(line.text.find('=') + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

TIniFile::~TIniFile()
{
    UpdateFile();
}

TIniFile::Line TIniFile::parse(const std::string& text)
{
    Line line;
    line.text = text;
    const std::string t = TrimLeft(text);
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[') {
        const auto close = t.find(']');
        line.kind = Line::Section;
        line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return line;
    line.kind = Line::Key;
    line.name = Trim(t.substr(0, eq));
    return line;
}

int TIniFile::findSection(const std::string& section) const
{
    const std::string name = Trim(section);
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Section && AnsiSameText(l.name, name))
            return i;
    }
    return -1;
}

int TIniFile::sectionEnd(int h) const
{
    int i = h + 1;
    while (i < static_cast<int>(lines_.size()) && lines_[static_cast<size_t>(i)].kind != Line::Section)
        ++i;
    return i;
}

int TIniFile::findKey(const std::string& section, const std::string& key) const
{
    const int h = findSection(section);
    if (h < 0)
        return -1;
    const std::string name = Trim(key);
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key && AnsiSameText(l.name, name))
            return i;
    }
    return -1;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : valueOf(lines_[static_cast<size_t>(i)]);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const
{
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Reading drops blanks at either end of a value and one pair of enclosing
// quotes; a value that would lose something that way is written in double
// quotes, so that it reads back exactly as written.
std::string TIniFile::storedForm(const std::string& value)
{
    if (value.empty())
        return value;
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    return quoted || blank(value.front()) || blank(value.back()) ? "\"" + value + "\"" : value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    WriteSectionValues(section, {{key, value}});
}

// A batch takes one look at the file: the section's keys go into an index
// (the first of a name wins, as findKey has it), and the new keys are put in
// with one insertion, so that writing n keys takes time linear in n and in
// the file. A single key is looked for along the section, which costs less
// than indexing a long one.
void TIniFile::WriteSectionValues(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& values)
{
    const int h = findSection(section);
    const int end = h < 0 ? 0 : sectionEnd(h);
    std::vector<Line> added;
    if (h < 0 && !values.empty())
        added.push_back(newLine("[" + section + "]"));
    // Upper-cased key name -> its line: an index into lines_, or, from
    // lines_.size() on, into added.
    std::unordered_map<std::string, size_t> keys;
    const bool indexed = values.size() > 1;
    for (int i = h + 1; indexed && h >= 0 && i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key)
            keys.try_emplace(AnsiUpperCase(l.name), static_cast<size_t>(i));
    }
    const auto existing = [&](const std::string& key) -> Line* {
        if (!indexed) {
            const int i = findKey(section, key);
            return i < 0 ? nullptr : &lines_[static_cast<size_t>(i)];
        }
        const auto found = keys.find(AnsiUpperCase(Trim(key)));
        if (found == keys.end())
            return nullptr;
        return found->second < lines_.size() ? &lines_[found->second] : &added[found->second - lines_.size()];
    };
    for (const auto& [key, value] : values) {
        Line line = newLine(key + "=" + storedForm(value));
        Line* old = existing(key);
        if (!old) {
            if (indexed && line.kind == Line::Key)
                keys.try_emplace(AnsiUpperCase(line.name), lines_.size() + added.size());
            added.push_back(std::move(line));
        } else if (old->text != line.text) {
            line.eol = old->eol;
            *old = std::move(line);
            modified_ = true;
        }
    }
    if (added.empty())
        return;
    modified_ = true;
    if (!lines_.empty() && lines_.back().eol.empty())
        lines_.back().eol = eol_;
    // After the last non-blank line of the section, so that blank lines
    // separating it from the next section stay where they are.
    int at = h < 0 ? static_cast<int>(lines_.size()) : end;
    while (h >= 0 && at - 1 > h && Trim(lines_[static_cast<size_t>(at - 1)].text).empty())
        --at;
    lines_.insert(lines_.begin() + at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value)
{
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const { return findSection(section) >= 0; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return findKey(section, key) >= 0;
}

TStringList TIniFile::ReadSection(const std::string& section) const
{
    TStringList keys;
    const int h = findSection(section);
    if (h < 0)
        return keys;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (lines_[static_cast<size_t>(i)].kind == Line::Key)
            keys.Add(lines_[static_cast<size_t>(i)].name);
    return keys;
}

TStringList TIniFile::ReadSectionValues(const std::string& section) const
{
    TStringList values;
    const int h = findSection(section);
    if (h < 0)
        return values;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key)
            values.Add(l.name + "=" + valueOf(l));
    }
    return values;
}

TStringList TIniFile::ReadSections() const
{
    TStringList names;
    for (const auto& l : lines_)
        if (l.kind == Line::Section && names.IndexOf(l.name) < 0)
            names.Add(l.name);
    return names;
}

// One pass, however many times the section is repeated.
void TIniFile::EraseSection(const std::string& section)
{
    const std::string name = Trim(section);
    bool erasing = false;
    size_t kept = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section)
            erasing = AnsiSameText(lines_[i].name, name);
        if (erasing)
            continue;
        if (kept != i)
            lines_[kept] = std::move(lines_[i]);
        ++kept;
    }
    if (kept < lines_.size()) {
        lines_.resize(kept);
        modified_ = true;
    }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    const int i = findKey(section, key);
    if (i >= 0) {
        lines_.erase(lines_.begin() + i);
        modified_ = true;
    }
}

bool TIniFile::UpdateFile()
{
    if (!modified_)
        return true;
    if (!Unread().empty())
        return false;
    std::string bytes;
    for (const auto& l : lines_)
        bytes += l.text + l.eol;
    overBound_ = OverBoundLine(bytes.size(), maxBytes_);
    if (!WriteWholeFileWithin(fileName_, bytes, maxBytes_))
        return false;
    modified_ = false;
    return true;
}
