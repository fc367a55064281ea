#pragma once
// A skin's options text held in memory, read as INI text: section and key
// names compare without regard to case, the first of a name wins, names
// and values lose surrounding blanks.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class TacOptionsFile {
public:
    // The largest options text a skin may hold; real ones take a few dozen
    // kB, and a text of this size in the smallest sections loads in about a
    // second. A larger one is refused with this message before it is read.
    static constexpr size_t MaxTextSize = size_t(1) << 20;
    static constexpr const char* TooLargeMessage = "Skin options file is larger than 1 MB";

    TacOptionsFile() = default;
    explicit TacOptionsFile(const std::string& text) { SetText(text); }

    // Lines end in CR LF, LF or CR; empty lines and lines beginning with ";"
    // are skipped, lines before the first section dropped.
    void SetText(const std::string& text);

    // Section names in file order, each once.
    std::vector<std::string> Sections() const;
    // Key names of a section in file order.
    std::vector<std::string> Keys(const std::string& section) const;
    bool SectionExists(const std::string& section) const { return find(section) != nullptr; }
    bool ValueExists(const std::string& section, const std::string& key) const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, "$" or "0x" hexadecimal; the default when missing or not a number.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // A value as ReadInteger reads it.
    static int ToInteger(const std::string& value, int def);
    // Each key of a section once (the first of its name), upper-cased, with
    // its value, in no given order: a reader of many keys looks at the
    // section once instead of once per key it knows.
    template <class Visit>
    void ForEachValue(const std::string& section, const Visit& visit) const
    {
        if (const Section* s = find(section))
            for (const auto& [upperKey, at] : s->index)
                visit(upperKey, s->entries[at].value);
    }
    // How often a section was looked up by name, for tests of the readers'
    // work.
    size_t Lookups() const { return lookups_; }

private:
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index; // upper-cased key: its first entry
    };
    const Section* find(const std::string& section) const;
    const Entry* find(const std::string& section, const std::string& key) const;

    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> index_; // upper-cased name: its first section
    mutable size_t lookups_ = 0;
};
