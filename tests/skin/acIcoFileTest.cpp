/*
 * Builds icon files in memory with the icotest and pngtest helpers, loads them through
 * LoadIconFromStream at a requested size, and checks the picture and mask that come back. The
 * cases cover alpha taken from the AND mask, a picture's own alpha, which picture of several is
 * chosen, PNG pictures, the size bound on skin pictures, and damaged files. Damaged files must
 * raise one of three reader exceptions. Under random damage, a file that still loads must give a
 * picture and a mask of the same size.
 */
#include "skin/acIcoFile.h"

#include "HostileSkins.h"
#include "IcoBuilder.h"
#include "PngBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using icotest::Dib;
using icotest::File;

// Wraps the file's bytes in a stream and asks for a width x height picture, 16 x 16 unless the
// caller names another size.
TIconBitmaps Load(const std::string& file, int width = 16, int height = 16)
{
    TByteStream stream(file);
    return LoadIconFromStream(stream, width, height);
}

// Passed where Dib wants its see-through predicate, so that no pixel is marked clear in the mask.
bool NoPixelClear(int, int) { return false; }

// 4 x 3 with a see-through left column; colour values tell the pixel.
icotest::Picture Masked(int bits, bool withMask = true)
{
    // Pictures of more than 8 bits carry no palette, and their colour 0x102030 + x gives away the
    // column. Palettised ones use indices 1 and 2 only, so (x + y) % 2 + 1 never reaches past the
    // three entries.
    const std::vector<uint32_t> palette = bits > 8 ? std::vector<uint32_t>{}
                                                   : std::vector<uint32_t>{0x000000, 0x0000FF, 0x00FF00};
    return Dib(
        4, 3, bits, [bits](int x, int y) -> uint32_t { return bits > 8 ? 0x102030u + uint32_t(x) : uint32_t((x + y) % 2 + 1); },
        [](int x, int) { return x == 0; }, palette, withMask);
}

TEST(acIcoFile, PicturesWithoutAlphaTakeItFromTheirMask)
{
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::vector<uint32_t> palette1 = {0x000000, 0xFF0000};
        // A 1-bit picture can index only two palette entries, so it gets its own two-colour
        // picture instead of Masked's indices 1 and 2.
        const icotest::Picture p = bits == 1 ? Dib(4, 3, 1, [](int x, int) { return uint32_t(x % 2); },
                                                   [](int x, int) { return x == 0; }, palette1)
                                             : Masked(bits);
        const TIconBitmaps icon = Load(File({p}));
        ASSERT_EQ(icon.Image.PixelFormat(), pf32bit);
        ASSERT_EQ(icon.Image.Width(), 4);
        ASSERT_EQ(icon.Image.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Mask index 1 marks a see-through pixel. It must agree with alpha 0 in the left
                // column and 255 everywhere else.
                EXPECT_EQ(icon.Image.Alpha(x, y), x == 0 ? 0 : 255) << x << "," << y;
                EXPECT_EQ(icon.Mask.Index(x, y), x == 0 ? 1 : 0) << x << "," << y;
            }
        // Rows come out top first, whatever order the file keeps them in.
        if (bits >= 24)
            EXPECT_EQ(icon.Image.Pixel(2, 0), RGB(0x10, 0x20, 0x32));
        else if (bits == 1)
            EXPECT_EQ(icon.Image.Pixel(1, 2), RGB(0xFF, 0, 0));
        else
            EXPECT_EQ(icon.Image.Pixel(1, 0), RGB(0, 0xFF, 0)); // (1 + 0) % 2 + 1 = 2
    }
}

