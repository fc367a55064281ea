/*
 * Keeps entries and their numbers in two parallel vectors, and every change keeps them the same
 * length: Add, Insert and SetText give new entries 0, and Delete and Clear remove from both.
 */
#include "platform/StringList.h"

#include "platform/Cp1251.h"
#include "platform/Files.h"

int TStringList::Add(const std::string& s)
{
    return AddObject(s, 0);
}

int TStringList::AddObject(const std::string& s, uint32_t object)
{
    items_.push_back(s);
    objects_.push_back(object);
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& s)
{
    // An index out of range appends instead of failing: Insert(9, s) on three entries puts s at 3.
    if (index < 0 || index > Count())
        index = Count();
    items_.insert(items_.begin() + index, s);
    objects_.insert(objects_.begin() + index, 0);
}

void TStringList::Delete(int index)
{
    // An index out of range, including -1 from a failed lookup, changes nothing; SetValue relies
    // on this.
    if (index >= 0 && index < Count()) {
        items_.erase(items_.begin() + index);
        objects_.erase(objects_.begin() + index);
    }
}

int TStringList::IndexOf(const std::string& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(items_[static_cast<size_t>(i)], s))
            return i;
    return -1;
}

std::string TStringList::Names(int i) const
{
    const std::string& s = (*this)[i];
    const auto eq = s.find('=');
    return eq == std::string::npos ? s : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int i) const
{
    const std::string& s = (*this)[i];
    const auto eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<size_t>(i)];
        const auto eq = s.find('=');
        // An entry without "=" has no name here, though Names gives its whole text: "abc" is never
        // found by IndexOfName("abc").
        if (eq != std::string::npos && AnsiSameText(s.substr(0, eq), name))
            return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value)
{
    const int i = IndexOfName(name);
    // An empty value with no such entry calls Delete(-1), which does nothing.
    if (value.empty()) {
        Delete(i);
    } else if (i < 0) {
        Add(name + "=" + value);
    } else {
        items_[static_cast<size_t>(i)] = name + "=" + value;
    }
}

std::string TStringList::Text() const
{
    std::string out;
    for (const auto& s : items_) {
        out += s;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(const std::string& text)
{
    items_.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            items_.push_back(text.substr(start, i - start));
            // CR LF counts as one break and LF CR as two: "a\r\n\nb" gives "a", "", "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // A last line without a break is kept, and a trailing break adds no empty entry, so
    // SetText(Text()) gives back entries that hold no CR or LF.
    if (start < text.size())
        items_.push_back(text.substr(start));
    objects_.assign(items_.size(), 0);
}

TReadOutcome TStringList::LoadFromFile(const std::string& nativePath, uint64_t maxBytes)
{
    std::string bytes;
    const TReadOutcome read = ReadWholeFile(nativePath, bytes, maxBytes);
    // On a failed read the list is left as it was.
    if (read)
        SetText(bytes);
    return read;
}
