#pragma once
// INI files with the system profile rules: section and key names compare
// without regard to case; the first section and the first key of a name win;
// writing a key changes its line in place (or adds it at the end of its
// section) and keeps every other line, comment and line end of the file.
//
// Changes are kept in memory until UpdateFile(), which reports whether the
// file could be written; the destructor writes pending changes too.
#include "platform/Files.h"
#include "platform/StringList.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TIniFile {
public:
    // nativePath: the file system path (see NativePath). A missing file, or
    // one that cannot be read within maxBytes (Unread says why), reads as
    // empty.
    explicit TIniFile(const std::string& nativePath, uint64_t maxBytes = MaxTextFileSize);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    // Values lose surrounding blanks and one pair of enclosing quotes.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // The class library's integer conversion ("$" and "0x" hexadecimal too);
    // a missing or non-numeric value gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // A value with blanks at either end or enclosing quotes is stored in
    // double quotes, so that ReadString gives it back unchanged.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // WriteString for each pair in order, in one pass over the file.
    void WriteSectionValues(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Key names of a section in file order.
    TStringList ReadSection(const std::string& section) const;
    // "key=value" of every key of a section in file order.
    TStringList ReadSectionValues(const std::string& section) const;
    // Names of all sections in file order.
    TStringList ReadSections() const;

    // Removes every section of that name with all its lines.
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // Writes pending changes (temporary file, then rename); true on success
    // or when nothing changed. A file that is there but was not read is
    // never replaced: its lines would be lost. Nor is one written larger
    // than the maxBytes it is read within (OverBound says so).
    bool UpdateFile();
    // Why the last UpdateFile wrote nothing, where the file would have
    // outgrown its bound (OverBoundLine); empty otherwise.
    const std::string& OverBound() const { return overBound_; }
    // The system's reason the last UpdateFile could not write the file
    // (TSafeFileWriter::Errno); 0 where none is known.
    int WriteError() const { return writeError_; }
    // What to tell the user of a file that is there but was not read
    // (UnreadFileText); empty when it was read or is not there.
    std::string Unread() const { return UnreadFileText(fileName_, read_, maxBytes_); }
    // Whether the file was there and read.
    bool WasRead() const { return bool(read_); }
    bool Modified() const { return modified_; }

private:
    struct Line {
        std::string text;
        enum Kind { Other, Section, Key } kind = Other;
        std::string name; // section or key name, trimmed
        std::string eol;  // the line's own line end; empty on a last line without one
    };
    // A section's header and the lines up to the next header; the first
    // block holds the lines before the first header and has none. Every
    // lookup goes through the indexes, so that reading a whole file of many
    // sections or keys takes time linear in its size.
    struct Block {
        std::vector<Line> lines;
        // AnsiCaseKey of a key name -> its first line; made on the first
        // lookup in the block, kept right as keys are written, made again
        // after a key is deleted.
        mutable std::unordered_map<std::string, size_t> keys;
        mutable bool keysMade = false;
    };

    static Line parse(const std::string& text);
    static std::string valueOf(const Line& line);
    static std::string storedForm(const std::string& value);
    Line newLine(const std::string& text);
    // Splits the lines into blocks and indexes the sections.
    void split(std::vector<Line> lines);
    void resplit();
    void indexSections();
    // The block of the first header of the section, -1 when absent.
    int findSection(const std::string& section) const;
    // The first line of the key in block b, -1 when absent.
    int findKey(size_t b, const std::string& key) const;
    const Line* findKey(const std::string& section, const std::string& key) const;
    // Where the lines of block b after its header begin.
    static size_t bodyStart(size_t b) { return b == 0 ? 0 : 1; }
    Line* lastLine();

    std::string fileName_;
    uint64_t maxBytes_;
    TReadOutcome read_;
    std::vector<Block> blocks_;
    // AnsiCaseKey of a section name -> its first block.
    std::unordered_map<std::string, size_t> sections_;
    std::string eol_ = "\r\n";
    bool modified_ = false;
    std::string overBound_;
    int writeError_ = 0;
};
