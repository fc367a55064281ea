/*
 * Checks how a skin's Options.dat is read into a TacSkinContent: image values become mask entries,
 * section values inherit through parent classes, extra common sections merge in, and refused loads
 * leave the caller's skin untouched. Each test builds a skin either as a folder on disk
 * (TSkinFolder) or as packed bytes (PackSkin), loads it with LoadSkinFolder or LoadPackedSkin, and
 * compares fields of the result. Later tests cover parent chains that loop or run too deep,
 * version parsing, bounded margins, sharing one decoded picture among keys, and the picture
 * budget, which counts what a header claims before decoding.
 */
#include "skin/acSkinLoader.h"

#include "HostileSkins.h"
#include "PngBuilder.h"
#include "SkinGenerator.h"
#include "SkinPacker.h"
#include "TestSupport.h"
#include "platform/BmpFile.h"
#include "platform/Files.h"
#include "skin/acMaskPaint.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// Returns the file bytes of a w x h 24-bit bitmap filled with one colour, used wherever a skin
// needs a readable picture.
std::string Bmp(int w, int h)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    b.FillRect({0, 0, w, h}, RGB(10, 20, 30));
    return SaveBmpToString(b);
}

// A skin folder in <temp>/skin with a 100 x 60 master bitmap, 30 x 20
// pictures OWN.BMP and LOGO.PNG.BMP, one in a subfolder, a broken one, and
// OUT.BMP beside the folder (outside the skin).
struct TSkinFolder {
    TempDir dir;
    // Initialised after dir because members are built in declaration order, so the temporary
    // directory exists before its path is used.
    std::string folder = dir.file("skin");

    explicit TSkinFolder(const std::string& options)
    {
        // Creates the skin folder and its subfolder together, so every write below has a parent
        // directory.
        ForceDirectories(folder + "/sub");
        testsupport::WriteFileBytes(folder + "/Options.dat", options);
        testsupport::WriteFileBytes(folder + "/MASTER.BMP", Bmp(100, 60));
        testsupport::WriteFileBytes(folder + "/OWN.BMP", Bmp(30, 20));
        testsupport::WriteFileBytes(folder + "/LOGO.PNG.BMP", Bmp(30, 20));
        testsupport::WriteFileBytes(folder + "/sub/IN.BMP", Bmp(30, 20));
        // Begins with the bitmap signature but has no valid body, so it is found yet fails to
        // decode.
        testsupport::WriteFileBytes(folder + "/BROKEN.BMP", "BM not really");
        // Written beside the skin folder rather than in it, so that values reaching it through
        // ".." show that paths may not leave the skin.
        testsupport::WriteFileBytes(dir.file("OUT.BMP"), Bmp(30, 20));
    }
    // EXPECT_TRUE records a failed load but still returns the skin, so a later check on its fields
    // reports the failure a second time.
    TacSkinContent Load(const TacCommonSections& common = {}) const
    {
        TacSkinContent skin;
        std::string error;
        EXPECT_TRUE(LoadSkinFolder(folder, common, skin, error)) << error;
        return skin;
    }
};

// Every options text starts with this, so the 100 x 60 master bitmap loads and # values are
// clipped to it.
const char* const Global = "[GLOBALINFO]\r\nMASTERBITMAP=MASTER.BMP\r\n";

// One row per image value. Rows with defines false give only the value, and aggregate
// initialisation zeroes the remaining fields.
struct TMaskCase {
    const char* value;
    bool defines;
    TRect r;
    int count, maskType, borderWidth, stretch;
    TacImgType type;
    // Expected left, top, right and bottom margins.
    int wl, wt, wr, wb;
    // True when the mask holds its own decoded picture instead of using the master bitmap.
    bool own;
    // True when the loader upper-cases the section and key names for this kind of value.
    bool upperNames;
};

} // namespace

