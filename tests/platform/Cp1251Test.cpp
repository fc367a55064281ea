#include "platform/Cp1251.h"
#include "platform/Paths.h"

#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

TEST(Cp1251, EveryByteSurvivesTheRoundTrip)
{
    // 0x98, no character of the page, marks what follows it: alone, at the
    // end, it is the byte itself.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all += static_cast<char>(b);
    all += '\x98';
    EXPECT_EQ(QStringToCp1251(Cp1251ToQString(all)), all);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(Utf8ToCp1251("ёЁ№"), "\xB8\xA8\xB9");
    EXPECT_EQ(QStringToCp1251(QString::fromUtf8("漢")), "?");
}

TEST(Cp1251, CaseRulesCoverCyrillic)
{
    EXPECT_EQ(AnsiUpperCase("abc\xE0\xFF\xB8\xB3\x9A"), "ABC\xC0\xDF\xA8\xB2\x8A");
    EXPECT_EQ(AnsiLowerCase("ABC\xC0\xDF\xA8"), "abc\xE0\xFF\xB8");
    EXPECT_EQ(AnsiUpperCase("\xB5"), "\xB5"); // micro sign has no upper case in the page
    EXPECT_TRUE(AnsiSameText("[menu]", "[MENU]"));
    EXPECT_FALSE(AnsiSameText("ab", "abc"));
    EXPECT_LT(AnsiCompareText("ab", "ABC"), 0);
}

// Names the system gives are kept whole: a character the page lacks is
// marked, and a text or setting written in the page reads as it always did.
TEST(Cp1251, NamesOutsideThePageSurviveTheRoundTrip)
{
    const struct {
        const char* Name;
        std::string Utf8;
        std::string Page;
    } cases[] = {
        {"Latin beyond the page", "M\xC3\xBCller", "M\x98\xC3\xBCller"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "\x98\xE6\x97\xA5\x98\xE6\x9C\xAC"},
        {"outside the basic plane", "a\xF0\x9F\x98\x80", "a\x98\xF0\x9F\x98\x80"},
        {"Cyrillic stays one byte", "\xD0\x9C\xD0\xBE\xD0\xB8 \xC3\xA4", "\xCC\xEE\xE8 \x98\xC3\xA4"},
        {"U+0098 before a letter", "\xC2\x98" "a", "\x98" "a"},
        // Alone its byte would join the next two into a marked character.
        {"U+0098 that would mark what follows", "\xC2\x98\xD0\x96\xE2\x80\x93", "\x98\xC2\x98\xC6\x96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Utf8ToCp1251(c.Utf8), c.Page);
        EXPECT_EQ(Cp1251ToUtf8(c.Page), c.Utf8);
        EXPECT_EQ(Cp1251ToQString(c.Page), QString::fromUtf8(c.Utf8.c_str()));
    }
    // A text typed into a window still loses what the page lacks.
    EXPECT_EQ(QStringToCp1251(QString::fromUtf8("M\xC3\xBCller")), "M?ller");
    EXPECT_EQ(MarkedCharLength("x\x98\xC3\xBC", 1), 3u);
}

// U+FEFF (a zero-width no-break space) is a character of a name like any
// other, wherever it stands: shown, and given back, in its place. Mended:
// each marked character was decoded alone by a decoder that drops U+FEFF at
// the start of its input as a byte-order mark, so every one was lost.
TEST(Cp1251, AZeroWidthNoBreakSpaceIsShownWhereverItStands)
{
    const std::string nbsp = "\xEF\xBB\xBF";
    const QChar shown(0xFEFF);
    const QString mark(QChar::ReplacementCharacter);
    const struct {
        const char* Name;
        std::string Utf8;
        QString Shown;
    } cases[] = {
        {"first", nbsp + "a.bin", shown + QString("a.bin")},
        {"in the middle", "a" + nbsp + "b.bin", "a" + QString(shown) + "b.bin"},
        {"at the end", "a.bin" + nbsp, "a.bin" + QString(shown)},
        {"alone", nbsp, QString(shown)},
        {"twice", "a" + nbsp + nbsp, "a" + QString(shown) + shown},
        {"after a character", "\x01" + nbsp, QString(QChar(1)) + shown},
        {"beside Cyrillic", "\xD0\x9C" + nbsp + "\xD0\xB8", QChar(0x041C) + QString(shown) + QChar(0x0438)},
        {"beside a character the page lacks", "\xC3\xBC" + nbsp, QChar(0xFC) + QString(shown)},
        {"beside a byte that is no UTF-8", "\xFF" + nbsp + "\xFF", mark + shown + mark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string page = Utf8ToCp1251(c.Utf8);
        EXPECT_EQ(Cp1251ToQString(page), c.Shown);
        EXPECT_EQ(Cp1251ToUtf8(page), c.Utf8);
        // And back from a window: a name with no U+FFFD is the system's
        // bytes of its text.
        if (!c.Shown.contains(mark)) {
            EXPECT_EQ(QStringToPath(c.Shown), page);
        }
    }
}

// A name in another encoding keeps its bytes: each that begins no UTF-8
// character is kept behind 0x98 (in the long form where the bytes after it
// would read as one marked character with it), shown as U+FFFD, and never
// folded by the case rules.
TEST(Cp1251, BytesThatAreNoUtf8AreKept)
{
    const QString mark(QChar::ReplacementCharacter);
    const struct {
        const char* Name;
        std::string Utf8;
        std::string Page;
        QString Shown;
    } cases[] = {
        {"a byte no character begins with", "c\xFF.bin", "c\x98\xFF.bin", "c" + mark + ".bin"},
        {"a cut character", "a\xFF" "b\xC3", "a\x98\xFF" "b\x98\xC3", "a" + mark + "b" + mark},
        {"a stray continuation byte", "\x98" "a", "\x98\x98" "a", mark + "a"},
        // 0x98 0xC5 0x98 0xC5 would read as the marked letter U+0158.
        {"two lead bytes", "\xC5\xC5", "\x98\xED\xB3\x85\x98\xC5", mark + mark},
        // 0x98 0xE1 0x80 0x80 would read as the marked U+1000.
        {"a lead byte before two letters of the page", "\xE1\xD0\x82\xD0\x82", "\x98\xED\xB3\xA1\x80\x80",
         mark + QString::fromUtf8("\xD0\x82\xD0\x82")},
        {"a lead byte before a lone surrogate's bytes", "\xED\xD0\x86\xD0\x82",
         "\x98\xED\xB3\xAD\xB2\x80", mark + QString::fromUtf8("\xD0\x86\xD0\x82")},
        {"U+0098 before a kept byte", "\xC2\x98\xFF", "\x98\xC2\x98\x98\xFF", QString(QChar(0x98)) + mark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Utf8ToCp1251(c.Utf8), c.Page);
        EXPECT_EQ(Cp1251ToUtf8(c.Page), c.Utf8);
        EXPECT_EQ(Cp1251ToQString(c.Page), c.Shown);
    }
    // The page folds 0xFF into 0xDF; a kept 0xFF is no letter.
    EXPECT_EQ(AnsiUpperCase("c\x98\xFF.bin"), "C\x98\xFF.BIN");
    EXPECT_EQ(AnsiLowerCase("\x98\xDF\xDF"), "\x98\xDF\xFF");
    EXPECT_FALSE(AnsiSameText("c\x98\xFF", "C\x98\xDF"));
    EXPECT_NE(AnsiCompareText("\x98\xC3\xB3", "\x98\xC3\xB2"), 0);
    EXPECT_TRUE(AnsiSameText("c\x98\xFF", "C\x98\xFF"));

    // Whatever the bytes, the page's text gives them back. The alphabet is
    // made of the bytes the marks are built from.
    const std::string alphabet("\x98\xC2\xC5\xD0\xE1\xED\xF0\xB0\xB3\x80\x82\x9F\xFF" "a\\", 15);
    uint32_t seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int k = round % 9; k >= 0; --k) {
            seed = seed * 1103515245u + 12345u;
            bytes += alphabet[(seed >> 16) % alphabet.size()];
        }
        const std::string page = Utf8ToCp1251(bytes);
        ASSERT_EQ(Cp1251ToUtf8(page), bytes) << testing::PrintToString(bytes);
    }
}

