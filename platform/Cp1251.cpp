#include "platform/Cp1251.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

// Code points of the bytes 0x80..0xFF; 0x98 has no character and maps to
// itself so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

struct Tables {
    std::unordered_map<char32_t, unsigned char> fromUnicode;
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};

    Tables()
    {
        for (int i = 0; i < 128; ++i)
            fromUnicode[kHigh[static_cast<size_t>(i)]] = static_cast<unsigned char>(0x80 + i);
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<unsigned char>(b);
            const char32_t u = Cp1251ToUnicode(c);
            upper[c] = map(QChar::toUpper(u), c);
            lower[c] = map(QChar::toLower(u), c);
        }
    }

    unsigned char map(char32_t u, unsigned char fallback) const
    {
        if (u < 0x80)
            return static_cast<unsigned char>(u);
        auto it = fromUnicode.find(u);
        return it == fromUnicode.end() ? fallback : it->second;
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

void appendUtf8(std::string& out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The length and code point of a well-formed UTF-8 sequence at s[i]; 0 when
// none begins there.
size_t utf8Sequence(const std::string& s, size_t i, char32_t& u)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        u = c;
        return 1;
    }
    size_t n = 0;
    char32_t least = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, u = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, u = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, u = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - i < n)
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        u = u << 6 | (cc & 0x3F);
    }
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return 0;
    return n;
}

constexpr unsigned char Mark = 0x98;

// Whether the page writes the code point as one byte of its own; U+0098,
// which stands in for the byte without a character, is marked like any
// character the page lacks.
bool inPage(char32_t u) { return u < 0x80 || (u != Mark && tables().fromUnicode.count(u) != 0); }

// A byte kept as itself in the long form: 0x98, 0xED, 0xB0 + the byte's top
// two bits, 0x80 + its low six bits. Those three bytes would be the UTF-8 of
// a lone surrogate, which no marked character is, so the form never reads
// as anything else whatever follows it.
bool isKeptByteForm(const std::string& s, size_t i)
{
    return s.size() - i >= 4 && static_cast<unsigned char>(s[i + 1]) == 0xED &&
           (static_cast<unsigned char>(s[i + 2]) & 0xFC) == 0xB0 && (static_cast<unsigned char>(s[i + 3]) & 0xC0) == 0x80;
}