TEST(SkinOptions, ImageValueSyntaxes)
{
    // When margins are not given, each one is a third of a single image: for (10,20,74,52) with 3
    // images and mask type 1, the width 64/3 = 21 gives 21/3 = 7, and the height 32/2 = 16 gives
    // 16/3 = 5. A nonzero border width replaces that, as (3,1,4,2) shows with margins of 4.
    // Rectangles are clipped to the master, so (0,0,200,500) becomes 100 x 60 with margins 33 and
    // 20.
    const TMaskCase cases[] = {
        {"#(10,20,74,52)(3,1,0,1)", true, {10, 20, 74, 52}, 3, 1, 0, 1, itisaBorder, 7, 5, 7, 5, false, true},
        {"#(10,20,74,52)(3,1)", true, {10, 20, 74, 52}, 3, 1, 0, 1, itisaBorder, 7, 5, 7, 5, false, true},
        {"#(10,20,74,52)(0,-2,-5)", true, {10, 20, 74, 52}, 1, 0, 0, 1, itisaBorder, 21, 10, 21, 10, false, true},
        {"#(10,20,74,52)(3,1,4,2)", true, {10, 20, 74, 52}, 3, 1, 4, 2, itisaBorder, 4, 4, 4, 4, false, true},
        {"#(0,0,200,500)(1,0)", true, {0, 0, 100, 60}, 1, 0, 0, 1, itisaBorder, 33, 20, 33, 20, false, true},
        {"#(50,70,40,90)(1,0)", true, {50, 60, 50, 60}, 1, 0, 0, 1, itisaBorder, 0, 0, 0, 0, false, true},
        {"#(a,0,10,10)(1,0)", false},
        {"#(0,0,10)(1,0)", false},
        {"#(0,0,10,10)(1)", false},
        {"#", false},
        {"Team #1", false},
        {"@0010,0020,0074,0052,3,1", true, {10, 20, 74, 52}, 3, 1, 0, 0, itisaGlyph, 0, 0, 0, 0, false, false},
        {"@0010,0020,0074,0052,3", false},
        {"@0010,0020", false},
        {"@", false},
        {"^0000,0000,0040,0024,0004,0004,0004,0004,3,1,0,0", true, {0, 0, 40, 24}, 3, 1, 0, 0, itisaBorder, 4, 4, 4, 4,
         false, false},
        {"^0000,0000,0040,0024,0000,0000,0000,0000,0,0,1,2", true, {0, 0, 40, 24}, 1, 0, 2, 1, itisaBorder, 2, 2, 2, 2,
         false, false},
        {"^0000,0000,0040,0024,0000,0000,0000,0000,0,0,1,0", true, {0, 0, 40, 24}, 1, 0, 0, 1, itisaBorder, 13, 8, 13,
         8, false, false},
        {"^0000,0000,0040,0024,0004", false},
        {"~0000,0000,0016,0016,02,1", true, {0, 0, 16, 16}, 1, 1, 0, 2, itisaTexture, 0, 0, 0, 0, false, false},
        {"~0000,0000,0016,0016,02", true, {0, 0, 16, 16}, 1, 0, 0, 2, itisaTexture, 0, 0, 0, 0, false, false},
        {"~0000,0000,0016,0016,q2", false},
        {"!OWN.BMP!3!1!2", true, {0, 0, 30, 20}, 3, 1, 0, 4, itisaGlyph, 3, 3, 3, 3, true, false},
        {"!OWN.BMP!3!1!9!1!2!3!4", true, {0, 0, 30, 20}, 3, 1, 0, 4, itisaPngGlyph, 1, 2, 3, 4, true, false},
        {"!OWN.BMP!0!-1!0", true, {0, 0, 30, 20}, 1, 0, 0, 4, itisaBorder, 10, 6, 10, 6, true, false},
        // Counts, border widths and margins are bounded as the skin is read.
        {"!OWN.BMP!1!0!0!2147483647!2147483647!2147483647!2147483647", true, {0, 0, 30, 20}, 1, 0, 0, 4,
         itisaBorder, MaxMaskValue, MaxMaskValue, MaxMaskValue, MaxMaskValue, true, false},
        {"!OWN.BMP!3!1!0!-2147483648!-1!-2147483648!-5", true, {0, 0, 30, 20}, 3, 1, 0, 4, itisaBorder, 0, 0, 0,
         0, true, false},
        {"!OWN.BMP!2147483647!2147483647!0", true, {0, 0, 30, 20}, MaxMaskValue, MaxMaskValue, 0, 4, itisaBorder,
         0, 0, 0, 0, true, false},
        {"#(0,0,64,48)(2147483647,2147483647)", true, {0, 0, 64, 48}, MaxMaskValue, MaxMaskValue, 0, 1,
         itisaBorder, 0, 0, 0, 0, false, true},
        {"#(0,0,64,48)(1,0,2147483647)", true, {0, 0, 64, 48}, 1, 0, MaxMaskValue, 1, itisaBorder, MaxMaskValue,
         MaxMaskValue, MaxMaskValue, MaxMaskValue, false, true},
        {"#(0,0,64,48)(1,0,-2147483648,2147483647)", true, {0, 0, 64, 48}, 1, 0, 0, 2147483647, itisaBorder, 21,
         16, 21, 16, false, true},
        {"^0000,0000,0040,0024,-999,0004,0004,0004,3,1,0,0", true, {0, 0, 40, 24}, 3, 1, 0, 0, itisaBorder, 0, 4,
         4, 4, false, false},
        // The last extension tells the kind of picture.
        {"!LOGO.PNG.BMP!3!1!2", true, {0, 0, 30, 20}, 3, 1, 0, 4, itisaGlyph, 3, 3, 3, 3, true, false},
        {"LOGO.PNG.BMP", true, {0, 0, 30, 20}, 3, 1, 0, 0, itisaBorder, 3, 3, 3, 3, true, true},
        {"!OWN.BMP!3!1", false},
        {"!OWN.BMP!3!1!2!1", false},
        {"!own.bmp!3!1!2", false},
        {"!MISSING.BMP!3!1!2", false},
        {"!BROKEN.BMP!3!1!2", false},
        {"!../OUT.BMP!3!1!2", false},
        {"OWN.BMP", true, {0, 0, 30, 20}, 3, 1, 0, 0, itisaBorder, 3, 3, 3, 3, true, true},
        {"own.bmp", true, {0, 0, 30, 20}, 3, 1, 0, 0, itisaBorder, 3, 3, 3, 3, true, true},
        {"sub\\IN.BMP", true, {0, 0, 30, 20}, 3, 1, 0, 0, itisaBorder, 3, 3, 3, 3, true, true},
        {"../OUT.BMP", false},
        {"sub/../../OUT.BMP", false},
        {"C:\\OUT.BMP", false},
        {"BROKEN.BMP", false},
        {"MISSING.BMP", false},
        {"255", false},
        {"", false},
    };
    // Each value gets a fresh folder, so masks from earlier rows never add to the count.
    for (const TMaskCase& c : cases) {
        SCOPED_TRACE(c.value);
        std::string value = c.value;
        TSkinFolder f(std::string(Global) + "[Sec]\r\nKey=" + value + "\r\n");
        TacSkinContent s = f.Load();
        // ASSERT stops the whole test at the first wrong count, because the checks below index
        // ma[0].
        ASSERT_EQ(s.ma.size(), c.defines ? 1u : 0u);
        if (!c.defines)
            continue;
        const TsMaskData& m = s.ma[0];
        EXPECT_EQ(m.SectionName, c.upperNames ? "SEC" : "Sec");
        EXPECT_EQ(m.PropertyName, c.upperNames ? "KEY" : "Key");
        EXPECT_EQ(m.R, c.r);
        EXPECT_EQ(m.ImageCount, c.count);
        EXPECT_EQ(m.MaskType, c.maskType);
        EXPECT_EQ(m.BorderWidth, c.borderWidth);
        EXPECT_EQ(m.StretchMode, c.stretch);
        EXPECT_EQ(m.ImgType, c.type);
        EXPECT_EQ(m.WL, c.wl);
        EXPECT_EQ(m.WT, c.wt);
        EXPECT_EQ(m.WR, c.wr);
        EXPECT_EQ(m.WB, c.wb);
        EXPECT_EQ(m.Bmp != nullptr, c.own);
        // Every picture a value decodes from the skin's files is expected to come out 24-bit.
        if (m.Bmp) {
            EXPECT_EQ(m.Bmp->PixelFormat(), pf24bit);
        }
    }
}