TEST(acIcoFile, OwnAlphaIsKept)
{
    // The alpha goes in the top byte. At (3, 1) it is 3 * 60 + 1 = 181, the value the file without
    // mask rows checks below.
    const auto alpha = [](int x, int y) { return uint32_t(x * 60 + y) << 24 | 0x4080C0u; };
    const TIconBitmaps icon = Load(File({Dib(4, 2, 32, alpha, NoPixelClear)}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(icon.Image.Alpha(x, y), x * 60 + y);
    // Without the mask rows a picture with alpha still reads.
    const TIconBitmaps bare = Load(File({Dib(4, 2, 32, alpha, NoPixelClear, {}, false)}));
    EXPECT_EQ(bare.Image.Alpha(3, 1), 181);
    // With no mask rows in the file, the mask comes from alpha: (0, 0) has 0 * 60 + 0 = 0.
    EXPECT_EQ(bare.Mask.Index(0, 0), 1); // alpha 0 is see-through
}

TEST(acIcoFile, NearestSizeWinsThenMostColours)
{
    const auto red = [](int, int) { return 0xFFFF0000u; };
    const auto blue = [](int, int) { return 0xFF0000FFu; };
    const auto green = [](int, int) { return 0x00FF00u; };
    // Wanting 16 gives the blue 32-bit 16 x 16 over the green 24-bit one. Wanting 20 picks 16,
    // which is 4 off, over 32, which is 12 off. Wanting 64 picks 48.
    const std::string file = File({Dib(16, 16, 24, green, NoPixelClear), Dib(32, 32, 32, red, NoPixelClear),
                                   Dib(16, 16, 32, blue, NoPixelClear), Dib(48, 48, 32, red, NoPixelClear)});
    const struct {
        int want, width;
        TColor colour;
    } cases[] = {{16, 16, RGB(0, 0, 0xFF)}, {32, 32, RGB(0xFF, 0, 0)}, {20, 16, RGB(0, 0, 0xFF)}, {64, 48, RGB(0xFF, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        const TIconBitmaps icon = Load(file, c.want, c.want);
        EXPECT_EQ(icon.Image.Width(), c.width);
        EXPECT_EQ(icon.Image.Pixel(0, 0), c.colour);
    }
}

TEST(acIcoFile, PngPicturesAreDecoded)
{
    // Sample 3 is alpha at x * 100, so pixel (2, 1) has alpha 200.
    const std::string png = pngtest::File(pngtest::MakeImage(
        3, 2, 8, 6, 0, 0, [](uint32_t x, uint32_t, int s) -> uint16_t { return s == 3 ? uint16_t(x * 100) : 200; }));
    const TIconBitmaps icon = Load(File({icotest::Picture{3, 2, 32, png}}));
    EXPECT_EQ(icon.Image.Width(), 3);
    EXPECT_EQ(icon.Image.Alpha(2, 1), 200);
}

// An icon is bounded as a skin picture is, by the size its header claims:
// one past the bound is refused before anything is decoded, one at the
// bound is decoded.
TEST(acIcoFile, PicturesPastTheSkinPictureBoundAreRefused)
{
    // Only a 40-byte header with doubled height, one plane and 32 bits, with no pixel data. A
    // refusal can therefore come only from the claimed size.
    auto dib = [](int w, int h) {
        return icotest::Picture{0, 0, 32,
                                icotest::Le32(40) + icotest::Le32(uint32_t(w)) + icotest::Le32(uint32_t(2 * h)) +
                                    icotest::Le16(1) + icotest::Le16(32) + std::string(24, '\0')};
    };
    const struct {
        const char* what;
        icotest::Picture picture;
    } refused[] = {
        {"PNG of 8192 x 8192", {0, 0, 32, hostile::BrokenPng(8192, 8192)}},
        {"PNG of 4097 x 4096", {0, 0, 32, hostile::BrokenPng(4097, 4096)}},
        {"bitmap of 8192 x 8192", dib(8192, 8192)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            Load(File({c.picture}));
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Icon image is too large");
        }
    }
    // At the bound the picture goes to the decoder, which finds its data
    // broken.
    try {
        Load(File({{0, 0, 32, hostile::BrokenPng(4096, 4096)}}));
        ADD_FAILURE() << "a broken picture was read";
    } catch (const std::exception& e) {
        // Any error but the bound's own message shows that the picture passed the bound check.
        EXPECT_STRNE(e.what(), "Icon image is too large");
    }
}

std::string WithByte(std::string s, size_t at, char value)
{
    s[at] = value;
    return s;
}

// Every damaged file raises one of the readers' errors; none is read out
// of bounds (the sanitizers watch every case).
void ExpectRefused(const std::string& file)
{
    try {
        Load(file);
        ADD_FAILURE() << "a damaged icon was read";
    } catch (const EInvalidGraphic&) {
    } catch (const EReadError&) {
    } catch (const EGraphicCompression&) {
    }
}

TEST(acIcoFile, DamagedFilesAreRefused)
{
    const std::string good = File({Masked(8)});
    // The file header takes 6 bytes and the one directory entry 16. Entry bytes 8 to 11 hold the
    // picture's size and 12 to 15 its offset. Writing 0x40 at byte 5 claims 0x4000 = 16384
    // pictures, 262144 bytes of directory.
    const size_t dib = 6 + 16; // where the picture starts
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"reserved word set", WithByte(good, 0, 1)},
        {"a cursor file", WithByte(good, 2, 2)},
        {"no pictures", WithByte(good, 4, 0)},
        {"more pictures than bytes", WithByte(good, 5, 0x40)},
        {"picture size past the end", WithByte(good, 6 + 11, 0x10)},
        {"picture offset past the end", WithByte(good, 6 + 15, 0x10)},
        {"picture size zero", WithByte(WithByte(good, 6 + 8, 0), 6 + 9, 0)},
        {"header size too small", WithByte(good, dib, 12)},
        {"header size past the picture", WithByte(good, dib + 1, 0x10)},
        {"odd doubled height", WithByte(good, dib + 8, 5)},
        {"zero width", WithByte(good, dib + 4, 0)},
        {"negative height", WithByte(good, dib + 11, char(0x80))},
        {"16 bits", WithByte(good, dib + 14, 16)},
        {"palette larger than the depth allows", WithByte(good, dib + 33, 1)},
        {"mask rows missing", File({Masked(8, false)})},
        {"mask rows missing from a 24-bit picture", File({Masked(24, false)})},
        {"damaged PNG", File({icotest::Picture{2, 2, 32, std::string("\x89PNG\r\n\x1A\n", 8) + "garbage"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.file);
    }
    // Every cut of the good file, down to no bytes, must be refused.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRefused(good.substr(0, length));
    }
}

TEST(acIcoFile, RandomDamageNeverReadsOutOfBounds)
{
    const std::string seeds[] = {File({Masked(4), Masked(24)}), File({Masked(32)}),
                                 File({Dib(3, 5, 1, [](int x, int) { return uint32_t(x & 1); }, NoPixelClear,
                                           {0, 0xFFFFFF})})};
    // A fixed seed replays the same damage on every run.
    std::mt19937 random(21);
    for (const std::string& seed : seeds)
        for (int round = 0; round < 400; ++round) {
            std::string file = seed;
            // From one to four bytes of each copy are overwritten with random values.
            const int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; ++i)
                file[random() % file.size()] = char(random());
            try {
                const TIconBitmaps icon = Load(file);
                // A file that still loads must give a mask of the picture's size. Any
                // std::exception counts as a refusal.
                EXPECT_EQ(icon.Image.Width(), icon.Mask.Width());
                EXPECT_EQ(icon.Image.Height(), icon.Mask.Height());
            } catch (const std::exception&) {
            }
        }
}

} // namespace
