/*
 * Tests the PNG reader by building PNG files in memory with the PngBuilder helpers, loading them
 * into a TPNGGraphic through a TByteStream and checking the result. Each decoded pixel, pixel
 * format, palette, transparency key, gamma result, background fill and error message is compared
 * with values worked out from the same sample generator that made the file. ExpectedColor turns
 * generated samples into 8-bit colours through To8 and kPalette, and PaletteChunk writes that same
 * kPalette into the file, so both sides agree. Other tests cover CRC, format registration,
 * ClearTransparentWhite, alpha-blended drawing, icon masks and when pixels are allocated.
 */
#include "skin/acPNG.h"

#include "PngBuilder.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace pngtest;

namespace {

// When TARKU_PNG_SEEDS names a folder, every picture a test decodes is
// written there as a seed for the fuzz target.
void SaveSeed(const std::string& bytes)
{
    // The variable is read on every call, so it can be set or cleared between tests; when it is
    // unset nothing is written.
    const char* dir = std::getenv("TARKU_PNG_SEEDS");
    if (!dir)
        return;
    // One counter for the whole process numbers the seeds seed0.png, seed1.png and so on, in the
    // order of the loads.
    static int n = 0;
    // The temporary stream is closed at the end of the statement; if the folder cannot be opened,
    // the stream fails and the write is dropped without an exception.
    std::ofstream(std::string(dir) + "/seed" + std::to_string(n++) + ".png", std::ios::binary) << bytes;
}

void Load(TPNGGraphic& g, const std::string& bytes)
{
    // The seed is written before decoding, so files that make the load throw are kept as seeds
    // too.
    SaveSeed(bytes);
    TByteStream stream(bytes);
    g.LoadFromStream(stream);
}

// The message of the exception that loading raises, "" when none.
std::string LoadError(const std::string& bytes)
{
    // A fresh graphic is used for each call, so nothing left by an earlier load can change the
    // outcome.
    TPNGGraphic g;
    try {
        Load(g, bytes);
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception are caught; an empty result therefore means
        // the load succeeded.
        return e.what();
    }
    return "";
}

// Gives a fixed sample for each pixel and channel. For example, x=2, y=1, s=0 gives v = 14 + 13 +
// 0 + 6 = 33, and at depth 4 that is 33 & 15 = 1.
uint16_t Pattern(uint32_t x, uint32_t y, int s, int depth)
{
    const uint32_t v = x * 7 + y * 13 + uint32_t(s) * 5 + x * y * 3;
    // At depth 16 the value is spread over the whole 16-bit range by the multiplier and then
    // wraps; smaller depths keep only the low depth bits, so palette indices stay within the PLTE.
    return depth == 16 ? uint16_t(v * 2731 + uint32_t(s) * 977) : uint16_t(v & ((1u << depth) - 1));
}

// Scales with truncating division, as the reader's results are expected to. Depth 2 value 1 gives
// 255/3 = 85, and 16-bit 0x8000 gives 8355840/65535 = 127.
int To8(uint32_t v, int depth) { return depth == 16 ? int(v * 255 / 65535) : int(v * 255 / ((1u << depth) - 1)); }

// Makes 256 entries whose channels are cast to uint8_t, so i*3 and i*7 wrap for larger indices;
// the fourth byte is 0.
const std::vector<TRGBQuad> kPalette = [] {
    std::vector<TRGBQuad> p(256);
    for (int i = 0; i < 256; ++i)
        p[size_t(i)] = TRGBQuad{uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7), 0};
    return p;
}();

// Writes each entry as three bytes, red, green, blue, in the order a PLTE needs; the entry count
// must not exceed 256.
std::string PaletteChunk(int entries)
{
    std::string data;
    for (int i = 0; i < entries; ++i)
        data += {char(kPalette[size_t(i)].rgbRed), char(kPalette[size_t(i)].rgbGreen),
                 char(kPalette[size_t(i)].rgbBlue)};
    return Chunk("PLTE", data);
}

// The colour (and alpha) a decoded pixel must have.
TColor ExpectedColor(const Image& img, uint32_t x, uint32_t y)
{
    // Alpha samples (sample 1 of type 4, sample 3 of type 6) are ignored here; the tests check
    // them separately.
    const int d = img.depth;
    switch (img.colorType) {
    // Grey and grey-with-alpha use sample 0 for all three channels.
    case 0:
    case 4: {
        int v = To8(img.at(x, y, 0), d);
        return RGB(v, v, v);
    }
    // The sample is a palette index, which matches the PLTE that PaletteChunk wrote for the file.
    case 3: {
        const TRGBQuad& q = kPalette[img.at(x, y, 0)];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    // Covers colour types 2 and 6, whose first three samples are red, green and blue.
    default: return RGB(To8(img.at(x, y, 0), d), To8(img.at(x, y, 1), d), To8(img.at(x, y, 2), d));
    }
}

// One valid PNG colour type and bit depth, with the pixel format the graphic must report after
// loading.
struct FormatCase {
    int colorType, depth;
    TPixelFormat format;
};

// Lists all 15 type and depth pairs that PNG allows. Depth 2 maps to pf4bit, 16-bit grey keeps 8
// bits, and grey with alpha maps to pf8bit.
const FormatCase kFormats[] = {
    {0, 1, pf1bit}, {0, 2, pf4bit}, {0, 4, pf4bit}, {0, 8, pf8bit}, {0, 16, pf8bit},
    {2, 8, pf24bit}, {2, 16, pf24bit},
    {3, 1, pf1bit}, {3, 2, pf4bit}, {3, 4, pf4bit}, {3, 8, pf8bit},
    {4, 8, pf8bit}, {4, 16, pf8bit},
    {6, 8, pf32bit}, {6, 16, pf32bit},
};

} // namespace