namespace {

// The reference for the case rules, from the system's bytes: a name is a
// row of characters (UTF-8 as the system reads it) and bytes that begin
// none. Two names are case twins when they have as many, each the same
// byte, or the same character up to the page's case.
struct TRefChar {
    bool Byte;
    char32_t Value;
    bool operator==(const TRefChar&) const = default;
};

std::vector<TRefChar> RefChars(const std::string& s)
{
    std::vector<TRefChar> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        char32_t u = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool ok = n != 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            u = u << 6 | (c & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && u >= least[n] && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
        out.push_back(ok ? TRefChar{false, u} : TRefChar{true, b});
        i += ok ? n : 1;
    }
    return out;
}

TRefChar RefUpper(TRefChar c)
{
    if (c.Byte || c.Value == 0x98 || (c.Value >= 0x80 && UnicodeToCp1251(c.Value) == '?'))
        return c;
    return {false, Cp1251ToUnicode(AnsiUpperChar(UnicodeToCp1251(c.Value)))};
}

bool RefTwins(const std::string& a, const std::string& b)
{
    const auto ca = RefChars(a), cb = RefChars(b);
    if (ca.size() != cb.size())
        return false;
    for (size_t i = 0; i < ca.size(); ++i)
        if (!(RefUpper(ca[i]) == RefUpper(cb[i])))
            return false;
    return true;
}

} // namespace

