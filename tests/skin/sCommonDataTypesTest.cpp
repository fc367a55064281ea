/*
 * Checks the skin helper functions on fixed inputs: membership in the control-type sets, the
 * default section chosen for a type, colour mixing and transparency blending, the fill flags
 * derived from a section's image and gradient settings, and the place BoundLabelPlace gives a
 * label around a control's rectangle.
 */
#include "skin/sCommonDataTypes.h"

#include <gtest/gtest.h>

TEST(SkinState, TypeSetsAndDefaultSections)
{
    EXPECT_TRUE(InFrameRedrawTypes(96));
    EXPECT_FALSE(InFrameRedrawTypes(51));
    EXPECT_TRUE(InNoHoverTypes(60));
    EXPECT_FALSE(InNoHoverTypes(96));
    EXPECT_TRUE(InNoGlowTypes(226));
    EXPECT_FALSE(InNoGlowTypes(300));
    // The sets are not taken modulo 256: 96 is in the set, but 256 + 96 is not.
    EXPECT_FALSE(InFrameRedrawTypes(256 + 96));
    EXPECT_EQ(DefaultSectionFor(96, "TsTreeView"), "EDIT");
    EXPECT_EQ(DefaultSectionFor(165, "x"), "TRACKBAR");
    EXPECT_EQ(DefaultSectionFor(94, "x"), "BUTTON");
    // Type 0 has no default section, so the class name passed in is returned unchanged.
    EXPECT_EQ(DefaultSectionFor(0, "TsPanel"), "TsPanel");
}

TEST(SkinState, ColourArithmetic)
{
    // MixColors rounds halves to the even neighbour and keeps A's top byte.
    EXPECT_EQ(MixColors(RGB(1, 0, 0), RGB(2, 0, 0), 0.5), RGB(2, 0, 0));
    // At weight 0.5, channels 3 and 2 give 2.5, which rounds to 2. Channels 1 and 2 give 1.5,
    // which also rounds to 2.
    EXPECT_EQ(MixColors(RGB(3, 0, 0), RGB(2, 0, 0), 0.5), RGB(2, 0, 0));
    EXPECT_EQ(MixColors(RGB(1, 2, 3), RGB(255, 255, 255), 0.4), RGB(153, 154, 154));
    EXPECT_EQ(MixColors(TColor(0x7F000000) | RGB(0, 0, 0), RGB(10, 10, 10), 1.0), TColor(0x7F000000));
    // Transparency 50 over black section, white parent: 50 * 255 / 256.
    EXPECT_EQ(BlendTransparentColor(RGB(0, 0, 0), RGB(255, 255, 255), 50), RGB(0x31, 0x31, 0x31));
    // Transparency 0 returns the section colour unchanged, whatever the parent colour.
    EXPECT_EQ(BlendTransparentColor(RGB(10, 20, 30), RGB(255, 255, 255), 0), RGB(10, 20, 30));
    TsGeneralData s;
    EXPECT_EQ(SectionFillFlags(s), 0u);
    s.ImagePercent = 10;
    s.GradientPercent = 5;
    s.GradientArray = {{0, 0, 100, 2}};
    // Image and gradient percentages give bits 2 and 4. Changing only the fourth field of the
    // single gradient step from 2 to 0 drops the lowest bit, giving 6.
    EXPECT_EQ(SectionFillFlags(s), 7u);
    s.GradientArray = {{0, 0, 100, 0}};
    EXPECT_EQ(SectionFillFlags(s), 6u);
}

TEST(SkinState, BoundLabelPlaces)
{
    const TRect f{100, 50, 200, 71}; // Width 100, Height 21
    const TLabelPlace left = BoundLabelPlace(sclLeft, f, 40, 13, 0);
    // For a 40x13 label beside a 100x21 frame, the expected place is Left 56 and Top 53.
    EXPECT_EQ(left.Left, 56);
    EXPECT_EQ(left.Top, 53);
    const TRect g{100, 50, 201, 71}; // Width 101
    // (101 - 40) / 2 is 30.5, and the expected Left of 130 takes 30.
    EXPECT_EQ(BoundLabelPlace(sclTopCenter, g, 40, 13, 0).Left, 130);
    // The last argument is a gap: the label goes 13 pixels of its height plus 2 more above the
    // frame top.
    EXPECT_EQ(BoundLabelPlace(sclTopLeft, f, 40, 13, 2).Top, 50 - 13 - 2);
    // The label is right-aligned: the frame's Right of 200 minus the width of 40 gives 160.
    EXPECT_EQ(BoundLabelPlace(sclTopRight, f, 40, 13, 0).Left, 160);
}