TEST(PNGReader, EveryColourTypeDepthInterlaceAndFilterDecodesToItsPixels)
{
    // 15 formats × 2 interlace modes × 6 filter values × 3 sizes gives 540 loads. The one-column
    // and one-row sizes leave some Adam7 passes empty.
    for (const FormatCase& fc : kFormats)
        for (int interlace = 0; interlace <= 1; ++interlace)
            for (int filter = 0; filter <= 5; ++filter)
                for (auto [w, h] : {std::pair<uint32_t, uint32_t>{13, 11}, {1, 9}, {9, 1}}) {
                    SCOPED_TRACE(testing::Message() << "type " << fc.colorType << " depth " << fc.depth << " interlace "
                                                    << interlace << " filter " << filter << " " << w << "x" << h);
                    Image img = MakeImage(w, h, fc.depth, fc.colorType, interlace, filter,
                                          [&](uint32_t x, uint32_t y, int s) { return Pattern(x, y, s, fc.depth); });
                    // A palette picture needs a PLTE before its data, with one entry for every
                    // index its depth can hold, such as 1 << 4 = 16.
                    const std::string before = fc.colorType == 3 ? PaletteChunk(1 << fc.depth) : "";
                    TPNGGraphic g;
                    // Small IDAT chunks make rows cross chunk boundaries.
                    ASSERT_NO_THROW(Load(g, File(img, before, "", 7)));
                    ASSERT_EQ(g.Width(), int(w));
                    ASSERT_EQ(g.Height(), int(h));
                    ASSERT_EQ(g.PixelFormat(), fc.format);
                    // None of these files has a tRNS chunk, so no key colour may be set.
                    EXPECT_FALSE(g.Transparent());
                    for (uint32_t y = 0; y < h; ++y)
                        for (uint32_t x = 0; x < w; ++x) {
                            // ASSERT stops at the first wrong pixel, so one broken case does not
                            // flood the output.
                            ASSERT_EQ(g.Pixel(int(x), int(y)), ExpectedColor(img, x, y)) << x << "," << y;
                            // Only RGBA keeps its alpha; grey with alpha drops it, as a later test
                            // shows.
                            if (fc.colorType == 6) {
                                ASSERT_EQ(g.Alpha(int(x), int(y)), To8(img.at(x, y, 3), fc.depth));
                            }
                        }
                }
}

TEST(PNGReader, GreyPicturesGetGreyPalettesOfTheTargetDepth)
{
    // 2-bit grey becomes 4-bit indices 0, 5, 10, 15 of a 16-level palette.
    Image img = MakeImage(4, 1, 2, 0, 0, 0, [](uint32_t x, uint32_t, int) { return uint16_t(x); });
    TPNGGraphic g;
    Load(g, File(img));
    ASSERT_EQ(g.PixelFormat(), pf4bit);
    ASSERT_EQ(g.Palette().size(), 16u);
    // Rows of a 4-bit bitmap hold two indices per byte, high nibble first: pixels 0 and 1 give
    // 0x05, and pixels 2 and 3 (indices 10 and 15) give 0xAF.
    const uint8_t* row = g.ScanLine(0);
    EXPECT_EQ(row[0], 0x05);
    EXPECT_EQ(row[1], 0xAF);
    // Entry 5 of a 16-level grey palette is 5 × 255 / 15 = 85.
    EXPECT_EQ(g.Palette()[5].rgbRed, 85);
    // A 16-bit picture keeps 8 bits per sample.
    Image wide = MakeImage(2, 1, 16, 2, 0, 0, [](uint32_t x, uint32_t, int s) { return uint16_t(x ? 0xFFFF : 0x8000 + s); });
    Load(g, File(wide));
    EXPECT_EQ(g.PixelFormat(), pf24bit);
    // Samples 0x8000, 0x8001 and 0x8002 each scale to 127 under truncating division.
    EXPECT_EQ(g.Pixel(0, 0), RGB(0x8000 * 255 / 65535, 0x8001 * 255 / 65535, 0x8002 * 255 / 65535));
    EXPECT_EQ(g.Pixel(1, 0), RGB(255, 255, 255));
}

