/*
 * Reads an INI file into lines that each keep their own text and line end, groups them into blocks
 * (the lines before the first header, then one block per section header) and indexes section names
 * by their case-folded form. Lookups go through the section index and a key index per block, which
 * findKey builds on first use. Writes change, insert or erase lines in memory and set modified_.
 * UpdateFile joins every line's text and line end in order and writes the file; the destructor
 * calls it, so pending changes are written at the latest then.
 */
#include "platform/IniFiles.h"

#include "platform/BoundedWrite.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <iterator>

TIniFile::TIniFile(const std::string& nativePath, uint64_t maxBytes) : fileName_(nativePath), maxBytes_(maxBytes)
{
    std::string bytes;
    read_ = ReadWholeFile(nativePath, bytes, maxBytes);
    std::vector<Line> lines;
    if (!read_) {
        // Even an unread file gets the headerless first block, which lastLine, indexSections and
        // EraseSection count on.
        split(std::move(lines));
        return;
    }
    // The file's first line end decides the style of added lines: "a\nb" gives "\n", while
    // "a\r\nb", a file of bare CRs or one with no line end keeps "\r\n".
    const auto lf = bytes.find('\n');
    if (lf != std::string::npos && (lf == 0 || bytes[lf - 1] != '\r'))
        eol_ = "\n";
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        // A last line without a line end keeps an empty eol, so writing back adds none.
        if (end == std::string::npos) {
            lines.push_back(parse(bytes.substr(start)));
            break;
        }
        // A lone CR ends a line too; "x\r\ny" gives "x" with "\r\n" and then "y" with an empty
        // eol.
        const size_t eolLength = bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        Line line = parse(bytes.substr(start, end - start));
        line.eol = bytes.substr(end, eolLength);
        lines.push_back(std::move(line));
        start = end + eolLength;
    }
    split(std::move(lines));
}

void TIniFile::split(std::vector<Line> lines)
{
    // Each header opens a new block, so every block after the first has its header at lines[0].
    blocks_.assign(1, Block{});
    for (Line& line : lines) {
        if (line.kind == Line::Section)
            blocks_.emplace_back();
        blocks_.back().lines.push_back(std::move(line));
    }
    indexSections();
}

void TIniFile::resplit()
{
    std::vector<Line> lines;
    for (Block& block : blocks_)
        std::move(block.lines.begin(), block.lines.end(), std::back_inserter(lines));
    split(std::move(lines));
}

void TIniFile::indexSections()
{
    sections_.clear();
    // try_emplace keeps the first block of a repeated name, so the first section of that name
    // wins.
    for (size_t b = 1; b < blocks_.size(); ++b)
        sections_.try_emplace(AnsiCaseKey(blocks_[b].lines[0].name), b);
}

TIniFile::Line TIniFile::newLine(const std::string& text)
{
    Line line = parse(text);
    line.eol = eol_;
    return line;
}

