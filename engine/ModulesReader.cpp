/*
 * Splits the lines of a module file into tokens and reads the value lists and control parameter
 * lists that follow an "=" or a "(". TSectionIndex scans the lines once for headers. TLineReader
 * keeps a line and a column, so each NextToken call goes on where the last one stopped, and
 * NextLine moves it on for continuations. ReadValueList and ReadControlParameters drive a reader
 * that the caller has placed after the sign, and they leave it where they stopped.
 */
#include "engine/ModulesReader.h"

#include "platform/Cp1251.h"

namespace modules {

bool IsSignChar(char c) { return c == '(' || c == ')' || c == ',' || c == ';' || c == '='; }

bool IsCommentLine(const std::string& line)
{
    // Only the first two characters are checked: "x/y" counts as a comment line, while "xy //"
    // does not.
    return line.empty() || line[0] == '/' || (line.size() > 1 && line[1] == '/');
}

bool IsSectionHeader(const std::string& line) { return !line.empty() && line[0] == '['; }

TSectionIndex::TSectionIndex(const TStringList& lines)
{
    for (int i = 0; i < lines.Count(); ++i) {
        // Upper-casing neither makes nor takes a "[".
        if (lines[i].find('[') == std::string::npos)
            continue;
        // Each line keeps its index next to an upper-cased copy, so Find matches upper-case names
        // whatever case the file used.
        lines_.emplace_back(i, AnsiUpperCase(lines[i]));
        // The [HOST] line itself is kept, so Find("[HOST]") finds it, but no later line is
        // indexed.
        if (lines_.back().second.find("[HOST]") != std::string::npos)
            break;
    }
}

int TSectionIndex::Find(const std::string& name) const
{
    for (const auto& [index, upper] : lines_) {
        // This is a substring match: the name may stand anywhere in the line, and the earliest
        // indexed line wins.
        if (upper.find(name) != std::string::npos)
            return index;
    }
    return -1;
}

std::string TLineReader::NextToken()
{
    if (index_ < 0 || index_ >= lines_.Count())
        return {};
    const std::string& line = lines_[index_];
    size_t i = pos_;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i >= line.size()) {
        // At the end of the line the token start equals the position, so the reported span is
        // empty, and every further call returns empty until NextLine.
        pos_ = line.size();
        tokenStart_ = pos_;
        return {};
    }
    tokenStart_ = i;
    std::string token;
    if (IsSignChar(line[i])) {
        token = line.substr(i, 1);
        ++i;
    } else if (line[i] == '"') {
        const size_t close = line.find('"', i + 1);
        // If the quote is never closed, the token is the rest of the line. For `"abc` at column 0:
        // close is npos, end is 4, the token is "abc" and the position becomes 4.
        const size_t end = close == std::string::npos ? line.size() : close;
        token = line.substr(i + 1, end - i - 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && !IsSignChar(line[i]))
            ++i;
        token = line.substr(start, i - start);
    }
    pos_ = i;
    return token;
}

bool TLineReader::NextLine()
{
    if (index_ + 1 >= lines_.Count())
        return false;
    ++index_;
    pos_ = 0;
    return true;
}

TListEnd ReadValueList(TLineReader& reader, TStringList& list)
{
    list.Clear();
    // Because this starts as "=", an empty token before any item is Malformed rather than a
    // continuation.
    std::string last = "=";
    for (;;) {
        const std::string item = reader.NextToken();
        if (item.empty()) {
            // A line may continue only after a ",". "A, B," followed by " C;" reads A and B, finds
            // the line empty after the ",", moves to the next line and reads C.
            if (last != ",") {
                list.Clear();
                return TListEnd::Malformed;
            }
            if (!reader.NextLine()) {
                list.Clear();
                return TListEnd::EndOfFile;
            }
            continue;
        }
        // A sign where an item should stand, as in "A, ;", stops the list and keeps {A}.
        if (IsSignChar(item[0]))
            return TListEnd::Cut;
        list.Add(item);
        const std::string separator = reader.NextToken();
        if (separator.empty()) {
            list.Clear();
            return TListEnd::Malformed;
        }
        if (separator == ";") {
            // Text after the ";" on the same line, such as "A; B", empties the list.
            if (!reader.NextToken().empty()) {
                list.Clear();
                return TListEnd::Malformed;
            }
            return TListEnd::Complete;
        }
        // "," or a stray token: another item follows (the stray one is dropped).
        last = separator;
    }
}

TControlEnd ReadControlParameters(TLineReader& reader, TStringList& params, std::vector<TTokenPlace>* places)
{
    // Skips on to the following lines until a token comes; it fails only when the last line runs
    // out.
    auto next = [&reader](std::string& token) {
        for (;;) {
            token = reader.NextToken();
            if (!token.empty())
                return true;
            if (!reader.NextLine())
                return false;
        }
    };
    std::string token;
    for (;;) {
        if (!next(token))
            return TControlEnd::EndOfFile;
        params.Add(token);
        if (places)
            places->push_back({reader.Index(), reader.TokenStart(), reader.TokenEnd()});
        if (!next(token))
            return TControlEnd::EndOfFile;
        if (token == ",")
            continue;
        if (token != ")")
            return TControlEnd::Dropped;
        // Any token after ")" other than ";" is used up as a separator, so "a) , b);" gives the
        // parameters a and b.
        if (!next(token))
            return TControlEnd::EndOfFile;
        if (token == ";")
            return TControlEnd::Complete;
    }
}

} // namespace modules