TEST(PNGReader, GreyWithAlphaDropsTheAlphaAndReadsWholeRows)
{
    // Two samples per pixel: a row of 3 pixels holds 6 bytes, and the grey
    // values come from every other byte.
    Image img = MakeImage(3, 2, 8, 4, 0, 4, [](uint32_t x, uint32_t y, int s) {
        // Sample 1 is the alpha, set to 7 (nearly transparent), and the grey at (2, 1) is 40 × 2 +
        // 100 = 180.
        return uint16_t(s ? 7 : 40 * x + 100 * y);
    });
    TPNGGraphic g;
    Load(g, File(img));
    ASSERT_EQ(g.PixelFormat(), pf8bit);
    EXPECT_EQ(g.Pixel(2, 1), RGB(180, 180, 180));
    // The file's alpha of 7 is dropped, so the pixel reads as fully opaque.
    EXPECT_EQ(g.Alpha(2, 1), 255);
    // The properties still report the alpha channel and two samples per pixel.
    EXPECT_TRUE(g.ImageProperties().HasAlpha);
    EXPECT_EQ(g.ImageProperties().SamplesPerPixel, 2);
}

TEST(PNGReader, GammaIsAppliedOnceAndOnlyForThePictureThatAsksForIt)
{
    // A 2 × 1 picture in which every sample is 128.
    auto mid = [](int colorType) {
        return MakeImage(2, 1, 8, colorType, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(128); });
    };
    // Gamma 100000 stands for 1.0 and is corrected with exponent 1/2.2: (128/255)^(1/2.2) × 255 ≈
    // 186.
    const int bright = int(std::lround(std::pow(128 / 255.0, 1 / 2.2) * 255));
    struct Case {
        int colorType;
        uint32_t gamma;
        int expected;
    } cases[] = {{2, 100000, bright}, {0, 100000, bright}, {4, 100000, bright}, {6, 100000, bright},
                 {2, 45455, 128},     {0, 45455, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.colorType << " gamma " << c.gamma);
        TPNGGraphic g;
        // A small picture first leaves a 4-bit target behind in the converter.
        Load(g, File(MakeImage(4, 1, 2, 0, 0, 0, [](uint32_t x, uint32_t, int) { return uint16_t(x); })));
        Load(g, File(mid(c.colorType), Chunk("gAMA", Be32(c.gamma))));
        EXPECT_EQ(GetGValue(g.Pixel(1, 0)), c.expected);
        // Bit 2 of Options marks that a gAMA chunk was read, and FileGamma holds its value divided
        // by 100000.
        EXPECT_EQ(g.ImageProperties().Options & 2, 2u);
        EXPECT_NEAR(g.ImageProperties().FileGamma, c.gamma / 100000.0, 1e-9);
        // Reloading the same graphic without gAMA must leave samples uncorrected and clear the
        // flag.
        Load(g, File(mid(c.colorType)));
        EXPECT_EQ(GetGValue(g.Pixel(1, 0)), 128);
        EXPECT_EQ(g.ImageProperties().Options & 2, 0u);
    }
    // Palettes of grey and palette pictures pass through the table over
    // their whole 0..255 range.
    TPNGGraphic g;
    // The four grey levels 0, 85, 170 and 255 go through the gamma table: 255 stays 255 and 85 is
    // raised.
    Load(g, File(MakeImage(4, 1, 2, 0, 0, 0, [](uint32_t x, uint32_t, int) { return uint16_t(x); }),
                 Chunk("gAMA", Be32(100000))));
    EXPECT_EQ(g.Pixel(3, 0), RGB(255, 255, 255));
    // Level 1 of the 2-bit palette is 85 before correction.
    EXPECT_EQ(GetRValue(g.Pixel(1, 0)), int(std::lround(std::pow(85 / 255.0, 1 / 2.2) * 255)));
    // Palette entry 0 is 0x80 = 128 in every channel, so it must come out as the same corrected
    // value as the 8-bit samples.
    Load(g, File(MakeImage(2, 1, 8, 3, 0, 0, [](uint32_t x, uint32_t, int) { return uint16_t(x); }),
                 Chunk("gAMA", Be32(100000)) + Chunk("PLTE", std::string("\x80\x80\x80\xFF\xFF\xFF", 6))));
    EXPECT_EQ(g.Pixel(0, 0), RGB(bright, bright, bright));
    // A short gAMA chunk is ignored.
    Load(g, File(mid(2), Chunk("gAMA", std::string("\x00\x01", 2))));
    // The two-byte chunk is too short for a gamma value, so 128 passes unchanged.
    EXPECT_EQ(GetGValue(g.Pixel(0, 0)), 128);
}

