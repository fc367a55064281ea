#include "platform/Cp1251.h"

#include <QString>
#include <gtest/gtest.h>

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