// Names whose bytes are no UTF-8 beside letters of the page and characters
// it lacks: the case rules see exactly the case twins the reference sees,
// and upper-casing keeps every character where it was.
TEST(Cp1251, TheCaseRulesAgreeWithTheReference)
{
    const struct {
        const char* A;
        const char* B;
        bool Twins;
    } table[] = {
        {"\xD0\xD1\x92", "\xD0\x80", false},                  // a byte, "ђ" / "Ѐ"
        {"\xF4\xD1\x92\xD0\x82\xD0\x82", "\xF4\x80\x80\x80", false}, // a byte, "ђЂЂ" / U+100000
        {"\xD0\xD1\x92", "\xD0\xD0\x82", true},               // a byte, "ђ" / a byte, "Ђ"
        // A byte, "ђђђ" / a byte, "ЂЂЂ": the byte takes the long form
        // before "ђђђ" (0x98 0xF0 0x90 0x90 0x90 would read as U+10410) and
        // the short one before "ЂЂЂ", so the two texts differ in their
        // bytes even once upper-cased.
        {"\xF0\xD1\x92\xD1\x92\xD1\x92", "\xF0\xD0\x82\xD0\x82\xD0\x82", true},
        {"c\xFF.bin", "C\xFF.BIN", true},
        {"c\xFF.bin", "c\xEF\xBF\xBD.bin", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.A);
        EXPECT_EQ(RefTwins(row.A, row.B), row.Twins);
        EXPECT_EQ(AnsiSameText(NativeNameToCp1251(row.A), NativeNameToCp1251(row.B)), row.Twins);
        EXPECT_EQ(AnsiCompareText(NativeNameToCp1251(row.A), NativeNameToCp1251(row.B)) == 0, row.Twins);
        EXPECT_EQ(AnsiCaseKey(NativeNameToCp1251(row.A)) == AnsiCaseKey(NativeNameToCp1251(row.B)), row.Twins);
    }
    // Texts of the page where the mark byte marks nothing, beside marked
    // characters that begin with it.
    const struct {
        std::string A, B;
    } pageTexts[] = {
        {"\x98" "a", "\x98" "A"}, {"\x98", "\x98" + std::string(1, '\0')}, {"\x98\xFF", "\x98" + std::string(1, '\0')},
        {"\x98\xFF", "\x98\xED\xB3\xBF"}, {"\x98\xFF" "x", "\x98\xED\xB3\xBF" "X"}, {"\x98\xDF", "\x98\xFF"},
        {"\x98\xE4\xB8\xAD", "\x98\xE4\xB8\xAD" "a"},
    };
    for (const auto& row : pageTexts)
        EXPECT_EQ(AnsiCaseKey(row.A) == AnsiCaseKey(row.B), AnsiSameText(row.A, row.B))
            << testing::PrintToString(row.A) << " " << testing::PrintToString(row.B);
    const char* const pieces[] = {"a", "A", "\xD1\x92", "\xD0\x82", "\xD0\xB0", "\xD0\x90", "\xD0", "\xFF", "\x80",
                                  "\x90", "\xED", "\xB0", "\xF4", "\xC2", "\xD0\x80", "\xF4\x80\x80\x80",
                                  "\xEF\xBF\xBD", "\xC2\x98", "\\", "\x98"};
    const std::map<std::string, std::string> twin = {{"a", "A"}, {"A", "a"}, {"\xD1\x92", "\xD0\x82"},
                                                      {"\xD0\x82", "\xD1\x92"}, {"\xD0\xB0", "\xD0\x90"},
                                                      {"\xD0\x90", "\xD0\xB0"}};
    std::mt19937 random(51);
    int twins = 0;
    for (int round = 0; round < 100000; ++round) {
        std::string a, b;
        const int length = 1 + static_cast<int>(random() % 6);
        const bool flip = round % 2 == 0;
        for (int k = 0; k < length; ++k) {
            const std::string piece = pieces[random() % std::size(pieces)];
            a += piece;
            const auto t = twin.find(piece);
            b += flip ? (t != twin.end() && random() % 2 ? t->second : piece) : pieces[random() % std::size(pieces)];
        }
        const std::string pa = NativeNameToCp1251(a), pb = NativeNameToCp1251(b);
        const bool expected = RefTwins(a, b);
        twins += expected;
        ASSERT_EQ(AnsiSameText(pa, pb), expected) << testing::PrintToString(a) << " " << testing::PrintToString(b);
        ASSERT_EQ(AnsiCompareText(pa, pb) == 0, expected);
        ASSERT_EQ(AnsiCaseKey(pa) == AnsiCaseKey(pb), expected);
        ASSERT_EQ(AnsiCompareText(pa, pb), -AnsiCompareText(pb, pa));
        std::vector<TRefChar> upper;
        for (const TRefChar& c : RefChars(a))
            upper.push_back(RefUpper(c));
        ASSERT_EQ(RefChars(Cp1251ToUtf8(AnsiUpperCase(pa))), upper) << testing::PrintToString(a);
    }
    EXPECT_GT(twins, 50000);
}