TEST(PNGReader, BackgroundFillsRowsThatReceiveNoData)
{
    // The compressed data of a 4-row picture breaks off after two rows: no
    // error, and the rest shows the bKGD colour. Stored (level 0) blocks put
    // the break exactly between rows.
    auto truncated = [](const Image& img, const std::string& before) {
        const std::string raw = RawData(img);
        // A stored zlib stream has a 2-byte header and a 5-byte block header before the raw bytes.
        // Cutting after half the raw bytes ends exactly after two of the four equal rows; for 3 ×
        // 4 RGB that is 2 × 10 = 20 bytes.
        const std::string cut = Compress(raw, 0).substr(0, 2 + 5 + raw.size() / 2);
        return kSignature + Chunk("IHDR", IHDR(img.width, img.height, img.depth, img.colorType)) + before
               + IDATs(cut) + Chunk("IEND", "");
    };
    // Filter type 1 is used; every sample is 9.
    Image rgb = MakeImage(3, 4, 8, 2, 0, 1, [](uint32_t, uint32_t, int) { return uint16_t(9); });
    TPNGGraphic g;
    // Each bKGD channel is 16 bits. The expectation reads 0x110 as 0x10, its low byte, for an
    // 8-bit picture.
    ASSERT_NO_THROW(Load(g, truncated(rgb, Chunk("bKGD", Be16(0x110) + Be16(0x22) + Be16(0x33)))));
    EXPECT_EQ(g.Pixel(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(g.Pixel(2, 3), RGB(0x10, 0x22, 0x33));
    // Without bKGD the background is white; a short bKGD is ignored.
    Load(g, truncated(rgb, Chunk("bKGD", Be16(1))));
    EXPECT_EQ(g.Pixel(2, 3), RGB(255, 255, 255));
    Image rgb16 = MakeImage(3, 4, 16, 2, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(0); });
    // A 16-bit background scales like the samples: 0x8080 × 255 / 65535 is exactly 128.
    Load(g, truncated(rgb16, Chunk("bKGD", Be16(0xFFFF) + Be16(0x8080) + Be16(0))));
    EXPECT_EQ(g.Pixel(2, 3), RGB(255, 0x8080 * 255 / 65535, 0));
    // Grey and palette pictures take their background by index.
    Image grey = MakeImage(3, 4, 2, 0, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(0); });
    // In a 2-bit grey picture, bKGD 2 means level 2 of 3: 2 × 255 / 3 = 170.
    Load(g, truncated(grey, Chunk("bKGD", Be16(2))));
    EXPECT_EQ(g.Pixel(2, 3), RGB(170, 170, 170));
    Image pal = MakeImage(3, 4, 8, 3, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(1); });
    // A palette background is one byte, an index into the PLTE written just before it.
    Load(g, truncated(pal, PaletteChunk(4) + Chunk("bKGD", std::string(1, '\x03'))));
    // A 1 × 1 picture with sample 3 reuses ExpectedColor to look up kPalette[3].
    EXPECT_EQ(g.Pixel(2, 3), ExpectedColor(MakeImage(1, 1, 8, 3, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(3); }), 0, 0));
}

