#pragma once
// Skins built to stall a loader, for the tests and the benchmark: small
// pictures that claim a large size, names of pictures that are not there,
// options texts of any size. Each is a set of files (the options text among
// them), loaded as a folder or packed.
#include "PngBuilder.h"
#include "SkinGenerator.h"
#include "SkinPacker.h"
#include "platform/BmpFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hostile {

// A 256 x 256 picture of noise, which no encoder squeezes into a few bytes.
inline TBitmap Noise()
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(256, 256);
    uint32_t seed = 12345;
    for (int y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.ScanLine(y);
        for (size_t i = 0; i < b.BytesPerScanline(); ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = uint8_t(seed >> 16);
        }
    }
    return b;
}

// A JPEG whose frame header claims w x h, cut after `size` bytes: its coded
// data ends within the first rows.
inline std::string TruncatedJpeg(int w, int h, size_t size, bool progressive)
{
    std::string jpeg = SaveJpegToString(Noise(), progressive);
    // Walk the marker segments up to the frame header.
    for (size_t at = 2; at + 9 <= jpeg.size();) {
        const uint8_t marker = uint8_t(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg[at + 5] = char(h >> 8), jpeg[at + 6] = char(h);
            jpeg[at + 7] = char(w >> 8), jpeg[at + 8] = char(w);
            break;
        }
        at += 2 + (size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]));
    }
    jpeg.resize(std::min(size, jpeg.size()));
    return jpeg;
}

// A PNG that claims w x h and breaks in its first row.
inline std::string BrokenPng(uint32_t w, uint32_t h)
{
    return pngtest::kSignature + pngtest::Chunk("IHDR", pngtest::IHDR(w, h, 8, 6))
           + pngtest::Chunk("IDAT", std::string("\x78\x9C\xFF\xFF\xFF\xFF", 6)) + pngtest::Chunk("IEND", "");
}

const char* const kGlobal = "[GLOBALINFO]\r\nVERSION=7\r\n";

inline std::string SectionName(int i)
{
    return "SECTION" + std::to_string(i);
}

// `count` copies of one picture, each file named by one key: PNG files (or
// files of the extension given) as own glyphs, JPEG files as patterns.
inline std::vector<TPackEntry> Pictures(int count, const std::string& picture, bool jpeg,
                                        const char* extension = ".PNG")
{
    std::vector<TPackEntry> files{{"Options.dat", kGlobal}};
    for (int i = 0; i < count; ++i) {
        const std::string name = "P" + std::to_string(i) + (jpeg ? ".JPG" : extension);
        files[0].data += "[" + SectionName(i) + "]\r\n" + (jpeg ? "PATTERN=" + name : "GLYPH=!" + name + "!3!1!2")
                         + "\r\n";
        files.push_back({name, picture});
    }
    return files;
}

// `names` pictures that are not there, each named by `keys` keys (100 keys
// to a section), beside `present` small files that nobody names.
inline std::vector<TPackEntry> MissingNames(int names, int keys, int present)
{
    std::string options = kGlobal;
    int key = 0;
    for (int n = 0; n < names; ++n)
        for (int k = 0; k < keys; ++k, ++key) {
            if (key % 100 == 0)
                options += "[" + SectionName(key / 100) + "]\r\n";
            options += "K" + std::to_string(key % 100) + "=!MISSING" + std::to_string(n) + ".PNG!3!1!2\r\n";
        }
    std::vector<TPackEntry> files{{"Options.dat", options}};
    for (int i = 0; i < present; ++i)
        files.push_back({"FILE" + std::to_string(i) + ".PNG", "not read"});
    return files;
}

// An options text of `size` bytes: numbered sections of one colour each.
inline std::vector<TPackEntry> LargeOptions(size_t size)
{
    std::string options = kGlobal;
    options.reserve(size + 64);
    for (int i = 0; options.size() < size; ++i)
        options += "[" + SectionName(i) + "]\r\nCOLOR=" + std::to_string(i) + "\r\n";
    options.resize(size);
    return {{"Options.dat", options}};
}

