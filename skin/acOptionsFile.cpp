/*
 * Parses INI text into sections in file order, each holding its entries in order and an index from
 * upper-cased key to its first entry. SetText rebuilds everything: sections_, an index from
 * upper-cased name to the first section of that name, and firsts_, pointers to those first
 * sections. A repeated section stays in sections_, but no lookup or SectionList reaches it. Every
 * by-name reader goes through Section, which counts calls in lookups_.
 */
#include "skin/acOptionsFile.h"

#include "platform/Cp1251.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

void TacOptionsFile::SetText(const std::string& text)
{
    // All three are cleared together because firsts_ points into sections_ and both indexes hold
    // positions in it.
    sections_.clear();
    firsts_.clear();
    index_.clear();
    TStringList lines;
    lines.SetText(text);
    std::vector<bool> first;
    for (const std::string& raw : lines) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections_.emplace_back();
            sections_.back().name_ = Trim(line.substr(1, line.size() - 2));
            // try_emplace keeps the first section of a name, and its flag records whether this one
            // is that first: [A] then [a] gives true, false.
            first.push_back(index_.try_emplace(AnsiUpperCase(sections_.back().name_), sections_.size() - 1).second);
            continue;
        }
        if (sections_.empty())
            continue;
        TSection& s = sections_.back();
        size_t eq = line.find('=');
        // A line without '=' becomes a key with an empty value.
        if (eq == std::string::npos)
            s.entries_.push_back({line, ""});
        else
            s.entries_.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
        // A repeated key still goes into entries_, but the index keeps its first position.
        s.index_.try_emplace(AnsiUpperCase(s.entries_.back().key), s.entries_.size() - 1);
    }
    // Pointers once the vector no longer grows.
    for (size_t i = 0; i < sections_.size(); ++i)
        if (first[i])
            firsts_.push_back(&sections_[i]);
}

std::vector<std::string> TacOptionsFile::TSection::Keys() const
{
    std::vector<std::string> keys;
    for (const Entry& e : entries_)
        keys.push_back(e.key);
    return keys;
}

const TacOptionsFile::TSection::Entry* TacOptionsFile::TSection::find(const std::string& key) const
{
    auto it = index_.find(AnsiUpperCase(key));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::string TacOptionsFile::TSection::ReadString(const std::string& key, const std::string& def) const
{
    const Entry* e = find(key);
    return e ? e->value : def;
}

const TacOptionsFile::TSection* TacOptionsFile::Section(const std::string& name) const
{
    // Counted even when no section matches, since Keys, ValueExists, ReadString and SectionExists
    // all pass here.
    ++lookups_;
    auto it = index_.find(AnsiUpperCase(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

std::vector<std::string> TacOptionsFile::Sections() const
{
    std::vector<std::string> names;
    for (const TSection* s : firsts_)
        names.push_back(s->Name());
    return names;
}

std::vector<std::string> TacOptionsFile::Keys(const std::string& section) const
{
    const TSection* s = Section(section);
    return s ? s->Keys() : std::vector<std::string>();
}

bool TacOptionsFile::ValueExists(const std::string& section, const std::string& key) const
{
    const TSection* s = Section(section);
    return s && s->ValueExists(key);
}

std::string TacOptionsFile::ReadString(const std::string& section, const std::string& key,
                                       const std::string& def) const
{
    const TSection* s = Section(section);
    return s ? s->ReadString(key, def) : def;
}

int TacOptionsFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    return ToInteger(ReadString(section, key, ""), def);
}

int TacOptionsFile::ToInteger(const std::string& value, int def)
{
    std::string v = value;
    // "0x1F" becomes "$1F"; a bare "0x" has size 2 and is passed on unchanged.
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        v = "$" + v.substr(2);
    return StrToIntDef(v, def);
}