TEST(PNGReader, TransparencyBecomesTheBitmapsKeyColour)
{
    struct Case {
        const char* name;
        int colorType, depth;
        std::string trns;
        bool transparent;
        TColor key;
    } cases[] = {
        {"grey 8", 0, 8, Be16(0x40), true, RGB(0x40, 0x40, 0x40)},
        {"grey 8 beyond range", 0, 8, Be16(0x140), false, 0},
        {"grey 16", 0, 16, Be16(0xFFFF), true, RGB(255, 255, 255)},
        {"grey 2", 0, 2, Be16(2), true, RGB(170, 170, 170)},
        {"grey 1 beyond range", 0, 1, Be16(2), false, 0},
        {"grey short", 0, 8, std::string(1, '\x40'), false, 0},
        {"rgb 8", 2, 8, Be16(1) + Be16(2) + Be16(3), true, RGB(1, 2, 3)},
        {"rgb 16", 2, 16, Be16(0xFFFF) + Be16(0) + Be16(0xFFFF), true, RGB(255, 0, 255)},
        {"rgb short", 2, 8, Be16(1) + Be16(2), false, 0},
        {"palette", 3, 8, std::string("\x00\x80", 2), false, 0},
        {"grey alpha", 4, 8, Be16(1), false, 0},
        {"rgba", 6, 8, Be16(1) + Be16(2) + Be16(3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All samples are 0, so only the tRNS chunk differs between cases.
        Image img = MakeImage(2, 2, c.depth, c.colorType, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(0); });
        TPNGGraphic g;
        // A palette picture needs its PLTE written before the tRNS.
        Load(g, File(img, (c.colorType == 3 ? PaletteChunk(2) : "") + Chunk("tRNS", c.trns)));
        // A grey or RGB key outside the depth's range, a short tRNS, a palette picture and
        // pictures with alpha must all leave the bitmap without a key colour.
        EXPECT_EQ(g.Transparent(), c.transparent);
        if (c.transparent) {
            EXPECT_EQ(g.TransparentColor(), c.key);
        }
        // The tRNS must not change how the pixels decode, whether or not it was used.
        EXPECT_EQ(g.Pixel(0, 0), ExpectedColor(img, 0, 0));
    }
}

TEST(PNGReader, EveryErrorHasItsMessage)
{
    const Image rgb = MakeImage(2, 2, 8, 2, 0, 0, [](uint32_t x, uint32_t y, int s) { return uint16_t(x + y + s); });
    const std::string ihdr = Chunk("IHDR", IHDR(2, 2, 8, 2));
    const std::string data = IDATs(Compress(RawData(rgb)));
    const std::string iend = Chunk("IEND", "");
    const std::string invalid = "Cannot load image. Invalid or unexpected PNG image format.";
    const std::string crc = "Cannot load image. CRC error found in PNG file.";
    const std::string critical = "Cannot load PNG image. Unexpected but critical chunk detected.";
    const std::string colour = "Invalid color format in PNG file.";
    // Overwriting two bytes just past the 2-byte zlib header damages the deflate data, so inflate
    // fails.
    std::string garbage = Compress(RawData(rgb));
    garbage[3] = char(0xFF);
    garbage[4] = char(0xFF);
    // Pairs a chosen IHDR payload with valid image data and an IEND, so only the header is under
    // test.
    auto withHeader = [&](const std::string& header) { return kSignature + Chunk("IHDR", header) + data + iend; };
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"good", kSignature + ihdr + data + iend, ""},
        {"no signature", "\x89PNX\r\n\x1A\n" + ihdr + data + iend, invalid},
        {"empty stream", "", "Stream read error"},
        {"first chunk not IHDR", kSignature + Chunk("gAMA", Be32(1)) + ihdr + data + iend, invalid},
        {"width 0", withHeader(IHDR(0, 2, 8, 2)), invalid},
        {"height 0", withHeader(IHDR(2, 0, 8, 2)), invalid},
        {"width too large", withHeader(IHDR(0x7FFFFFFF, 1, 8, 2)), invalid},
        {"width above 2^31", withHeader(IHDR(0x80000001, 1, 8, 2)), invalid},
        {"area too large", withHeader(IHDR(60000, 60000, 8, 6)), invalid},
        {"short IHDR", kSignature + Chunk("IHDR", IHDR(2, 2, 8, 2).substr(0, 12)) + data + iend, invalid},
        {"interlace 2", withHeader(IHDR(2, 2, 8, 2, 2)), invalid},
        {"filter method 1", withHeader(IHDR(2, 2, 8, 2, 0, 0, 1)), invalid},
        {"compression 1", withHeader(IHDR(2, 2, 8, 2, 0, 1)),
         "Cannot load image. The compression scheme is not supported for PNG files."},
        {"colour type 5", withHeader(IHDR(2, 2, 8, 5)), colour},
        {"rgb depth 4", withHeader(IHDR(2, 2, 4, 2)), colour},
        {"grey depth 3", withHeader(IHDR(2, 2, 3, 0)), colour},
        {"palette depth 16", kSignature + Chunk("IHDR", IHDR(2, 2, 16, 3)) + PaletteChunk(2) + data + iend, colour},
        {"PLTE length 7", kSignature + ihdr + Chunk("PLTE", std::string(7, 'a')) + data + iend,
         "Cannot load image. Palette in PNG file is invalid."},
        {"unknown critical chunk", kSignature + ihdr + Chunk("ABCD", "x") + data + iend, critical},
        {"critical chunk after the data", kSignature + ihdr + data + Chunk("PLTE", "abc") + iend, critical},
        {"IDAT after the run", kSignature + ihdr + data + Chunk("tEXt", "a") + Chunk("IDAT", "") + iend, critical},
        {"IHDR CRC", kSignature + Chunk("IHDR", IHDR(2, 2, 8, 2), 1) + data + iend, crc},
        {"PLTE CRC", kSignature + ihdr + Chunk("PLTE", "abc", 1) + data + iend, crc},
        {"IDAT CRC", kSignature + ihdr + Chunk("IDAT", Compress(RawData(rgb)), 1) + iend, crc},
        {"gAMA CRC", kSignature + ihdr + Chunk("gAMA", Be32(45455), 1) + data + iend, crc},
        {"bKGD CRC", kSignature + ihdr + Chunk("bKGD", Be16(1) + Be16(1) + Be16(1), 1) + data + iend, crc},
        {"tRNS CRC", kSignature + ihdr + Chunk("tRNS", Be16(1) + Be16(1) + Be16(1), 1) + data + iend, crc},
        {"inflate error", kSignature + ihdr + Chunk("IDAT", garbage) + iend,
         "Cannot load image. Compression error found in PNG file."},
        {"stream ends inside the picture", kSignature + ihdr + Chunk("IDAT", Compress(RawData(rgb).substr(0, 5))) + iend,
         "Cannot load image. Extra compressed data found in PNG file."},
        {"bytes after the stream", kSignature + ihdr + Chunk("IDAT", Compress(RawData(rgb)) + "zz") + iend,
         "Cannot load image. Extra compressed data found in PNG file."},
        {"no IDAT", kSignature + ihdr + iend, invalid},
        {"palette picture without PLTE", kSignature + Chunk("IHDR", IHDR(2, 2, 8, 3)) + data + iend, invalid},
        {"palette picture with empty PLTE", kSignature + Chunk("IHDR", IHDR(2, 2, 8, 3)) + Chunk("PLTE", "") + data + iend,
         invalid},
        {"chunk length above 2^31", kSignature + ihdr + Be32(0x80000000) + "tEXt" + data + iend, invalid},
        {"chunk longer than the file", kSignature + ihdr + Be32(0x7FFFFFF0) + "gAMA" + data + iend,
         "Stream read error"},
        {"no IEND", kSignature + ihdr + data, "Stream read error"},
    };
    for (const Case& c : cases) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        if (c.message == crc)
            continue; // a fuzz build takes any CRC
