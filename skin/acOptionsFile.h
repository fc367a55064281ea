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

    // One section of the text. Readers that go through every section take
    // them in order from SectionList instead of looking each up by name.
    class TSection {
    public:
        const std::string& Name() const { return name_; }
        // Key names in file order, a repeated one as often as it is written.
        std::vector<std::string> Keys() const;
        bool ValueExists(const std::string& key) const { return find(key) != nullptr; }
        std::string ReadString(const std::string& key, const std::string& def) const;
        // Each key once (the first of its name), upper-cased, with its value,
        // in no given order: a reader of many keys looks at the section once
        // instead of once per key it knows.
        template <class Visit>
        void ForEachValue(const Visit& visit) const
        {
            for (const auto& [upperKey, at] : index_)
                visit(upperKey, entries_[at].value);
        }
        // Each key as written, in file order, with the value the key reads
        // (that of its first entry).
        template <class Visit>
        void ForEachKey(const Visit& visit) const
        {
            for (const Entry& e : entries_)
                visit(e.key, find(e.key)->value);
        }

    private:
        friend class TacOptionsFile;
        struct Entry {
            std::string key, value;
        };
        const Entry* find(const std::string& key) const;

        std::string name_;
        std::vector<Entry> entries_;
        std::unordered_map<std::string, size_t> index_; // upper-cased key: its first entry
    };

    TacOptionsFile() = default;
    explicit TacOptionsFile(const std::string& text) { SetText(text); }

    // Lines end in CR LF, LF or CR; empty lines and lines beginning with ";"
    // are skipped, lines before the first section dropped.
    void SetText(const std::string& text);

    // The sections in file order, each name once (its first section).
    const std::vector<const TSection*>& SectionList() const { return firsts_; }
    // Their names.
    std::vector<std::string> Sections() const;
    // The section of a name; nullptr when there is none.
    const TSection* Section(const std::string& name) const;
    // Key names of a section in file order.
    std::vector<std::string> Keys(const std::string& section) const;
    bool SectionExists(const std::string& section) const { return Section(section) != nullptr; }
    bool ValueExists(const std::string& section, const std::string& key) const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, "$" or "0x" hexadecimal; the default when missing or not a number.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // A value as ReadInteger reads it.
    static int ToInteger(const std::string& value, int def);
    // How often a section was looked up by name, for tests of the readers'
    // work.
    size_t Lookups() const { return lookups_; }

private:
    std::vector<TSection> sections_;
    std::vector<const TSection*> firsts_;
    std::unordered_map<std::string, size_t> index_; // upper-cased name: its first section
    mutable size_t lookups_ = 0;
};