std::string keptByteForm(unsigned char b)
{
    return {static_cast<char>(Mark), '\xED', static_cast<char>(0xB0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
}

// The bytes the system has for the marked character of length n at s[i].
std::string markedBytes(const std::string& s, size_t i, size_t n)
{
    if (n == 4 && isKeptByteForm(s, i))
        return std::string(1, static_cast<char>((static_cast<unsigned char>(s[i + 2]) & 0x03) << 6 |
                                                (static_cast<unsigned char>(s[i + 3]) & 0x3F)));
    return s.substr(i + 1, n - 1);
}

enum class TPiece { Plain, LoneMark, Kept };

// Whether every byte is ASCII (and no backslash, when one counts): such a
// text is the same on both sides.
bool plainAscii(const std::string& s, bool noBackslash)
{
    return std::all_of(s.begin(), s.end(), [noBackslash](char c) {
        return static_cast<unsigned char>(c) < 0x80 && !(noBackslash && c == '\\');
    });
}

std::string toPage(const std::string& s, bool keepBackslash)
{
    if (plainAscii(s, keepBackslash))
        return s;
    // Each character's bytes, in order.
    struct Piece {
        std::string Bytes;
        TPiece Kind;
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < s.size();) {
        char32_t u = 0;
        const size_t n = utf8Sequence(s, i, u);
        if (n == 0 || (keepBackslash && s[i] == '\\')) {
            pieces.push_back({std::string{static_cast<char>(Mark), s[i]}, TPiece::Kept});
            ++i;
        } else if (inPage(u)) {
            pieces.push_back({std::string(1, static_cast<char>(UnicodeToCp1251(u))), TPiece::Plain});
            i += n;
        } else if (u == Mark) {
            pieces.push_back({std::string(1, static_cast<char>(Mark)), TPiece::LoneMark});
            i += n;
        } else {
            pieces.push_back({static_cast<char>(Mark) + s.substr(i, n), TPiece::Plain});
            i += n;
        }
    }
    // Where what follows would change how a piece reads, it takes a form
    // that reads alone: U+0098 is marked itself, a kept byte (a byte that
    // began no UTF-8 character) takes the long form, as a kept backslash
    // always does.
    std::string after;
    for (size_t k = pieces.size(); k-- > 0;) {
        Piece& p = pieces[k];
        if (p.Kind == TPiece::LoneMark && MarkedCharLength(p.Bytes + after, 0) != 0)
            p.Bytes = "\x98\xC2\x98";
        else if (p.Kind == TPiece::Kept && (p.Bytes[1] == '\\' || MarkedCharLength(p.Bytes + after, 0) != 2))
            p.Bytes = keptByteForm(static_cast<unsigned char>(p.Bytes[1]));
        after = (p.Bytes + after).substr(0, 5);
    }
    std::string out;
    for (const Piece& p : pieces)
        out += p.Bytes;
    return out;
}

// The text with the page's letters mapped by `table` and marked characters
// as they were: where a mapped letter would make a kept byte's short form
// read as another character, the byte takes the long form, so every
// character begins and ends where it did. Every other character keeps its
// length, so the text is mapped in place in one pass; only the kept bytes'
// short forms are looked at again, from the last back, since how one reads
// depends on the final form of what follows it.
std::string mapUnmarked(const std::string& s, const std::array<unsigned char, 256>& table)
{
    std::string out(s);
    std::vector<size_t> kept; // where the short forms of kept bytes stand
    for (size_t i = 0; i < s.size();) {
        const size_t n = static_cast<unsigned char>(s[i]) == Mark ? MarkedCharLength(s, i) : 0;
        if (n == 0)
            out[i] = static_cast<char>(table[static_cast<unsigned char>(s[i])]);
        else if (n == 2)
            kept.push_back(i);
        i += n ? n : 1;
    }
    if (kept.empty())
        return out;
    // A marked character is read from at most five bytes: a short form
    // and the first three bytes of the final text after it.
    constexpr size_t Reach = 5;
    std::vector<bool> longForm(kept.size());
    std::string next; // the final text's first bytes at the kept byte after the one in hand
    for (size_t k = kept.size(); k-- > 0;) {
        const size_t at = kept[k];
        const size_t end = k + 1 < kept.size() ? kept[k + 1] : out.size();
        const std::string window = out.substr(at, std::min(end - at, Reach)) + next;
        longForm[k] = MarkedCharLength(window, 0) != 2;
        next = (longForm[k] ? keptByteForm(static_cast<unsigned char>(out[at + 1])) : window.substr(0, 2)) +
               window.substr(2, Reach);
        next.resize(std::min(next.size(), Reach));
    }
    std::string result;
    result.reserve(out.size() + 2 * kept.size());
    size_t from = 0;
    for (size_t k = 0; k < kept.size(); ++k)
        if (longForm[k]) {
            result.append(out, from, kept[k] - from);
            result += keptByteForm(static_cast<unsigned char>(out[kept[k] + 1]));
            from = kept[k] + 2;
        }
    result.append(out, from);
    return result;
}

// One character of a text for the case rules: a letter of the page by its
// upper case, a marked character by the bytes the system has for it (a kept
// byte's short and long forms alike), ordered as the marked bytes are.
struct TCaseChar {
    bool Marked = false;
    unsigned char Upper = 0;
    std::string Bytes;
};

TCaseChar caseChar(const std::string& s, size_t& i)
{
    TCaseChar c;
    if (const size_t n = MarkedCharLength(s, i)) {
        c.Marked = true;
        c.Bytes = markedBytes(s, i, n);
        i += n;
    } else {
        c.Upper = AnsiUpperChar(static_cast<unsigned char>(s[i]));
        ++i;
    }
    return c;
}

int compareCaseChars(const TCaseChar& a, const TCaseChar& b)
{
    if (a.Marked != b.Marked) {
        // By the first byte the upper-cased texts would show: the mark.
        const unsigned char first = a.Marked ? b.Upper : a.Upper;
        if (first != Mark)
            return (a.Marked ? Mark < first : first < Mark) ? -1 : 1;
        return a.Marked ? 1 : -1;
    }
    if (!a.Marked)
        return a.Upper == b.Upper ? 0 : a.Upper < b.Upper ? -1 : 1;
    const int c = a.Bytes.compare(b.Bytes);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

size_t MarkedCharLength(const std::string& s, size_t i)
{
    if (i + 1 >= s.size() || static_cast<unsigned char>(s[i]) != Mark)
        return 0;
    if (isKeptByteForm(s, i))
        return 4;
    char32_t u = 0;
    const size_t n = utf8Sequence(s, i + 1, u);
    if (n >= 2 && !inPage(u))
        return n + 1;
    return static_cast<unsigned char>(s[i + 1]) >= 0x80 ? 2 : 0;
}

char32_t Cp1251ToUnicode(unsigned char c)
{
    return c < 0x80 ? c : kHigh[static_cast<size_t>(c - 0x80)];
}

unsigned char UnicodeToCp1251(char32_t u)
{
    if (u < 0x80)
        return static_cast<unsigned char>(u);
    auto it = tables().fromUnicode.find(u);
    return it == tables().fromUnicode.end() ? '?' : it->second;
}

std::string Cp1251ToUtf8(const std::string& s)
{
    if (plainAscii(s, false))
        return s;
    std::string out;
    out.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        if (const size_t n = MarkedCharLength(s, i)) {
            out += markedBytes(s, i, n);
            i += n - 1;
        } else {
            appendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(s[i])));
        }
    }
    return out;
}