#endif
        // An empty message means the load raised nothing; every other case must give exactly its
        // text.
        EXPECT_EQ(LoadError(c.file), c.message) << c.name;
    }
}

TEST(PNGReader, ChunkRulesOfTheReader)
{
    const Image rgb = MakeImage(3, 3, 8, 2, 0, 2, [](uint32_t x, uint32_t y, int s) { return uint16_t(x * y + s); });
    std::string lower = File(rgb);
    // Lower-case chunk types count as their upper-case names: the CRC
    // covers the type as written.
    const std::string compressed = Compress(RawData(rgb));
    lower = kSignature + Chunk("ihdr", IHDR(3, 3, 8, 2)) + Chunk("idat", compressed) + Chunk("iend", "");
    TPNGGraphic g;
    // The chunk names are lower-case, and their CRCs are computed over those lower-case names.
    ASSERT_NO_THROW(Load(g, lower));
    EXPECT_EQ(g.Pixel(2, 2), ExpectedColor(rgb, 2, 2));
    // A skipped ancillary chunk with a bad CRC, a PLTE in an RGB picture,
    // an empty IDAT at the end of the run and an unknown ancillary chunk
    // after it all load.
    const std::string file = kSignature + Chunk("IHDR", IHDR(3, 3, 8, 2)) + Chunk("tEXt", "k\0v", 5)
                             + Chunk("PLTE", "\1\2\3") + Chunk("IDAT", compressed) + Chunk("IDAT", "")
                             + Chunk("zzZz", "q") + Chunk("IEND", "");
    // The PLTE in an RGB picture is accepted, and the picture stays 24-bit.
    ASSERT_NO_THROW(Load(g, file));
    EXPECT_EQ(g.PixelFormat(), pf24bit);
    EXPECT_EQ(g.Pixel(1, 2), ExpectedColor(rgb, 1, 2));
    // A picture that starts inside a larger stream.
    std::string padded = "JUNK" + File(rgb);
    TByteStream stream(padded);
    // Skipping the four junk bytes means loading must start at the stream's current position, not
    // at its beginning.
    stream.SetPosition(4);
    ASSERT_NO_THROW(g.LoadFromStream(stream));
    EXPECT_EQ(g.Pixel(2, 1), ExpectedColor(rgb, 2, 1));
}

TEST(PNGReader, InterlacedPictureOneColumnWide)
{
    // Filter value 5; samples y × 30 go up to 210, which fits in 8 bits.
    Image img = MakeImage(1, 8, 8, 0, 1, 5, [](uint32_t, uint32_t y, int) { return uint16_t(y * 30); });
    TPNGGraphic g;
    Load(g, File(img));
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(g.Pixel(0, y), RGB(y * 30, y * 30, y * 30));
}