// An absolute path to an existing file outside the skin is refused in both the plain and the "!"
// form.
TEST(SkinOptions, AbsoluteFileNamesStayOutside)
{
    TempDir outside;
    testsupport::WriteFileBytes(outside.file("OUT.BMP"), Bmp(30, 20));
    for (std::string value : {outside.file("OUT.BMP"), "!" + outside.file("OUT.BMP") + "!3!1!2"}) {
        SCOPED_TRACE(value);
        TSkinFolder f(std::string(Global) + "[Sec]\r\nKey=" + value + "\r\n");
        EXPECT_TRUE(f.Load().ma.empty());
    }
}

TEST(SkinOptions, SectionValuesWithDefaultsAndParentClasses)
{
    // "Team #1" and "@ mine" look like image values but have to stay plain text. CHILD sets
    // TRANSPARENCY to -1, GRAND names its parent in lower case, SELF names itself, BADNUM has an
    // unreadable COLOR and ORPHAN names a section that does not exist.
    TSkinFolder f(std::string(Global)
                  + "AUTHOR=Team #1\r\nDESCRIPTION=@ mine\r\nVERSION=1.25\r\nTITLEHEIGHT=24\r\nSHADOW1COLOR=0x10\r\n"
                    "[BASE]\r\nCOLOR=255\r\nTRANSPARENCY=30\r\nGIVEOWNFONT=true\r\nGRADIENTDATA=1;2;50;1;0\r\n"
                    "[CHILD]\r\nPARENTCLASS=BASE\r\nTRANSPARENCY=-1\r\nFONTCOLOR=7\r\n"
                    "[GRAND]\r\nparentclass=child\r\n"
                    "[SELF]\r\nPARENTCLASS=SELF\r\n"
                    "[BADNUM]\r\nPARENTCLASS=BASE\r\nCOLOR=abc\r\n"
                    "[ORPHAN]\r\nPARENTCLASS=NOWHERE\r\n");
    TacSkinContent s = f.Load();
    EXPECT_TRUE(s.ma.empty()); // neither AUTHOR nor DESCRIPTION is an image
    EXPECT_EQ(s.SkinData.Author, "Team #1");
    EXPECT_EQ(s.SkinData.Description, "@ mine");
    EXPECT_DOUBLE_EQ(s.SkinData.Version, 1.25);
    EXPECT_EQ(s.SkinData.ExtTitleHeight, 24);
    // ExtMaxHeight is expected to follow TITLEHEIGHT when it is not given.
    EXPECT_EQ(s.SkinData.ExtMaxHeight, 24);
    // "0x10" is read as hexadecimal, giving 16.
    EXPECT_EQ(s.SkinData.Shadow1Color, 16);
    EXPECT_EQ(s.SkinData.Shadow1Blur, -1);
    EXPECT_EQ(s.SkinData.ExtBorderWidth, 4);
    struct Case {
        const char* section;
        TColor color;
        int transparency, fontColor;
        bool ownFont;
        size_t gradientSteps;
    } cases[] = {
        {"BASE", 255, 30, 0, true, 1},    {"CHILD", 255, 30, 7, true, 1},   {"GRAND", 255, 30, 7, true, 1},
        {"SELF", clWhite, 0, 0, false, 0}, {"BADNUM", 255, 30, 0, true, 1},
        {"ORPHAN", clWhite, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        int i = s.GetSkinIndex(c.section);
        ASSERT_GE(i, 0);
        const TsGeneralData& g = s.gd[size_t(i)];
        EXPECT_EQ(g.Color, c.color);
        EXPECT_EQ(g.Transparency, c.transparency);
        EXPECT_EQ(g.FontColor, c.fontColor);
        EXPECT_EQ(g.GiveOwnFont, c.ownFont);
        EXPECT_EQ(g.GradientArray.size(), c.gradientSteps);
        // These fields are set in none of the sections, so their defaults must hold in every case.
        EXPECT_EQ(g.FadingIterations, 5);
        EXPECT_EQ(g.TCLeft, -1);
        EXPECT_EQ(g.HotColor, clWhite);
        EXPECT_EQ(g.BorderIndex, -1);
    }
    // The parent name is kept as written even though the lookup ignores case.
    EXPECT_EQ(s.gd[size_t(s.GetSkinIndex("GRAND"))].ParentClass, "child");
    // A section with no GRADIENTDATA keeps " " as its gradient text and so gets no gradient steps.
    EXPECT_EQ(s.gd[size_t(s.GetSkinIndex("SELF"))].GradientData, " ");
}

TEST(SkinOptions, ExtraSectionsMergeWithoutFailingTheLoad)
{
    TSkinFolder f(std::string(Global) + "[BASE]\r\nCOLOR=255\r\nGLOW=3\r\nBORDERSMASK=#(0,0,30,30)(3,0)\r\n");
    // Common sections arrive as separate lines. Their [BASE] repeats a section the skin already
    // has, while EXTRA and EXTRA2 are new.
    TacCommonSections common{"[BASE]",        "COLOR=1",          "[EXTRA]",         "PARENTCLASS=base",
                             "FONTCOLOR=0x10", "GLYPH=#(0,0,10,10)(1,0)", "PLAIN=255", "EXTRAPIC=OWN.BMP",
                             "OUTSIDE=../OUT.BMP", "; a comment", "[EXTRA2]", "COLOR=77"};
    TacSkinContent s = f.Load(common);
    const TsGeneralData& base = s.gd[size_t(s.GetSkinIndex("BASE"))];
    // The skin's COLOR=255 wins over the common COLOR=1.
    EXPECT_EQ(base.Color, 255); // the skin's own section is left alone
    int e = s.GetSkinIndex("EXTRA");
    ASSERT_GE(e, 0);
    // Unlike GRAND above, a parent named in a common section is stored upper-cased ("base" becomes
    // "BASE").
    EXPECT_EQ(s.gd[size_t(e)].ParentClass, "BASE");
    EXPECT_EQ(s.gd[size_t(e)].Color, 255);
    EXPECT_EQ(s.gd[size_t(e)].FontColor, 16);
    // BASE sets GLOW=3, yet the glow count is not inherited.
    EXPECT_EQ(s.gd[size_t(e)].GlowCount, 0); // never from the parent
    // The border mask is found through the parent class.
    EXPECT_EQ(s.gd[size_t(e)].BorderIndex, s.FindMaskIndex("BASE", "BORDERSMASK"));
    int e2 = s.GetSkinIndex("EXTRA2");
    ASSERT_GE(e2, 0);
    EXPECT_EQ(s.gd[size_t(e2)].Color, 77);
    // A section without a parent records "-1" as its parent class.
    EXPECT_EQ(s.gd[size_t(e2)].ParentClass, "-1");
    EXPECT_GE(s.FindMaskIndex("EXTRA", "GLYPH"), 0);
    EXPECT_GE(s.FindMaskIndex("EXTRA", "EXTRAPIC"), 0);
    // A plain number is not taken as a picture, and a path leaving the skin adds no mask.
    EXPECT_EQ(s.FindMaskIndex("EXTRA", "PLAIN"), -1);
    EXPECT_EQ(s.FindMaskIndex("EXTRA", "OUTSIDE"), -1);
    EXPECT_EQ(s.FindMaskIndex("BASE", "COLOR"), -1);
}

// A load that fails leaves the skin the caller had.
TEST(SkinOptions, FailedLoadsKeepTheOldSkin)
{
    TSkinFolder good(std::string(Global) + "[OLD]\r\nCOLOR=5\r\n");
    TempDir empty;
    // Entry names differing only in case count as two options entries, which refuses the packed
    // skin.
    std::string twoOptions = PackSkin({{"Options.dat", "[A]"}, {"options.DAT", "[B]"}});
    std::string noOptions = PackSkin({{"MASTER.BMP", Bmp(2, 2)}});
    // Replaces the first four bytes of an otherwise valid pack.
    std::string badSignature = "ASzx" + PackSkin({{"Options.dat", "[A]"}}).substr(4);
    struct Case {
        const char* what;
        std::function<bool(TacSkinContent&, std::string&)> load;
    } cases[] = {
        {"folder without options", [&](TacSkinContent& s, std::string& e) { return LoadSkinFolder(empty.path(), {}, s, e); }},
        {"missing folder", [&](TacSkinContent& s, std::string& e) { return LoadSkinFolder(empty.file("x"), {}, s, e); }},
        {"two options entries", [&](TacSkinContent& s, std::string& e) { return LoadPackedSkin(twoOptions, {}, "", s, e); }},
        {"no options entry", [&](TacSkinContent& s, std::string& e) { return LoadPackedSkin(noOptions, {}, "", s, e); }},
        {"wrong signature", [&](TacSkinContent& s, std::string& e) { return LoadPackedSkin(badSignature, {}, "", s, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a good skin, so any change made by the failed load would show
        // below.
        TacSkinContent skin = good.Load();
        std::string error;
        EXPECT_FALSE(c.load(skin, error));
        EXPECT_FALSE(error.empty());
        // The old section, its colour and the 100-pixel master must all survive the failed call,
        // and the error text must be set.
        ASSERT_EQ(skin.GetSkinIndex("OLD"), 1);
        EXPECT_EQ(skin.gd[1].Color, 5);
        EXPECT_EQ(skin.MasterBitmap->Width(), 100);
    }
}

namespace {

// Sections S0..S(n-1), each naming the next as its parent; with `loopTo`
// >= 0 the last names S(loopTo).
std::string ChainOptions(int n, int loopTo = -1)
{
    // Worked example: ChainOptions(3, 1) gives S0 -> s1, S1 -> s2, S2 -> s1, plus an S3 that no
    // section reaches. Parents are named in lower case, so lookup must ignore case.
    std::string text = std::string(Global);
    for (int i = 0; i < n; ++i) {
        // Without a loop, the last section points to S(n), which is added after the loop.
        const int parent = i + 1 < n || loopTo < 0 ? i + 1 : loopTo;
        text += "[S" + std::to_string(i) + "]\r\nPARENTCLASS=s" + std::to_string(parent) + "\r\n";
    }
    // S(n) has no parent and is the only section with a colour, so a chain that resolves gets 77
    // from its far end.
    return text + "[S" + std::to_string(n) + "]\r\nCOLOR=77\r\n";
}

} // namespace

// A chain of parent classes that loops or runs deeper than a skin needs is
// refused with the section it starts from; the caller keeps its skin. A
// chain just within the depth loads, its keys read from its far end.
TEST(SkinOptions, LoopingAndTooDeepParentChainsRefuseTheSkin)
{
    // ChainOptions(deepest) makes S0 reach S(deepest) through exactly deepest parent links.
    const int deepest = int(SkinReaders::MaxParentDepth);
    struct Case {
        const char* what;
        std::string options;
        const char* error; // nullptr: the skin loads
    } cases[] = {
        {"two sections", ChainOptions(2, 0), "Skin section \"S0\" names itself through its parent classes"},
        {"loop after a tail", ChainOptions(5, 2), "Skin section \"S0\" names itself through its parent classes"},
        {"3000 sections in a loop", ChainOptions(3000, 0),
         "Skin section \"S0\" names itself through its parent classes"},
        {"one step too deep", ChainOptions(deepest + 1), "Skin section \"S0\" has parent classes more than 64 deep"},
        {"3000 sections deep", ChainOptions(3000), "Skin section \"S0\" has parent classes more than 64 deep"},
        {"deepest chain", ChainOptions(deepest), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSkinFolder good(std::string(Global) + "[OLD]\r\nCOLOR=5\r\n");
        TacSkinContent skin = good.Load();
        const std::string bytes = PackSkin({{"Options.dat", c.options}});
        std::string error;
        const bool loaded = LoadPackedSkin(bytes, {}, "", skin, error);
        if (c.error) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error, c.error);
            ASSERT_EQ(skin.GetSkinIndex("OLD"), 1);
            EXPECT_EQ(skin.gd[1].Color, 5);
            EXPECT_EQ(skin.MasterBitmap->Width(), 100);
        } else {
            ASSERT_TRUE(loaded) << error;
            // A successful load replaces the caller's skin, so OLD is gone.
            EXPECT_EQ(skin.GetSkinIndex("OLD"), -1);
            EXPECT_EQ(skin.gd[size_t(skin.GetSkinIndex("S0"))].Color, 77);
        }
    }
}

TEST(SkinOptions, PackedSkinFindsPicturesByUpperCaseName)
{
    // A plain name resolves whatever its case, while a "!" name must match the entry's upper-case
    // form exactly.
    std::string options = std::string(Global) + "[S]\r\nA=OWN.bmp\r\nB=!OWN.BMP!3!1!2\r\nC=!Own.bmp!3!1!2\r\n";
    // Entry names are stored in mixed case, so the lookups below go through upper-cased names.
    std::string bytes = PackSkin({{"Options.dat", options}, {"master.bmp", Bmp(100, 60)}, {"own.BMP", Bmp(30, 20)}});
    TacSkinContent s;
    std::string error;
    ASSERT_TRUE(LoadPackedSkin(bytes, {}, "", s, error)) << error;
    EXPECT_EQ(s.MasterBitmap->Width(), 100);
    EXPECT_GE(s.FindMaskIndex("S", "A"), 0);
    EXPECT_GE(s.FindMaskIndex("S", "B"), 0);
    EXPECT_EQ(s.FindMaskIndex("S", "C"), -1); // "!" names compare as written
}

TEST(SkinOptions, VersionIsARealNumberWithAPoint)
{
    struct Case {
        const char* text;
        double version;
    } cases[] = {
        {"1.25", 1.25}, {"+6.5", 6.5}, {"-2.5", -2.5}, {"7", 7},   {"1E2", 100},    {"2.5e-1", 0.25},
        {"5.", 5},      {".5", 0.5},   {"inf", 0},     {"nan", 0}, {"infinity", 0}, {"6,5", 0},
        {"1e400", 0},   {"0x10", 0},   {"e5", 0},      {"1e", 0},  {"+", 0},        {".", 0},
        {"1.2.3", 0},   {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSkinFolder f(std::string(Global) + "VERSION=" + c.text + "\r\n");
        EXPECT_DOUBLE_EQ(f.Load().SkinData.Version, c.version);
    }
}

// Margins of the largest 32-bit value load bounded, and restoring the
// corners of such a border ends at once.
TEST(SkinOptions, HugeMarginsPaintOnlyTheCache)
{
    TSkinFolder f(std::string(Global)
                  + "[PANEL]\r\nBORDERSMASK=!OWN.BMP!1!0!0!2147483647!2147483647!2147483647!2147483647\r\n");
    TacSkinContent s = f.Load();
    ASSERT_EQ(s.ma.size(), 1u);
    TBitmap cache;
    cache.SetPixelFormat(pf24bit);
    cache.SetSize(16, 16);
    // Filled with a colour that neither the picture nor bg uses, so any painting by the restore
    // would change the check below.
    cache.FillRect({0, 0, 16, 16}, RGB(1, 1, 1));
    TBackgroundInfo bg;
    bg.BgType = 1;
    bg.Color = RGB(9, 9, 9);
    // Restores all corners of a 16 x 16 cache from a mask whose margins are far larger than the
    // cache.
    RestoreBorderCorners(cache, 16, 16, s.ma[0], 0, bcAll, bg);
    EXPECT_EQ(cache.Pixel(0, 0), RGB(1, 1, 1)) << "the picture holds no key colour";
}

namespace {

// Returns the JPEG bytes of a w x h picture in one colour, used to exercise decoding and the
// budget.
std::string Jpeg(int w, int h)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    b.FillRect({0, 0, w, h}, RGB(90, 120, 150));
    return SaveJpegToString(b);
}

} // namespace

// Keys naming one file share one decoded picture.
TEST(SkinOptions, EachFileIsDecodedOnce)
{
    std::string options = std::string(Global);
    // Each of the four sections names BG.JPG twice (once in lower case), TILE.JPG once and OWN.BMP
    // in two value forms.
    for (const char* section : {"FORM", "PANEL", "BUTTON", "EDIT"})
        options += std::string("[") + section + "]\r\nPATTERN=BG.JPG\r\nHOTPATTERN=bg.jpg\r\nSMALL=TILE.JPG\r\n"
                   + "GLYPH=!OWN.BMP!3!1!2\r\nPLAIN=OWN.BMP\r\n";
    const std::string bytes = PackSkin({{"Options.dat", options},
                                        {"MASTER.BMP", Bmp(100, 60)},
                                        {"OWN.BMP", Bmp(30, 20)},
                                        {"BG.JPG", Jpeg(400, 300)},
                                        {"TILE.JPG", Jpeg(20, 20)}});
    TacSkinContent s;
    std::string error;
    ASSERT_TRUE(LoadPackedSkin(bytes, {}, "", s, error)) << error;
    // PATTERN and HOTPATTERN across four sections give 8 patterns, and all of them must point at
    // one decoded image.
    ASSERT_EQ(s.pa.size(), 8u);
    for (const TsPatternData& p : s.pa)
        EXPECT_EQ(p.Img, s.pa[0].Img);
    // The glyph and the plain file decode OWN.BMP alike (24-bit).
    EXPECT_EQ(s.ma[size_t(s.FindMaskIndex("FORM", "GLYPH"))].Bmp, s.ma[size_t(s.FindMaskIndex("FORM", "PLAIN"))].Bmp);
    // SMALL ends up as a mask rather than a pattern, and like the other keys it must share its
    // picture with the same key in every other section.
    for (const char* key : {"SMALL", "GLYPH", "PLAIN"}) {
        SCOPED_TRACE(key);
        const int first = s.FindMaskIndex("FORM", key);
        ASSERT_GE(first, 0);
        for (const char* section : {"PANEL", "BUTTON", "EDIT"}) {
            const int i = s.FindMaskIndex(section, key);
            ASSERT_GE(i, 0);
            EXPECT_EQ(s.ma[size_t(i)].Bmp, s.ma[size_t(first)].Bmp);
        }
    }
}

// Pictures beyond the budget refuse the skin, and the caller keeps the skin
// it had; a picture larger than one picture may be is not decoded.
TEST(SkinOptions, PicturesBeyondTheBudgetRefuseTheSkin)
{
    // Five files of 4000 x 4000 pixels: each fits one picture, together they
    // pass the budget.
    const std::string big = Jpeg(4000, 4000);
    std::string options = Global;
    // Options.dat is added first as an empty placeholder, and its text is filled in once the loop
    // has built it.
    std::vector<TPackEntry> five{{"Options.dat", ""}};
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::string(1, char('A' + i)) + ".JPG";
        options += "[S" + std::to_string(i) + "]\r\nPATTERN=" + name + "\r\n";
        five.push_back({name, big});
    }
    // Sets the options text that the loop built.
    five[0].data = options;
    TSkinFolder good(std::string(Global) + "[OLD]\r\nCOLOR=5\r\n");
    TacSkinContent skin = good.Load();
    std::string error;
    EXPECT_FALSE(LoadPackedSkin(PackSkin(five), {}, "", skin, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(skin.GetSkinIndex("OLD"), 1);
    // The kept skin is the old one, which had no patterns.
    EXPECT_TRUE(skin.pa.empty());

    // One of them alone loads.
    const std::string options1 = std::string(Global) + "[FORM]\r\nPATTERN=A.JPG\r\n";
    // A single 4000 x 4000 picture stays within the budget, and this load replaces the old skin.
    ASSERT_TRUE(LoadPackedSkin(PackSkin({{"Options.dat", options1}, {"A.JPG", big}}), {}, "", skin, error)) << error;
    EXPECT_EQ(skin.pa.size(), 1u);

    // One that claims 6000 x 6000 pixels loads the skin without its picture.
    const std::string one = PackSkin({{"Options.dat", options1},
                                      {"A.JPG", hostile::TruncatedJpeg(6000, 6000, SIZE_MAX, false)}});
    ASSERT_TRUE(LoadPackedSkin(one, {}, "", skin, error)) << error;
    // Empty because this load replaced the skin that had the one pattern.
    EXPECT_TRUE(skin.pa.empty());
    EXPECT_GE(skin.GetSkinIndex("FORM"), 0);
}

// A picture that fails to decode is tried once, however many keys and
// kinds of value name it, and what its header claimed counts against the
// budget before it is decoded, so that many broken pictures refuse the skin
// without being decoded; one that claims more than a picture may hold is
// not decoded at all.
TEST(SkinOptions, BrokenPicturesAreTriedOnceAndCountAgainstTheBudget)
{
    struct Case {
        const char* what;
        int pictures;
        uint32_t w, h;
        int keysPerPicture;
        bool loads;
        int decodes;
    } cases[] = {
        {"small, named by every kind of value", 3, 8, 8, 3, true, 3},
        {"larger than one picture, one file", 1, 8192, 8192, 3, true, 0},
        // The first claims the whole budget; the second passes it.
        {"larger than one picture, many files", 500, 8192, 8192, 1, false, 0},
        // The fifth passes the budget before it is decoded.
        {"quarter of the budget each", 500, 4096, 4096, 1, false, 4},
    };
    // The last is not found: an own file's name compares as written.
    const char* const values[] = {"!P%.PNG!3!1!2", "!P%.PNG!1!0!0", "!P%.png!3!1!2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TPackEntry> entries;
        std::string options = std::string(Global);
        for (int i = 0; i < c.pictures; ++i) {
            const std::string n = std::to_string(i);
            options += "[S" + n + "]\r\n";
            for (int k = 0; k < c.keysPerPicture; ++k) {
                std::string v = values[k];
                v.replace(v.find('%'), 1, n);
                options += "K" + std::to_string(k) + "=" + v + "\r\n";
            }
            // Each entry's header claims w x h, but the data cannot decode.
            entries.push_back({"P" + n + ".PNG", hostile::BrokenPng(c.w, c.h)});
        }
        // Options.dat goes last here, so the pack's entry order does not matter.
        entries.push_back({"Options.dat", options});
        const std::string bytes = PackSkin(entries);
        // Runs the mask reader directly on the unpacked files to read the decode count and budget
        // flag, which LoadPackedSkin does not expose.
        TacSkinConvertor convertor;
        convertor.Unpack(bytes);
        TacSkinFiles files(&convertor, "");
        TacSkinContent skin;
        SkinReaders::LoadAllMasks(TacOptionsFile(convertor.Options), files, TacOptionsFile(), skin);
        // Every picture is broken, so no key yields a mask.
        EXPECT_TRUE(skin.ma.empty());
        // Small pictures decode once each despite several keys. 8192 x 8192 is never decoded. With
        // 4096 x 4096, four decode and the fifth's claim passes the budget first.
        EXPECT_EQ(files.Decodes(), c.decodes);
        EXPECT_EQ(files.OverBudget(), !c.loads);

        TSkinFolder good(std::string(Global) + "[OLD]\r\nCOLOR=5\r\n");
        TacSkinContent old = good.Load();
        std::string error;
        // The full load must agree with the budget flag: an over-budget skin is refused and OLD
        // stays, otherwise OLD is replaced.
        EXPECT_EQ(LoadPackedSkin(bytes, {}, "", old, error), c.loads) << error;
        EXPECT_EQ(old.GetSkinIndex("OLD"), c.loads ? -1 : 1);
    }
}