std::string TIniFile::valueOf(const Line& line)
{
    // Only key lines come here, and they hold an '='; the value is everything after the first one,
    // trimmed: `a = "x y" ` reads as `x y`.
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
    // Blank lines and lines starting with ';' after leading blanks stay Other and are never keys.
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[') {
        const auto close = t.find(']');
        line.kind = Line::Section;
        // A header without ']' takes the rest of the line as its name; "[ Main ] x" names "Main".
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
    const auto found = sections_.find(AnsiCaseKey(Trim(section)));
    return found == sections_.end() ? -1 : static_cast<int>(found->second);
}

int TIniFile::findKey(size_t b, const std::string& key) const
{
    const Block& block = blocks_[b];
    // The index is mutable so that const lookups can build it; it stays valid until keysMade is
    // reset.
    if (!block.keysMade) {
        block.keys.clear();
        // bodyStart skips the header, so a header never counts as a key.
        for (size_t i = bodyStart(b); i < block.lines.size(); ++i)
            if (block.lines[i].kind == Line::Key)
                block.keys.try_emplace(AnsiCaseKey(block.lines[i].name), i);
        block.keysMade = true;
    }
    const auto found = block.keys.find(AnsiCaseKey(Trim(key)));
    return found == block.keys.end() ? -1 : static_cast<int>(found->second);
}

const TIniFile::Line* TIniFile::findKey(const std::string& section, const std::string& key) const
{
    const int b = findSection(section);
    const int i = b < 0 ? -1 : findKey(static_cast<size_t>(b), key);
    return i < 0 ? nullptr : &blocks_[static_cast<size_t>(b)].lines[static_cast<size_t>(i)];
}

TIniFile::Line* TIniFile::lastLine()
{
    // Gives the file's last line, whose missing line end must be added before anything is appended
    // after it.
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block)
        if (!block->lines.empty())
            return &block->lines.back();
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const Line* line = findKey(section, key);
    return line ? valueOf(*line) : def;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const
{
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    // Any nonzero number is true; a non-numeric value falls back to def through 1 or 0.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Reading drops blanks at either end of a value and one pair of enclosing
// quotes; a value that would lose something that way is written in double
// quotes, so that it reads back exactly as written.
std::string TIniFile::storedForm(const std::string& value)
{
    // An empty value stays empty, since an empty stored value also reads back as empty.
    if (value.empty())
        return value;
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    // " a" is stored as "\" a\"" and "'x'" as "\"'x'\"", which drops to 'x' again on reading.
    return quoted || blank(value.front()) || blank(value.back()) ? "\"" + value + "\"" : value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    WriteSectionValues(section, {{key, value}});
}

// New keys go after the last non-blank line of the section, so that blank
// lines separating it from the next section stay where they are. Only blank
// lines follow that place, and they are no keys: the key index of the block
// stays right as the new lines go in.
void TIniFile::WriteSectionValues(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& values)
{
    if (values.empty())
        return;
    int found = findSection(section);
    if (found < 0) {
        // A missing section goes at the file's end; without this, its header would join a last
        // line that has no line end.
        if (Line* last = lastLine(); last && last->eol.empty())
            last->eol = eol_;
        found = static_cast<int>(blocks_.size());
        blocks_.emplace_back().lines.push_back(newLine("[" + section + "]"));
        sections_.try_emplace(AnsiCaseKey(blocks_.back().lines[0].name), blocks_.size() - 1);
        modified_ = true;
    }
    const auto b = static_cast<size_t>(found);
    // With lines [header, "a=1", "", ""], at becomes 2, just after "a=1".
    size_t at = blocks_[b].lines.size();
    while (at > bodyStart(b) && Trim(blocks_[b].lines[at - 1].text).empty())
        --at;
    bool newHeader = false;
    for (const auto& [key, value] : values) {
        Line line = newLine(key + "=" + storedForm(value));
        const int old = findKey(b, key);
        std::vector<Line>& lines = blocks_[b].lines;
        if (old >= 0) {
            Line& kept = lines[static_cast<size_t>(old)];
            // An existing key keeps its place and line end; an unchanged text does not count as a
            // modification.
            if (kept.text != line.text) {
                line.eol = kept.eol;
                kept = std::move(line);
                modified_ = true;
            }
            continue;
        }
        if (Line* last = lastLine(); last && last->eol.empty())
            last->eol = eol_;
        if (line.kind == Line::Key)
            blocks_[b].keys.try_emplace(AnsiCaseKey(line.name), at);
        newHeader = newHeader || line.kind == Line::Section;
        // at moves on, so new keys follow one another in the order given.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), std::move(line));
        modified_ = true;
    }
    // A key name that reads as a header starts a section of its own.
    if (newHeader)
        resplit();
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
    return findKey(section, key) != nullptr;
}

TStringList TIniFile::ReadSection(const std::string& section) const
{
    TStringList keys;
    const int b = findSection(section);
    if (b < 0)
        return keys;
    // Only the first block of the section is listed, with every key line in it, repeats included.
    for (const Line& l : blocks_[static_cast<size_t>(b)].lines)
        if (l.kind == Line::Key)
            keys.Add(l.name);
    return keys;
}

TStringList TIniFile::ReadSectionValues(const std::string& section) const
{
    TStringList values;
    const int b = findSection(section);
    if (b < 0)
        return values;
    for (const Line& l : blocks_[static_cast<size_t>(b)].lines)
        if (l.kind == Line::Key)
            values.Add(l.name + "=" + valueOf(l));
    return values;
}

// A name repeated in another case is given once, as it first stands.
TStringList TIniFile::ReadSections() const
{
    TStringList names;
    for (size_t b = 1; b < blocks_.size(); ++b)
        if (sections_.at(AnsiCaseKey(blocks_[b].lines[0].name)) == b)
            names.Add(blocks_[b].lines[0].name);
    return names;
}

// One pass, however many times the section is repeated.
void TIniFile::EraseSection(const std::string& section)
{
    const std::string name = AnsiCaseKey(Trim(section));
    const size_t before = blocks_.size();
    // Starting at block 1 spares the headerless first block.
    blocks_.erase(std::remove_if(blocks_.begin() + 1, blocks_.end(),
                                 [&](const Block& block) { return AnsiCaseKey(block.lines[0].name) == name; }),
                  blocks_.end());
    if (blocks_.size() < before) {
        // Blocks after a removed one have moved, so the section index is rebuilt.
        indexSections();
        modified_ = true;
    }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    const int b = findSection(section);
    const int i = b < 0 ? -1 : findKey(static_cast<size_t>(b), key);
    if (i < 0)
        return;
    Block& block = blocks_[static_cast<size_t>(b)];
    // Only the first line of the key goes; a later line of the same name is what findKey finds
    // next.
    block.lines.erase(block.lines.begin() + i);
    // Later lines have shifted, so the key index must be built again.
    block.keysMade = false;
    modified_ = true;
}

bool TIniFile::UpdateFile()
{
    if (!modified_)
        return true;
    // A file that is there but unread stays untouched; modified_ stays set, so the destructor
    // tries again.
    if (!Unread().empty())
        return false;
    std::string bytes;
    for (const Block& block : blocks_)
        for (const Line& l : block.lines)
            bytes += l.text + l.eol;
    // Set on every write attempt, so OverBound describes this attempt only.
    overBound_ = OverBoundLine(bytes.size(), maxBytes_);
    if (!WriteWholeFileWithin(fileName_, bytes, maxBytes_, &writeError_))
        return false;
    // Cleared only after a successful write, so a failed write is tried again by the next call or
    // the destructor.
    modified_ = false;
    return true;
}