TEST(PNGReader, TransparencyKeyFollowsTheGammaOfThePixels)
{
    // Pixel 0 holds the key's samples, pixel 1 others; with gAMA the key
    // must still pick pixel 0 and only pixel 0.
    struct Case {
        const char* name;
        int colorType, depth;
        uint16_t keySample, otherSample;
        std::string trns;
    } cases[] = {
        {"rgb 8", 2, 8, 0x40, 0x60, Be16(0x40) + Be16(0x40) + Be16(0x40)},
        {"rgb 16", 2, 16, 0x4000, 0x6000, Be16(0x4000) + Be16(0x4000) + Be16(0x4000)},
        {"grey 8", 0, 8, 0x40, 0x60, Be16(0x40)},
        {"grey 2", 0, 2, 1, 2, Be16(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = MakeImage(2, 1, c.depth, c.colorType, 0, 0,
                              [&](uint32_t x, uint32_t, int) { return x == 0 ? c.keySample : c.otherSample; });
        TPNGGraphic g;
        Load(g, File(img, Chunk("gAMA", Be32(100000)) + Chunk("tRNS", c.trns)));
        ASSERT_TRUE(g.Transparent());
        // The key is compared with the decoded pixel, so it must be gamma-corrected exactly as the
        // pixel's samples are.
        EXPECT_EQ(g.TransparentColor(), g.Pixel(0, 0));
        // The other pixel's samples correct to a different colour, so the key picks out pixel 0
        // only.
        EXPECT_NE(g.TransparentColor(), g.Pixel(1, 0));
    }
}

TEST(PNGReader, ProgressPercentagesAreRounded)
{
    Image img = MakeImage(1, 3, 8, 2, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(1); });
    TPNGGraphic g;
    std::vector<int> percents;
    // Only psRunning reports are kept; each one carries the share of rows done.
    g.OnProgress = [&](TProgressStage stage, int percent, bool, const TRect&, const std::string&) {
        if (stage == psRunning)
            percents.push_back(percent);
    };
    Load(g, File(img));
    // One report comes before each of the 3 rows: 0, 33.3 and 66.7 round to 0, 33 and 67
    // (truncating would give 66).
    EXPECT_EQ(percents, (std::vector<int>{0, 33, 67}));
}

TEST(PNGReader, ProgressEventsAndPropertiesAreReported)
{
    Image img = MakeImage(4, 4, 8, 6, 0, 0, [](uint32_t, uint32_t, int) { return uint16_t(1); });
    TPNGGraphic g;
    std::vector<std::string> messages;
    std::vector<int> percents;
    int endings = 0;
    g.OnProgress = [&](TProgressStage stage, int percent, bool, const TRect&, const std::string& message) {
        if (stage == psStarting)
            messages.push_back(message);
        else if (stage == psRunning)
            percents.push_back(percent);
        else
            ++endings;
    };
    Load(g, File(img));
    // Two stages, each started with its message (spelled as the reader reports it) and each ended
    // once.
    EXPECT_EQ(messages, (std::vector<std::string>{"Preparing...", "Transfering..."}));
    // Four rows give 0, 25, 50 and 75; no report of 100 is made.
    EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_EQ(endings, 2);
    const TPNGImageProperties& p = g.ImageProperties();
    EXPECT_EQ(p.Width, 4u);
    EXPECT_EQ(p.BitsPerPixel, 32);
    EXPECT_TRUE(p.HasAlpha);
    EXPECT_EQ(p.Compression, 2);
    EXPECT_EQ(p.Options & 1, 1u);

    // Assign must copy the properties as well as the pixels.
    TPNGGraphic copy;
    copy.Assign(g);
    EXPECT_EQ(copy.ImageProperties().BitsPerPixel, 32);
    EXPECT_EQ(copy.Pixel(3, 3), g.Pixel(3, 3));
}

TEST(PNGReader, CRCMatchesTheStandard)
{
    std::string bytes;
    // 300 bytes from i × 37, wrapped to char.
    for (int i = 0; i < 300; ++i)
        bytes += char(i * 37);
    // Lengths on both sides of 8, plus empty input and the whole buffer.
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(300)}) {
        // zlib's crc32 from seed 0 is the reference.
        const uint32_t expected = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(n)));
        EXPECT_EQ(UpdateCRC(0, bytes.data(), n), expected) << n;
        // Continuing a CRC over a second part gives the CRC of the whole.
        EXPECT_EQ(UpdateCRC(UpdateCRC(0, bytes.data(), n / 2), bytes.data() + n / 2, n - n / 2), expected);
    }
    // Null data with a nonzero starting value is expected to give 0.
    EXPECT_EQ(UpdateCRC(0x1234, nullptr, 5), 0u);
}

TEST(PNGReader, RegistersForPngFilesOnceAndUnregisters)
{
    // Before initialisation, no handler exists for .png.
    EXPECT_EQ(CreateGraphicForFile("a.png"), nullptr);
    acPNGInitialization();
    // A second initialisation is counted, so the first finalisation still leaves PNG registered.
    acPNGInitialization();
    // The extension is matched without regard to case, inside a path with backslashes.
    auto graphic = CreateGraphicForFile("Calculators\\Pictures\\chip.PNG");
    EXPECT_NE(dynamic_cast<TPNGGraphic*>(graphic.get()), nullptr);
    EXPECT_EQ(CreateGraphicForFile("chip.bmp"), nullptr);
    // A name that is only "png", with no dot, does not match.
    EXPECT_EQ(CreateGraphicForFile("png"), nullptr);
    acPNGFinalization();
    EXPECT_NE(CreateGraphicForFile("a.png"), nullptr);
    acPNGFinalization();
    EXPECT_EQ(CreateGraphicForFile("a.png"), nullptr);
}

TEST(PNGReader, ClearTransparentWhiteTouchesOnlyInvisibleWhite)
{
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(2, 1);
    uint8_t* p = b.ScanLine(0);
    // Two 32-bit white pixels whose fourth bytes, the alpha, are 0 and 1.
    const uint8_t pixels[8] = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x01};
    std::copy(pixels, pixels + 8, p);
    // Only the pixel with alpha exactly 0 is cleared to all zeros; alpha 1 keeps its white.
    ClearTransparentWhite(b);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 1}));
    TBitmap rgb;
    rgb.SetPixelFormat(pf24bit);
    rgb.SetSize(1, 1);
    // A 24-bit bitmap has no alpha, so its white is left untouched.
    rgb.SetPixel(0, 0, clWhite);
    ClearTransparentWhite(rgb);
    EXPECT_EQ(rgb.Pixel(0, 0), clWhite);
}