// The shortest section names: "0" .. "z", then "00" ...; distinct without
// regard to case, and none begins with "_".
inline std::string ShortName(int i)
{
    const char* const digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name;
    for (int n = i, width = 1, span = 36;; n -= span, ++width, span *= 36)
        if (n < span) {
            for (int k = 0; k < width; ++k, n /= 36)
                name.insert(name.begin(), digits[n % 36]);
            return name;
        }
}

// A gradient text of at least `size` bytes: steps of 1% from red to green.
inline std::string GradientText(size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "255;65280;1;0;0;";
    return text;
}

// One section whose gradient text is `size` bytes long.
inline std::vector<TPackEntry> LongGradient(size_t size)
{
    return {{"Options.dat", std::string(kGlobal) + "[G]\r\nGRADIENTDATA=" + GradientText(size) + "\r\n"}};
}

// A section with gradients of `size` bytes that `children` sections name as
// their parent class.
inline std::vector<TPackEntry> InheritedGradient(size_t size, int children)
{
    const std::string gradient = GradientText(size);
    std::string options =
        std::string(kGlobal) + "[_G]\r\nGRADIENTDATA=" + gradient + "\r\nHOTGRADIENTDATA=" + gradient + "\r\n";
    for (int i = 0; i < children; ++i)
        options += "[" + ShortName(i) + "]\nPARENTCLASS=_G\n";
    return {{"Options.dat", options}};
}

// `sections` sections whose parent is the last of a chain of `depth`
// sections, each naming the next as its parent; they sit depth + 1 deep.
inline std::vector<TPackEntry> DeepChains(int depth, int sections)
{
    std::string options = kGlobal;
    for (int i = 0; i < depth; ++i)
        options += "[_C" + std::to_string(i) + "]\nCOLOR=" + std::to_string(i) + "\n" +
                   (i > 0 ? "PARENTCLASS=_C" + std::to_string(i - 1) + "\n" : "");
    for (int i = 0; i < sections; ++i)
        options += "[" + ShortName(i) + "]\nPARENTCLASS=_C" + std::to_string(depth - 1) + "\n";
    return {{"Options.dat", options}};
}

// `count` empty sections.
inline std::vector<TPackEntry> TinySections(int count)
{
    std::string options = kGlobal;
    for (int i = 0; i < count; ++i)
        options += "[" + ShortName(i) + "]\n";
    return {{"Options.dat", options}};
}

// A PNG of w x h 32-bit pixels, all zero: a picture of w x h x 4 bytes in
// a file of a few dozen kB.
inline std::string BlankPng(uint32_t w, uint32_t h)
{
    z_stream z{};
    deflateInit(&z, 9);
    const std::string row(size_t(w) * 4 + 1, '\0');
    std::string out;
    char chunk[1 << 16];
    for (uint32_t y = 0; y <= h; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = y < h ? uInt(row.size()) : 0;
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            out.append(chunk, sizeof chunk - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return pngtest::kSignature + pngtest::Chunk("IHDR", pngtest::IHDR(w, h, 8, 6)) + pngtest::IDATs(out) +
           pngtest::Chunk("IEND", "");
}

// A 24-bit BMP of w x h black pixels.
inline std::string BlankBmp(int w, int h)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    return SaveBmpToString(b);
}

// A JPEG of w x h grey pixels.
inline std::string BlankJpeg(int w, int h, bool progressive)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    b.FillRect({0, 0, w, h}, RGB(128, 128, 128));
    return SaveJpegToString(b, progressive);
}

// `count` entries of `size` bytes that no key names, beside the options.
inline std::vector<TPackEntry> UnnamedEntries(int count, size_t size)
{
    std::vector<TPackEntry> files{{"Options.dat", std::string(kGlobal) + "[FORM]\r\nCOLOR=1\r\n"}};
    for (int i = 0; i < count; ++i)
        files.push_back({"E" + std::to_string(i) + ".BMP", std::string(size, '\0')});
    return files;
}

// Writes the files into a folder (native path), creating it.
inline void WriteFolder(const std::string& folder, const std::vector<TPackEntry>& files)
{
    std::filesystem::create_directories(folder);
    for (const TPackEntry& f : files)
        std::ofstream(folder + "/" + f.name, std::ios::binary).write(f.data.data(), std::streamsize(f.data.size()));
}

} // namespace hostile