std::string Utf8ToCp1251(const std::string& s) { return toPage(s, false); }

std::string NativeNameToCp1251(const std::string& name) { return toPage(name, true); }

QString Cp1251ToQString(const std::string& s)
{
    QString out;
    out.reserve(static_cast<qsizetype>(s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        if (const size_t n = MarkedCharLength(s, i)) {
            // A byte that is no character of its own shows as the
            // replacement mark; only the screen sees it. Each character is
            // decoded here, not by the class library, whose decoder takes a
            // U+FEFF at the start of what it is given for a byte-order mark
            // and drops it.
            const std::string bytes = markedBytes(s, i, n);
            char32_t u = 0;
            if (utf8Sequence(bytes, 0, u) == bytes.size())
                out += QChar::fromUcs4(u);
            else
                out += QChar(QChar::ReplacementCharacter);
            i += n - 1;
        } else {
            out += QChar(static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(s[i]))));
        }
    }
    return out;
}

std::string QStringToCp1251(const QString& s)
{
    std::string out;
    out.reserve(static_cast<size_t>(s.size()));
    for (char32_t u : s.toUcs4())
        out += static_cast<char>(UnicodeToCp1251(u));
    return out;
}

unsigned char AnsiUpperChar(unsigned char c) { return tables().upper[c]; }

unsigned char AnsiLowerChar(unsigned char c) { return tables().lower[c]; }

std::string AnsiUpperCase(const std::string& s) { return mapUnmarked(s, tables().upper); }

std::string AnsiLowerCase(const std::string& s) { return mapUnmarked(s, tables().lower); }

int AnsiCompareText(const std::string& a, const std::string& b)
{
    // Marked characters keep their bytes under the case rules: the texts
    // are compared character by character as they stand, so that no letter
    // changed in case joins a kept byte into another character.
    if (a.find(static_cast<char>(Mark)) != std::string::npos || b.find(static_cast<char>(Mark)) != std::string::npos) {
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size())
            if (const int c = compareCaseChars(caseChar(a, i), caseChar(b, j)))
                return c;
        return i == a.size() && j == b.size() ? 0 : i == a.size() ? -1 : 1;
    }
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = AnsiUpperChar(static_cast<unsigned char>(a[i]));
        const int cb = AnsiUpperChar(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool AnsiSameText(const std::string& a, const std::string& b)
{
    // A kept byte's short and long forms differ in length.
    return (a.size() == b.size() || a.find(static_cast<char>(Mark)) != std::string::npos ||
            b.find(static_cast<char>(Mark)) != std::string::npos) &&
           AnsiCompareText(a, b) == 0;
}

// Each character as compareCaseChars tells it from another: a letter of the
// page by its upper case, a marked character by the mark, the length of its
// bytes and the bytes. A lone mark byte that marks nothing is followed by a
// zero, which no marked character's length is.
std::string AnsiCaseKey(const std::string& s)
{
    std::string key;
    key.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const TCaseChar c = static_cast<unsigned char>(s[i]) == Mark
                                ? caseChar(s, i)
                                : TCaseChar{false, AnsiUpperChar(static_cast<unsigned char>(s[i++])), {}};
        if (c.Marked) {
            key += static_cast<char>(Mark);
            key += static_cast<char>(c.Bytes.size());
            key += c.Bytes;
        } else {
            key += static_cast<char>(c.Upper);
            if (c.Upper == Mark)
                key += '\0';
        }
    }
    return key;
}
