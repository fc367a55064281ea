/*
 * Builds the tree file of the index from the scanned entries and checks script titles before they
 * enter it. ScriptTitleLine and TitleTreePath turn a script's title line into a backslash path of
 * trimmed levels, or give a reason for leaving the script out. DropCollidingEntries then removes
 * entries in three passes, each dropped one noted by its file. IndexIniText groups what remains
 * into one section per folder, each child under its parent's section, and sorts every section's
 * children.
 */
#include "calc/uCreateCalcIndexTree.h"

#include "calc/uCreateCalcIndex.h"
#include "platform/Cp1251.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// Takes the text from pos up to the next LF and leaves pos just past it; a CR before the LF is
// dropped. Example: "ab\r\ncd" from pos 0 gives "ab" with pos 4; the last line without an LF
// leaves pos at the text's size plus one.
std::string LineAt(const std::string& text, size_t& pos)
{
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// A control character would not read back: a lone CR ends an INI line.
bool NameFitsIni(const std::string& name)
{
    // By INI rules a leading ';' makes a comment, '=' parts name from value and brackets make a
    // section header, so such a name would not read back as itself.
    return !name.empty() && name[0] != ';' && name.find_first_of("=[]") == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

// Upper-case paths of every folder the entries' paths pass through.
std::set<std::string> FolderPaths(const std::vector<TCalcIndexEntry>& entries)
{
    std::set<std::string> folders;
    for (const TCalcIndexEntry& e : entries)
        for (size_t slash = e.Path.find('\\'); slash != std::string::npos; slash = e.Path.find('\\', slash + 1))
            folders.insert(AnsiUpperCase(e.Path.substr(0, slash)));
    return folders;
}

template <typename Drop>
void DropEntries(std::vector<TCalcIndexEntry>& entries, TStringList* notes, Drop drop)
{
    // Entries keep their order; an entry is dropped when `drop` gives a non-empty reason, and that
    // reason goes to the notes after the entry's file.
    std::vector<TCalcIndexEntry> kept;
    for (TCalcIndexEntry& e : entries) {
        const std::string reason = drop(e);
        if (reason.empty())
            kept.push_back(std::move(e));
        else if (notes)
            notes->Add(e.File + ": " + reason);
    }
    entries = std::move(kept);
}

struct TIndexChild {
    std::string Name;
    bool Folder;
};
struct TIndexSection {
    std::string Name;
    std::vector<TIndexChild> Children;
    // AnsiCaseKey of a child's name -> its place in Children.
    std::unordered_map<std::string, size_t> ChildPlaces;
};

class TIndexSections {
public:
    // The top level always has its section, so an empty index still shows
    // an (empty) tree.
    TIndexSections() { Section("Root"); }
    void Add(const std::string& path);
    std::vector<TIndexSection>& Sections() { return sections_; }

private:
    TIndexSection& Section(const std::string& name);
    std::vector<TIndexSection> sections_;
    // AnsiCaseKey of a section's name -> its place in sections_.
    std::unordered_map<std::string, size_t> places_;
};

TIndexSection& TIndexSections::Section(const std::string& name)
{
    // try_emplace only stores the next place for a key not met before, so the first spelling of a
    // name becomes the section's name.
    const auto [it, isNew] = places_.try_emplace(AnsiCaseKey(name), sections_.size());
    if (isNew)
        sections_.push_back({name, {}, {}});
    return sections_[it->second];
}

// Every folder on the way and the calculator itself become children of
// their parent's section; a name met before keeps its first spelling, so
// that the section of a folder is named as the folder's node.
void TIndexSections::Add(const std::string& path)
{
    std::string section = "Root";
    std::string rest = path;
    bool top = true;
    while (!rest.empty()) {
        const std::string part = SplitFirstPart(rest);
        TIndexSection& parent = Section(section);
        // Children are matched by AnsiCaseKey, so "TOOLS" after "Tools" joins the existing child;
        // a part is a folder when more parts follow it.
        const auto [place, isNew] = parent.ChildPlaces.try_emplace(AnsiCaseKey(part), parent.Children.size());
        if (isNew)
            parent.Children.push_back({part, !rest.empty()});
        const std::string& name = parent.Children[place->second].Name;
        // A top-level folder's section is its bare name, a deeper one its parent's section plus
        // its name: "A\B\C" passes through the sections Root, A and A\B.
        section = top ? name : section + "\\" + name;
        top = false;
    }
}

} // namespace

std::string ScriptTitleLine(const std::string& text)
{
    size_t pos = 0;
    std::string line = LineAt(text, pos);
    // One blank first line is skipped, so "\r\n[X]" gives "[X]"; text that is only "\n" gives an
    // empty line.
    if (line.empty() && pos < text.size())
        line = LineAt(text, pos);
    return line;
}

std::string TitleTreePath(const std::string& title, std::string& reason)
{
    const size_t close = title.find(']');
    if (title.empty() || title[0] != '[' || close == std::string::npos) {
        reason = "the title \"" + title + "\" has no closing \"]\"";
        return {};
    }
    const std::string inner = title.substr(1, close - 1);
    std::string path;
    for (size_t start = 0;;) {
        const size_t slash = inner.find('\\', start);
        const std::string part = Trim(inner.substr(start, slash == std::string::npos ? slash : slash - start));
        if (!NameFitsIni(part)) {
            reason = part.empty() ? "the title " + title.substr(0, close + 1) + " has an empty level"
                                  : "the name \"" + part + "\" in the title cannot stand in the index";
            return {};
        }
        path += (path.empty() ? "" : "\\") + part;
        if (slash == std::string::npos)
            return path;
        start = slash + 1;
    }
}

void DropCollidingEntries(std::vector<TCalcIndexEntry>& entries, TStringList* notes)
{
    DropEntries(entries, notes, [](const TCalcIndexEntry& e) -> std::string {
        const bool nested = e.Path.find('\\') != std::string::npos;
        std::string rest = e.Path;
        // Only a nested path starting with "Root" is dropped, as that folder's section would be
        // the top level's; a top-level calculator named Root stays.
        return nested && AnsiSameText(SplitFirstPart(rest), "Root")
                   ? "a top-level folder cannot be named \"Root\" (" + e.Path + ")"
                   : std::string();
    });
    std::map<std::string, std::string> first; // upper-case path: its file
    // The first entry of a path, in scan order, stays; a later one is noted with the file of the
    // first.
    DropEntries(entries, notes, [&](const TCalcIndexEntry& e) -> std::string {
        const auto [it, isNew] = first.emplace(AnsiUpperCase(e.Path), e.File);
        return isNew ? std::string()
                     : "the calculator " + e.Path + " has the title of " + it->second +
                           " (titles compare without regard to case)";
    });
    // Gathered after the earlier passes, so only kept entries make folders.
    const std::set<std::string> folders = FolderPaths(entries);
    DropEntries(entries, notes, [&](const TCalcIndexEntry& e) -> std::string {
        return folders.count(AnsiUpperCase(e.Path)) ? "the calculator " + e.Path + " has the name of a folder"
                                                    : std::string();
    });
}

std::string IndexIniText(const std::vector<TCalcIndexEntry>& entries, bool foldersFirst,
                         const std::function<void(const std::string&)>& section)
{
    TIndexSections sections;
    for (const TCalcIndexEntry& e : entries)
        sections.Add(e.Path);
    std::string text;
    for (TIndexSection& s : sections.Sections()) {
        if (section)
            section(s.Name);
        auto& children = s.Children;
        // The stable sort and partition keep the case-insensitive order inside the folders and
        // inside the calculators.
        std::stable_sort(children.begin(), children.end(), [](const TIndexChild& a, const TIndexChild& b) {
            return AnsiCompareText(a.Name, b.Name) < 0;
        });
        if (foldersFirst)
            std::stable_partition(children.begin(), children.end(), [](const TIndexChild& c) { return c.Folder; });
        text += "[" + s.Name + "]\r\n";
        for (const TIndexChild& c : children)
            text += c.Name + (c.Folder ? "=\\\r\n" : "=\r\n");
    }
    return text;
}