TEST(PNGReader, DrawBlendsThroughAlphaAndStretches)
{
    // Column 0 has alpha 0 and column 1 has alpha 255; red is 200 and the other colours are 0.
    Image img = MakeImage(2, 2, 8, 6, 0, 0, [](uint32_t x, uint32_t, int s) {
        return uint16_t(s == 3 ? (x ? 255 : 0) : s == 0 ? 200 : 0);
    });
    TPNGGraphic g;
    Load(g, File(img));
    TBitmap canvas;
    canvas.SetPixelFormat(pf24bit);
    canvas.SetSize(6, 2);
    // The canvas starts as blue 100, so each blend shows how much of it remains.
    canvas.FillRect(TRect{0, 0, 6, 2}, RGB(0, 0, 100));
    g.Draw(canvas, TRect{0, 0, 2, 2});
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 100)); // alpha 0 leaves the canvas
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(200, 0, 0)); // alpha 255 covers it
    // Shrunk to one pixel: half covered.
    g.Draw(canvas, TRect{2, 0, 3, 1});
    // Shrinking both columns into one pixel weights the source by 127 and the canvas by 128: 200 ×
    // 127 / 255 = 99 red and 100 × 128 / 255 = 50 blue.
    EXPECT_EQ(canvas.Pixel(2, 0), RGB(200 * 127 / 255, 0, 100 * 128 / 255));
    // Enlarged: each source pixel covers two columns.
    g.Draw(canvas, TRect{2, 0, 6, 2});
    EXPECT_EQ(canvas.Pixel(3, 1), RGB(0, 0, 100));
    EXPECT_EQ(canvas.Pixel(4, 1), RGB(200, 0, 0));
}

TEST(PNGReader, IconMaskFromAlphaOrFromTheTopLeftColour)
{
    // An RGB picture: the pixels of the top-left colour become transparent.
    Image rgb = MakeImage(3, 1, 8, 2, 0, 0, [](uint32_t x, uint32_t, int) { return uint16_t(x == 1 ? 20 : 10); });
    TPNGGraphic g;
    Load(g, File(rgb));
    TIconBitmaps icon = g.CreateIconFromImage(false);
    EXPECT_EQ(icon.Image.PixelFormat(), pf32bit);
    EXPECT_EQ(icon.Image.Pixel(1, 0), RGB(20, 20, 20));
    ASSERT_EQ(icon.Mask.PixelFormat(), pf1bit);
    // White in the mask marks the pixels whose colour equals the top-left colour; pixel 1 (20)
    // stays black.
    EXPECT_EQ(icon.Mask.Pixel(0, 0), clWhite);
    EXPECT_EQ(icon.Mask.Pixel(1, 0), clBlack);
    EXPECT_EQ(icon.Mask.Pixel(2, 0), clWhite);
    // An RGBA picture keeps its alpha and an opaque mask, unless the key
    // colour is forced; the key then compares alpha too.
    Image rgba = MakeImage(3, 1, 8, 6, 0, 0, [](uint32_t x, uint32_t, int s) {
        return uint16_t(s == 3 ? (x == 2 ? 200 : 100) : 10);
    });
    Load(g, File(rgba));
    icon = g.CreateIconFromImage(false);
    EXPECT_EQ(icon.Image.Alpha(2, 0), 200);
    EXPECT_EQ(icon.Mask.Pixel(0, 0), clBlack);
    // Forcing the key makes the top-left colour with alpha 100 the key. Pixel 1 matches it, while
    // pixel 2 differs only in alpha (200) and stays black.
    icon = g.CreateIconFromImage(true);
    EXPECT_EQ(icon.Mask.Pixel(0, 0), clWhite);
    EXPECT_EQ(icon.Mask.Pixel(1, 0), clWhite);
    EXPECT_EQ(icon.Mask.Pixel(2, 0), clBlack);
}

// A picture's pixels are allocated once the data of its first row is there:
// one that breaks before costs no picture-sized allocation, while one whose
// data ends before any row still loads as a picture of its background.
TEST(PNGReader, PixelsAreAllocatedOnlyWhenTheFirstRowDecodes)
{
    // A 4096 × 4096 RGBA picture, which would need 64 MB of pixels.
    const std::string ihdr = Chunk("IHDR", IHDR(4096, 4096, 8, 6));
    // The data stops after a zlib header and four bytes that cannot be inflated, before any row is
    // complete.
    const std::string broken = Chunk("IDAT", std::string("\x78\x9C\xFF\xFF\xFF\xFF", 6));
    TPNGGraphic g;
    // The load must fail with EInvalidGraphic.
    EXPECT_THROW(Load(g, kSignature + ihdr + broken + Chunk("IEND", "")), EInvalidGraphic);
    // The graphic must stay empty with width 0, so no picture-sized bitmap was kept.
    EXPECT_TRUE(g.Empty());
    EXPECT_EQ(g.Width(), 0);

    // An empty IDAT gives no rows, yet the picture loads at its stated size.
    Load(g, kSignature + Chunk("IHDR", IHDR(3, 2, 8, 2)) + Chunk("bKGD", Be16(1) + Be16(2) + Be16(3))
                + Chunk("IDAT", "") + Chunk("IEND", ""));
    EXPECT_EQ(g.Width(), 3);
    EXPECT_EQ(g.Height(), 2);
    // Every pixel is the bKGD colour 1, 2, 3.
    EXPECT_EQ(g.Pixel(2, 1), RGB(1, 2, 3));
}
