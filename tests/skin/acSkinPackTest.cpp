/*
 * Checks that TacSkinConvertor::Unpack reads packed skin archives built with the test helpers
 * PackSkin, PackEntry and Header. Options.dat may sit anywhere in the archive and in any letter
 * case, and it fills Options. Every other entry becomes one item of Files, and Unpacked returns
 * its bytes. A broken archive must throw EacSkinPack, leave Options, Files and ImageCount empty
 * even if Options held text before, and leave the caller's bytes unchanged. Two further checks
 * cover positioning by the compressed bytes actually consumed and LoadSkinFile on a path that does
 * not exist.
 */
#include "skin/acSkinPack.h"

#include "SkinPacker.h"

#include <gtest/gtest.h>

namespace {

// The options text is compared byte for byte after unpacking, so the CRLF pairs must come back
// unchanged.
const std::string OptionsText = "[GLOBALINFO]\r\nVERSION=1\r\n";

// Builds the archive head: the signature followed by the entry count as a 32-bit value. The broken
// cases below build on it with a zero count, a negative count and a count larger than the entries
// that follow.
std::string Header(int32_t n)
{
    std::string out = "ASzf";
    PutInt32(out, n);
    return out;
}

} // namespace

TEST(PackedSkin, ReadsEntriesInAnyOrder)
{
    // Each case holds the same three entries in a different order, and one case spells the options
    // name in mixed case. The expectations inside the loop are therefore identical for both cases.
    struct Case {
        const char* what;
        std::vector<TPackEntry> entries;
    } cases[] = {
        {"options first", {{"Options.dat", OptionsText}, {"Master.bmp", "BM12"}, {"glyph.png", "PNG"}}},
        {"options last, mixed case", {{"Master.bmp", "BM12"}, {"glyph.png", "PNG"}, {"oPTIONS.DAT", OptionsText}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TacSkinConvertor conv;
        // The unpacker is fresh for each case, so no state carries over from the previous case.
        conv.Unpack(PackSkin(c.entries));
        EXPECT_EQ(conv.Options, OptionsText);
        // The options entry never enters Files: three entries minus Options.dat gives an
        // ImageCount of 2.
        ASSERT_EQ(conv.ImageCount, 2);
        ASSERT_EQ(conv.Files.size(), 2u);
        // Files keeps archive order once the options entry is removed, so Master.bmp is first in
        // both cases.
        EXPECT_EQ(conv.Files[0].FileName, "Master.bmp");
        EXPECT_TRUE(conv.Files[0].IsBitmap);
        EXPECT_EQ(conv.Unpacked(conv.Files[0]), "BM12");
        EXPECT_FALSE(conv.Files[1].IsBitmap);
        // FindFile returns a pointer into Files. The test expects a match for "GLYPH.PNG" and
        // nullptr for the name written exactly as packed, so callers must pass the case the lookup
        // expects.
        EXPECT_EQ(conv.FindFile("GLYPH.PNG"), &conv.Files[1]);
        EXPECT_EQ(conv.FindFile("glyph.png"), nullptr);
    }
    // An archive that holds only the options entry is valid and yields zero images.
    TacSkinConvertor only;
    only.Unpack(PackSkin({{"Options.dat", OptionsText}}));
    EXPECT_EQ(only.ImageCount, 0);
    EXPECT_TRUE(only.Files.empty());
}

// Every broken archive is refused, the convertor is left empty, and the
// caller's bytes are untouched.
TEST(PackedSkin, RefusesBrokenArchives)
{
    const TPackEntry options{"Options.dat", OptionsText};
    // A 300-byte image gives the compressed stream enough length to truncate it and to flip a byte
    // inside it.
    const TPackEntry image{"a.bmp", std::string(300, 'x')};
    std::string good = Header(2) + PackEntry(options) + PackEntry(image);
    // The name length is 2^30, but only 40 name bytes follow. Unpack must refuse the length
    // against the input size instead of reading past the end.
    std::string nameTooLong = Header(1);
    PutInt32(nameTooLong, 1 << 30);
    nameTooLong += std::string(40, 'n');
    std::string negativeName = Header(1);
    PutInt32(negativeName, -5);
    negativeName += std::string(40, 'n');
    // The name is "abc" and the stated size is 0x7FFFFFFF, followed by a valid deflate stream of
    // "x" and padding. Only the size cap can reject this case; the data itself would inflate.
    std::string hugeSize = Header(1);
    PutInt32(hugeSize, 3);
    hugeSize += "abc";
    PutInt32(hugeSize, 0x7FFFFFFF);
    hugeSize += Deflate("x") + std::string(20, 0);
    std::string corrupt = good;
    // XOR with 0x55 changes a byte 10 bytes before the end, inside the last entry, so its data no
    // longer inflates to the stated content.
    corrupt[corrupt.size() - 10] ^= 0x55;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message; // nullptr: any message
    } cases[] = {
        {"wrong signature", "ASzg" + good.substr(4), "Loaded data is not packed Brisvane file"},
        {"empty input", "", "Loaded data is not packed Brisvane file"},
        {"no options entry", Header(1) + PackEntry(image), nullptr},
        {"two options entries", Header(3) + PackEntry(options) + PackEntry(image) + PackEntry(options), nullptr},
        {"no entries", Header(0) + std::string(32, 0), nullptr},
        {"negative count", Header(-1) + PackEntry(options), nullptr},
        {"count beyond the bytes", Header(1000) + PackEntry(options), nullptr},
        {"truncated", good.substr(0, good.size() - 5), nullptr},
        {"corrupt data", corrupt, nullptr},
        {"stated size too small", Header(1) + PackEntry(options, int32_t(OptionsText.size()) - 1), nullptr},
        {"stated size too large", Header(1) + PackEntry(options, int32_t(OptionsText.size()) + 1), nullptr},
        {"name longer than the bytes", nameTooLong, nullptr},
        {"negative name length", negativeName, nullptr},
        {"size beyond the cap", hugeSize, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = c.bytes;
        TacSkinConvertor conv;
        // Options is preset so the test shows that a failed Unpack clears earlier state and does
        // not merely leave it untouched.
        conv.Options = "old";
        try {
            conv.Unpack(c.bytes);
            // ADD_FAILURE does not stop the loop, so the emptiness checks below still run for an
            // accepted archive.
            ADD_FAILURE() << "accepted";
        } catch (const EacSkinPack& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        EXPECT_TRUE(conv.Options.empty());
        EXPECT_TRUE(conv.Files.empty());
        EXPECT_EQ(conv.ImageCount, 0);
        EXPECT_EQ(c.bytes, before);
    }
}

// 5000 repeated 'a' bytes deflate to a few dozen bytes. If the second entry were located from the
// stated size, it would be missed.
TEST(PackedSkin, NextEntryFollowsTheConsumedStream)
{
    // Two entries whose data compress to very different lengths: a reader
    // that positions by anything but the bytes zlib used loses the second.
    std::string big(5000, 'a');
    TacSkinConvertor conv;
    // The options entry sits between the two images, and both images must still come back in
    // order.
    conv.Unpack(PackSkin({{"big.bmp", big}, {"Options.dat", OptionsText}, {"z.png", "zz"}}));
    ASSERT_EQ(conv.Files.size(), 2u);
    EXPECT_EQ(conv.Unpacked(conv.Files[0]), big);
    EXPECT_EQ(conv.Unpacked(conv.Files[1]), "zz");
}

TEST(PackedSkin, MissingFileIsNoArchive)
{
    TacSkinConvertor conv;
    // A missing file is reported by returning false, not by throwing.
    EXPECT_FALSE(LoadSkinFile("/nonexistent/folder/skin.asz", conv));
}
