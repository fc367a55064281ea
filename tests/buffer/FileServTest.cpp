// Loading and saving a device buffer: formats by extension, EditorMode
// sizing, marker side files, and failures that leave the buffer untouched.
#include "buffer/FileServ.h"
#include "RefusedPlaces.h"
#include "buffer/FileServFiles.h"

#include "DumpSaves.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

void Fill(TDumpBuffer& b, int64_t size, uint8_t seed)
{
    b.SetSize(size);
    for (int64_t i = 0; i < size; ++i) {
        b.Data[size_t(i)] = uint8_t(i * 13 + seed);
        b.Markers[size_t(i)] = uint8_t((i + seed) % 8);
    }
}

std::vector<uint8_t> DataOf(const TDumpBuffer& b)
{
    return std::vector<uint8_t>(b.Data.begin(), b.Data.begin() + b.GetSize());
}

std::vector<uint8_t> MarkersOf(const TDumpBuffer& b)
{
    return std::vector<uint8_t>(b.Markers.begin(), b.Markers.begin() + b.GetSize());
}

TEST(DumpFiles, FormatFollowsTheUpperCasedExtension)
{
    EXPECT_EQ(DumpFormatOf("a.hex"), TDumpFormat::Hex);
    EXPECT_EQ(DumpFormatOf("C:\\x\\A.HeX"), TDumpFormat::Hex);
    EXPECT_EQ(DumpFormatOf("a.s19"), TDumpFormat::S19);
    EXPECT_EQ(DumpFormatOf("a.EEF"), TDumpFormat::Eef);
    EXPECT_EQ(DumpFormatOf("a.bin"), TDumpFormat::Raw);
    EXPECT_EQ(DumpFormatOf("hex"), TDumpFormat::Raw);
}

TEST(DumpFiles, SaveAndLoadEveryFormatWithMarkers)
{
    TempDir dir;
    for (const char* name : {"d.bin", "d.hex", "d.s19", "d.eef"}) {
        TDumpBuffer saved;
        Fill(saved, 300, 7);
        saved.UseMarkersFile = true;
        std::string error;
        ASSERT_TRUE(SaveDumpFile(saved, dir.file(name), "", error)) << error;
        EXPECT_EQ(ReadFileBytes(dir.file(name) + ".mrk").size(), 300u);

        TDumpBuffer loaded;
        loaded.EditorMode = true;
        loaded.Modified = true;
        TDumpLoadInfo info;
        ASSERT_TRUE(LoadDumpFile(loaded, dir.file(name), info)) << info.Error;
        EXPECT_EQ(info.Size, 300) << name;
        EXPECT_EQ(DataOf(loaded), DataOf(saved)) << name;
        EXPECT_EQ(MarkersOf(loaded), MarkersOf(saved)) << name;
        EXPECT_FALSE(loaded.Modified);
    }
}

TEST(DumpFiles, WithoutEditorModeTheBufferKeepsItsSize)
{
    TempDir dir;
    WriteFileBytes(dir.file("long.bin"), std::string(100, 'a'));
    TDumpBuffer b;
    Fill(b, 64, 1);
    TDumpLoadInfo info;
    ASSERT_TRUE(LoadDumpFile(b, dir.file("long.bin"), info));
    EXPECT_EQ(b.GetSize(), 64);
    EXPECT_EQ(info.Size, 100) << "the caller compares the file's size with the buffer's";
    EXPECT_EQ(DataOf(b), std::vector<uint8_t>(64, 'a'));

    // A shorter raw file: the rest is erased, and only the loaded part
    // loses its markers.
    Fill(b, 64, 1);
    WriteFileBytes(dir.file("short.bin"), "xyz");
    ASSERT_TRUE(LoadDumpFile(b, dir.file("short.bin"), info));
    EXPECT_EQ(b.Data[2], 'z');
    EXPECT_EQ(b.Data[3], 0xFF);
    EXPECT_EQ(b.Markers[2], 0);
    EXPECT_EQ(b.Markers[3], 4);

    // Text formats: bytes the file does not reach read 0xFF, data beyond the
    // buffer is left out.
    Fill(b, 64, 1);
    WriteFileBytes(dir.file("far.hex"), ":0100020041BC\n:01008000423D\n:00000001FF\n");
    ASSERT_TRUE(LoadDumpFile(b, dir.file("far.hex"), info)) << info.Error;
    EXPECT_EQ(b.GetSize(), 64);
    EXPECT_EQ(info.Size, 0x81);
    EXPECT_EQ(b.Data[0], 0xFF);
    EXPECT_EQ(b.Data[2], 0x41);
    EXPECT_EQ(b.Data[63], 0xFF);
}

TEST(DumpFiles, EditorModeEefGapsAndSizeFromTheHighestAddress)
{
    // Records out of address order: the size is the highest address + 1,
    // not the end of the last record; gaps read 0xFF, never stale bytes.
    TempDir dir;
    WriteFileBytes(dir.file("o.eef"), "X70006000040414236\r\n\r\nX70006000000414276\r\n");
    TDumpBuffer b;
    Fill(b, 100, 9);
    b.EditorMode = true;
    TDumpLoadInfo info;
    ASSERT_TRUE(LoadDumpFile(b, dir.file("o.eef"), info)) << info.Error;
    EXPECT_EQ(b.GetSize(), 0x42);
    EXPECT_EQ(b.Data[0], 0x41);
    EXPECT_EQ(b.Data[2], 0xFF);
    EXPECT_EQ(b.Data[0x41], 0x42);
}

TEST(DumpFiles, AllFFBuffersKeepTheirSize)
{
    TempDir dir;
    for (const char* name : {"f.hex", "f.eef", "f.s19"}) {
        for (int64_t size : {16, 64, 0x10000, 0x10010}) {
            TDumpBuffer saved;
            saved.SetSize(size);
            saved.EraseBuffer();
            std::string error;
            ASSERT_TRUE(SaveDumpFile(saved, dir.file(name), "", error));
            TDumpBuffer loaded;
            loaded.EditorMode = true;
            TDumpLoadInfo info;
            ASSERT_TRUE(LoadDumpFile(loaded, dir.file(name), info)) << info.Error;
            EXPECT_EQ(loaded.GetSize(), size) << name;
        }
    }
}

TEST(DumpFiles, MalformedFilesLeaveTheBufferUntouched)
{
    TempDir dir;
    const std::pair<const char*, std::string> files[] = {
        {"bad.hex", ":0100000041BE\n:0100010041BD\n:0100020041BB\n"},
        {"bad.s19", "S1050000414277\n\nS105000241427\n"},
        {"bad.eef", "X70006000000414276\n\nX7000600000241427\n"},
    };
    for (const auto& [name, text] : files) {
        WriteFileBytes(dir.file(name), text);
        for (bool editor : {false, true}) {
            TDumpBuffer b;
            Fill(b, 40, 3);
            b.EditorMode = editor;
            b.Modified = true;
            const TDumpBuffer before = b;
            TDumpLoadInfo info;
            EXPECT_FALSE(LoadDumpFile(b, dir.file(name), info)) << name;
            EXPECT_NE(info.Error.find("Line 3: "), std::string::npos) << info.Error;
            EXPECT_NE(info.Error.find(name), std::string::npos) << info.Error;
            EXPECT_EQ(b.Data, before.Data);
            EXPECT_EQ(b.Markers, before.Markers);
            EXPECT_EQ(b.GetSize(), 40);
            EXPECT_TRUE(b.Modified);
        }
    }

    BoxCatcher boxes;
    TDumpBuffer b;
    EXPECT_FALSE(LoadFromFile(b, dir.file("bad.hex")));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Line 3: Check summ error\"."), std::string::npos);
    EXPECT_FALSE(LoadFromFile(b, dir.file("missing.bin")));
    EXPECT_NE(boxes.texts.back().find("File not found"), std::string::npos);
}

TEST(DumpFiles, EditorModeRefusesFilesAboveTheLargestBuffer)
{
    TempDir dir;
    // A sparse file one byte over the limit.
    const std::string big = dir.file("big.bin");
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, MaxDumpBufferSize + 1), 0);
    ::close(fd);
    TDumpBuffer b;
    Fill(b, 10, 0);
    b.EditorMode = true;
    TDumpLoadInfo info;
    EXPECT_FALSE(LoadDumpFile(b, big, info));
    EXPECT_NE(info.Error.find("largest buffer"), std::string::npos);
    EXPECT_EQ(b.GetSize(), 10);

    // So does a text dump addressing 4 GiB, without allocating for it.
    WriteFileBytes(dir.file("far.hex"), ":02000004FFFFFC\n:01FFFF0041C0\n");
    EXPECT_FALSE(LoadDumpFile(b, dir.file("far.hex"), info));
    EXPECT_EQ(b.GetSize(), 10);

    // Without EditorMode the head of the file is read.
    b.EditorMode = false;
    EXPECT_TRUE(LoadDumpFile(b, big, info));
    EXPECT_EQ(DataOf(b), std::vector<uint8_t>(10, 0));
}

TEST(DumpFiles, MarkerFiles)
{
    TempDir dir;
    const std::string name = dir.file("m.bin");
    WriteFileBytes(name, std::string(32, '\x11'));
    // A marker file shorter than the buffer marks what it holds and clears
    // the rest.
    WriteFileBytes(name + ".mrk", std::string(10, '\x05'));
    TDumpBuffer b;
    Fill(b, 32, 2);
    TDumpLoadInfo info;
    ASSERT_TRUE(LoadDumpFile(b, name, info));
    EXPECT_EQ(b.Markers[9], 5);
    EXPECT_EQ(b.Markers[10], 0);
    EXPECT_EQ(b.Markers[31], 0);

    // A longer one gives only the buffer's share.
    WriteFileBytes(name + ".mrk", std::string(100, '\x03'));
    ASSERT_TRUE(LoadDumpFile(b, name, info));
    EXPECT_EQ(MarkersOf(b), std::vector<uint8_t>(32, 3));
    EXPECT_EQ(b.Markers[32], 0);

    // Without a marker file only the loaded bytes lose their markers.
    ::unlink((name + ".mrk").c_str());
    WriteFileBytes(name, std::string(4, 'q'));
    Fill(b, 32, 2);
    ASSERT_TRUE(LoadDumpFile(b, name, info));
    EXPECT_EQ(b.Markers[3], 0);
    EXPECT_EQ(b.Markers[4], 6);

    // Saving without UseMarkersFile writes no marker file.
    std::string error;
    ASSERT_TRUE(SaveDumpFile(b, dir.file("n.bin"), "", error));
    EXPECT_EQ(ReadFileBytes(dir.file("n.bin")).size(), 32u);
    EXPECT_FALSE(std::ifstream(dir.file("n.bin.mrk")).good());
}

TEST(DumpFiles, FilesWithoutDataLeaveAChipBufferAlone)
{
    struct Case {
        const char* file;
        std::string text;
        const char* error = "no data";
    } cases[] = {
        {"empty.hex", ""},
        {"blank.s19", "\r\n  \r\n\r\n"},
        {"end.hex", ":00000001FF\r\n"},
        {"end.s19", "S9030000FC\r\n"},
        {"count.s19", "S5030001FB\r\n"},
        {"header.eef", "X00004000000FB\r\n"},
        {"empty.bin", "", "is empty"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFileBytes(dir.file(c.file), c.text);
        TDumpBuffer b;
        Fill(b, 64, 7);
        b.Modified = true;
        TDumpLoadInfo info;
        EXPECT_FALSE(LoadDumpFile(b, dir.file(c.file), info)) << c.file;
        EXPECT_NE(info.Error.find(c.error), std::string::npos) << c.file << ": " << info.Error;
        TDumpBuffer same;
        Fill(same, 64, 7);
        EXPECT_EQ(DataOf(b), DataOf(same)) << c.file;
        EXPECT_EQ(MarkersOf(b), MarkersOf(same)) << c.file;
        EXPECT_TRUE(b.Modified) << c.file;
    }
}

// A chip's buffer asks before it takes a file that does not fit it
// exactly; a declined load changes nothing and has no message. A buffer
// sized by its files never asks.
TEST(DumpFiles, AFileOfAnotherSizeIsLoadedOnlyWhenConfirmed)
{
    TempDir dir;
    std::string raw(40, '\x5A'), hex = ":04001E0001020304D4\r\n:00000001FF\r\n"; // 0x22 bytes
    WriteFileBytes(dir.file("exact.bin"), std::string(32, '\x11'));
    WriteFileBytes(dir.file("long.bin"), raw);
    WriteFileBytes(dir.file("far.hex"), hex);
    struct Case {
        const char* file;
        bool editorMode;
        bool answer;
        int64_t askedSize; // -1: not asked
        bool loaded;
    } cases[] = {
        {"exact.bin", false, false, -1, true}, {"long.bin", false, false, 40, false},
        {"long.bin", false, true, 40, true},   {"far.hex", false, false, 0x22, false},
        {"far.hex", false, true, 0x22, true},  {"long.bin", true, false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.editorMode ? " editor" : " chip"));
        int64_t asked = -1;
        ConfirmDumpSize = [&](const TDumpBuffer& buffer, const std::string& fileName, int64_t fileSize,
                              const std::string&) {
            EXPECT_EQ(buffer.GetSize(), 32);
            EXPECT_EQ(fileName, dir.file(c.file));
            asked = fileSize;
            return c.answer;
        };
        TDumpBuffer b;
        b.EditorMode = c.editorMode;
        Fill(b, 32, 7);
        b.Modified = true;
        TDumpBuffer before = b;
        TDumpLoadInfo info;
        EXPECT_EQ(LoadDumpFile(b, dir.file(c.file), info), c.loaded);
        EXPECT_EQ(asked, c.askedSize);
        if (!c.loaded) {
            EXPECT_EQ(info.Error, "");
            EXPECT_EQ(DataOf(b), DataOf(before));
            EXPECT_TRUE(b.Modified);
        }
    }
    ConfirmDumpSize = nullptr;
}

// The question about a file's size may stay open for as long as the user
// likes: meanwhile another save of that very dump and its markers goes
// through at once, and the load, answered afterwards, still takes the one
// save it read.
TEST(DumpFiles, TheSizeQuestionHoldsUpNoSave)
{
    TempDir dir;
    const std::string name = dir.file("pair.bin");
    TDumpBuffer first;
    first.EditorMode = true;
    first.UseMarkersFile = true;
    Fill(first, 40, 3);
    first.SetMarkerRange(0, 39, 2);
    std::string error;
    ASSERT_TRUE(SaveDumpFile(first, name, "", error)) << error;

    int boxes = 0;
    const MessageBoxHandler oldBox = SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
        ++boxes;
        return IDCANCEL;
    });
    bool savedMeanwhile = false;
    ConfirmDumpSize = [&](const TDumpBuffer&, const std::string&, int64_t, const std::string&) {
        TDumpBuffer second;
        second.EditorMode = true;
        second.UseMarkersFile = true;
        Fill(second, 40, 9);
        std::string saveError;
        savedMeanwhile = SaveDumpFile(second, name, "", saveError);
        return true;
    };
    TDumpBuffer b;
    Fill(b, 32, 7);
    TDumpLoadInfo info;
    EXPECT_TRUE(LoadDumpFile(b, name, info)) << info.Error;
    ConfirmDumpSize = nullptr;
    SetMessageBoxHandler(oldBox);

    EXPECT_TRUE(savedMeanwhile);
    EXPECT_EQ(boxes, 0);
    std::vector<uint8_t> expected = DataOf(first);
    expected.resize(32);
    EXPECT_EQ(DataOf(b), expected);
    EXPECT_EQ(b.Markers[0], 2);
}

// Every format into a chip's buffer and into one sized by its file, from a
// file shorter than the buffer, as long and longer: nothing of the old dump
// is left, bytes the file does not reach are erased, and the question says
// both sizes and what the load does.
TEST(DumpFiles, EveryFormatAndSizeReplacesTheWholeBuffer)
{
    TempDir dir;
    constexpr int64_t BufferSize = 4096;
    const char* const shorter = "File size not correspond buffer size. Load anyway?\r\n\r\n"
                                "The file holds 2,048 bytes, the buffer 4,096: the rest will be FF.";
    const char* const longer = "File size not correspond buffer size. Load anyway?\r\n\r\n"
                               "The file holds 5,000 bytes, the buffer 4,096: only the first 4,096 bytes will be loaded.";
    const struct {
        int64_t fileSize;
        const char* question; // asked of a chip's buffer
    } sizes[] = {{2048, shorter}, {BufferSize, nullptr}, {5000, longer}};
    for (const char* ext : {".bin", ".hex", ".s19", ".eef"})
        for (const auto& size : sizes)
            for (bool editorMode : {false, true}) {
                const std::string name = dir.file("f" + std::to_string(size.fileSize) + ext);
                TDumpBuffer file;
                file.EditorMode = true;
                Fill(file, size.fileSize, 5);
                std::string error;
                ASSERT_TRUE(SaveDumpFile(file, name, "", error)) << error;
                SCOPED_TRACE(name + (editorMode ? " editor" : " chip"));

                std::vector<std::string> asked;
                ConfirmDumpSize = [&](const TDumpBuffer&, const std::string&, int64_t, const std::string& question) {
                    asked.push_back(question);
                    return true;
                };
                TDumpBuffer b;
                b.EditorMode = editorMode;
                Fill(b, BufferSize, 99); // the old dump
                TDumpLoadInfo info;
                ASSERT_TRUE(LoadDumpFile(b, name, info)) << info.Error;
                std::vector<uint8_t> expected = DataOf(file);
                if (!editorMode)
                    expected.resize(size_t(BufferSize), 0xFF);
                EXPECT_EQ(DataOf(b), expected);
                EXPECT_EQ(b.GetSize(), editorMode ? size.fileSize : BufferSize);
                if (!editorMode && size.question) {
                    ASSERT_EQ(asked.size(), 1u);
                    EXPECT_EQ(asked[0], size.question);
                } else {
                    EXPECT_TRUE(asked.empty());
                }
            }
    ConfirmDumpSize = nullptr;
}

TEST(DumpFiles, RenamedTextDumpsAreKnownByTheirContent)
{
    TDumpBuffer source;
    Fill(source, 48, 3);
    TempDir dir;
    struct Case {
        const char* file;
        std::string text;
        bool raw;
    } cases[] = {
        {"a.s28", MakeS19Text(source), false},   {"a.s37", MakeS19Text(source), false},
        {"a.srec", MakeS19Text(source), false},  {"a.mot", MakeS19Text(source), false},
        {"a.ihx", MakeHexText(source), false},   {"a.bin", MakeS19Text(source), true},
    };
    for (const auto& c : cases) {
        WriteFileBytes(dir.file(c.file), c.text);
        TDumpBuffer b;
        Fill(b, 48, 9);
        TDumpLoadInfo info;
        ASSERT_TRUE(LoadDumpFile(b, dir.file(c.file), info)) << c.file << ": " << info.Error;
        if (c.raw)
            EXPECT_EQ(b.Data[0], uint8_t(c.text[0])) << c.file;
        else
            EXPECT_EQ(DataOf(b), DataOf(source)) << c.file;
    }
}

TEST(DumpFiles, ReadOnlyTargetsAreNotReplaced)
{
    TempDir dir;
    TDumpBuffer b;
    Fill(b, 40, 2);
    for (const char* name : {"r.bin", "r.hex", "r.s19", "r.eef"}) {
        const std::string file = dir.file(name);
        WriteFileBytes(file, "kept");
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        std::string error;
        EXPECT_FALSE(SaveDumpFile(b, file, "", error)) << name;
        EXPECT_NE(error.find("Cannot write"), std::string::npos) << name;
        EXPECT_EQ(ReadFileBytes(file), "kept") << name;
        chmod(file.c_str(), 0644);
    }
}

TEST(DumpFiles, ASaveNameKeepsWhatWasTypedAndGainsOnlyAMissingExtension)
{
    const struct {
        const char* typed;
        int filter;
        const char* written;
    } cases[] = {
        {"/d/fw_v1.2", 1, "/d/fw_v1.2.bin"},       // a dot inside the name is no extension
        {"/d/x.bin", 4, "/d/x.bin"},               // a typed extension wins over the filter
        {"/d/x.HEX", 1, "/d/x.HEX"},
        {"/d/x", 3, "/d/x.s19"},
        {"/d/x.eef.txt", 4, "/d/x.eef.txt.eef"},
        {"/d/10-12-2026  15.46.07 24C02", 1, "/d/10-12-2026  15.46.07 24C02.bin"},
        {"/d.hex/x", 2, "/d.hex/x.hex"},            // only the file name counts
        {"/d/.bin", 1, "/d/.bin.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettleSaveName(c.typed, SaveBufferFilter, c.filter), c.written) << c.typed;
    EXPECT_EQ(SettleSaveName("/d/a.b", SaveRangeFilter, 2), "/d/a.b.txt");
    EXPECT_EQ(SettleSaveName("/d/a.TXT", SaveRangeFilter, 1), "/d/a.TXT");
}

TEST(DumpFiles, ADumpAndItsMarkersAreReplacedTogetherOrNotAtAll)
{
    TempDir dir;
    TDumpBuffer b;
    Fill(b, 40, 2);
    b.UseMarkersFile = true;
    for (const char* name : {"p.bin", "p.hex"}) {
        const std::string file = dir.file(name);
        WriteFileBytes(file, "old dump");
        WriteFileBytes(file + ".mrk", "old markers");
        ASSERT_EQ(chmod((file + ".mrk").c_str(), 0444), 0);
        std::string error;
        EXPECT_FALSE(SaveDumpFile(b, file, "", error)) << name;
        EXPECT_NE(error.find(std::string(name) + ".mrk"), std::string::npos) << error;
        EXPECT_EQ(ReadFileBytes(file), "old dump") << name;
        EXPECT_EQ(ReadFileBytes(file + ".mrk"), "old markers") << name;
        chmod((file + ".mrk").c_str(), 0644);
        ASSERT_TRUE(SaveDumpFile(b, file, "", error)) << name;
        EXPECT_EQ(ReadFileBytes(file + ".mrk").size(), 40u) << name;
    }
}

// A dump name that is a dangling link becomes the dump only together with
// its markers: a refused marker file leaves the link as it was.
TEST(DumpFiles, ARefusedMarkerFileLeavesADanglingLinkOfTheDump)
{
    TempDir dir;
    TDumpBuffer b;
    Fill(b, 40, 2);
    b.UseMarkersFile = true;
    const std::string file = dir.file("l.bin");
    ASSERT_EQ(::symlink("gone.bin", file.c_str()), 0);
    WriteFileBytes(file + ".mrk", "old markers");
    ASSERT_EQ(chmod((file + ".mrk").c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(SaveDumpFile(b, file, "", error));
    EXPECT_NE(error.find("l.bin.mrk"), std::string::npos) << error;
    char target[64] = {};
    ASSERT_GT(::readlink(file.c_str(), target, sizeof target - 1), 0) << "the link is gone";
    EXPECT_STREQ(target, "gone.bin");
    chmod((file + ".mrk").c_str(), 0644);
    ASSERT_TRUE(SaveDumpFile(b, file, "", error));
    EXPECT_EQ(ReadFileBytes(file).size(), 40u);
    EXPECT_EQ(ReadFileBytes(file + ".mrk").size(), 40u);
}

TEST(DumpFiles, OverlongLinesAreRefusedWithoutReadingTheFileWhole)
{
    TempDir dir;
    WriteFileBytes(dir.file("long.hex"), ":0100000041BE\n:" + std::string(3 << 20, '0') + "\n");
    TDumpBuffer b;
    Fill(b, 16, 1);
    TDumpLoadInfo info;
    EXPECT_FALSE(LoadDumpFile(b, dir.file("long.hex"), info));
    EXPECT_NE(info.Error.find("Line 2: The line is too long."), std::string::npos) << info.Error;
    EXPECT_EQ(b.Data[0], uint8_t(1));
}

TEST(DumpFiles, EefTextAndUnwritableTargets)
{
    TempDir dir;
    TDumpBuffer b;
    Fill(b, 40, 0);
    std::string error;
    ASSERT_TRUE(SaveDumpFile(b, dir.file("t.eef"), "27C64 from board 3", error));
    TDumpLoadInfo info;
    ASSERT_TRUE(LoadDumpFile(b, dir.file("t.eef"), info));
    EXPECT_EQ(info.EefText, "27C64 from board 3");

    BoxCatcher boxes;
    EXPECT_FALSE(SaveToFile(b, dir.file("no/such/folder/x.hex")));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Cannot write"), std::string::npos);

    // Saving over an EEF file keeps its header, even one longer than a read
    // of the old file's start, and whatever its line ends.
    std::string longText;
    for (int i = 0; longText.size() < 100000; ++i)
        longText += "line " + std::to_string(i) + "; ";
    std::string oldText;
    ASSERT_TRUE(MakeEefText(b, "", longText, oldText));
    std::string crText = oldText;
    std::erase(crText, '\n');
    for (const std::string& text : {oldText, crText}) {
        WriteFileBytes(dir.file("k.eef"), text);
        TDumpBuffer c;
        Fill(c, 100000, 5);
        ASSERT_TRUE(SaveDumpFile(c, dir.file("k.eef"), "new text", error));
        TDumpLoadInfo kept;
        TDumpBuffer d;
        d.EditorMode = true;
        ASSERT_TRUE(LoadDumpFile(d, dir.file("k.eef"), kept)) << kept.Error;
        EXPECT_EQ(kept.EefText, longText);
        EXPECT_EQ(DataOf(d), DataOf(c));
    }

    // An EEF file of terabytes without a data record (sparse: it costs no
    // disk) is replaced without being read whole; a read of it into memory
    // meets the ceiling's bound on memory at once.
    WriteFileBytes(dir.file("s.eef"), "");
    ASSERT_EQ(::truncate(dir.file("s.eef").c_str(), off_t(2) << 40), 0);
    const std::string saved = testsupport::WithinCeiling({}, [&] {
        std::string why;
        return SaveDumpFile(b, dir.file("s.eef"), "new text", why) ? std::string("saved") : why;
    });
    ASSERT_EQ(saved, "saved");
    TDumpLoadInfo fresh;
    TDumpBuffer e;
    e.EditorMode = true;
    ASSERT_TRUE(LoadDumpFile(e, dir.file("s.eef"), fresh)) << fresh.Error;
    EXPECT_EQ(fresh.EefText, "new text");
    EXPECT_EQ(DataOf(e), DataOf(b));

    TDumpBuffer huge;
    huge.SetSize(EefMaxSize + 1);
    EXPECT_FALSE(SaveDumpFile(huge, dir.file("h.eef"), "", error));
    EXPECT_NE(error.find("EEF"), std::string::npos);
}

} // namespace

// A dump and its markers are one save: a rename that fails between them
// (as a program killed there would) leaves the old pair, never a mix.
TEST(DumpFiles, AFailedMarkerRenameKeepsTheOldPair)
{
    TempDir dir;
    const std::string name = dir.file("pair.bin");
    WriteFileBytes(name, "old dump");
    WriteFileBytes(name + ".mrk", "old mrks");
    FailCommitForTest = [](const std::string& target) { return target.ends_with(".mrk"); };
    std::string error;
    EXPECT_FALSE(SaveDumpFile(SaveOf(7, 64), name, "", error));
    FailCommitForTest = nullptr;
    EXPECT_EQ(error, "Cannot write the file \"" + name + ".mrk\".\r\n" + std::strerror(EIO) + ".");
    EXPECT_EQ(ReadFileBytes(name), "old dump");
    EXPECT_EQ(ReadFileBytes(name + ".mrk"), "old mrks");

    ASSERT_TRUE(SaveDumpFile(SaveOf(7, 64), name, "", error));
    EXPECT_EQ(ReadFileBytes(name), std::string(64, '\x07'));
    EXPECT_EQ(ReadFileBytes(name + ".mrk"), std::string(64, '\x07'));
}

namespace {

int Flushes = 0; // the flushes of a save so far, for the case that fails the second

} // namespace

// A save that fails says why, where the system told it: the name, then the
// system's reason on a line of its own; a file the program's own rule
// refuses is told as the system tells it (a read-only one: EACCES, a folder:
// EISDIR). Mended: only the name, and none for a refused file.
TEST(DumpFiles, AFailedSaveTellsTheSystemsReason)
{
    const struct {
        const char* Name;
        bool Markers;
        std::function<void(const std::string& name)> Make;
        const char* Failed; // what follows the dump's name in the message
        int Errno;
    } cases[] = {
        {"a full disk at the dump's flush", true, [](const std::string&) { FailWritesForTest = [] { return true; }; },
         "", ENOSPC},
        {"a full disk at the marker file's flush", true,
         [](const std::string&) {
             Flushes = 0;
             FailWritesForTest = [] { return ++Flushes == 2; };
         },
         ".mrk", ENOSPC},
        {"the dump's rename", true,
         [](const std::string&) {
             FailCommitForTest = [](const std::string& target) { return target.ends_with(".bin"); };
         },
         "", EIO},
        // A folder at the marker file's name: the dump is saved alone.
        {"the rename of a dump saved alone", false,
         [](const std::string& name) {
             std::filesystem::create_directory(name + ".mrk");
             FailCommitForTest = [](const std::string&) { return true; };
         },
         "", EIO},
        {"a read-only marker file", true,
         [](const std::string& name) {
             WriteFileBytes(name + ".mrk", "old mrks");
             ::chmod((name + ".mrk").c_str(), 0444);
         },
         ".mrk", ReadOnlyFileError},
        {"a read-only dump", true, [](const std::string& name) { ::chmod(name.c_str(), 0444); }, "", ReadOnlyFileError},
        {"a read-only folder", true,
         [](const std::string& name) { ::chmod(std::filesystem::path(name).parent_path().c_str(), 0555); }, "",
         EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string name = dir.file("d.bin");
        WriteFileBytes(name, "old dump");
        c.Make(name);
        TDumpBuffer buffer = SaveOf(7, 64);
        buffer.UseMarkersFile = c.Markers;
        std::string error;
        EXPECT_FALSE(SaveDumpFile(buffer, name, "", error));
        FailWritesForTest = nullptr;
        FailCommitForTest = nullptr;
        ::chmod(dir.path().c_str(), 0755);
        const std::string reason = c.Errno ? testsupport::ReasonLine(c.Errno) : "";
        EXPECT_EQ(error, "Cannot write the file \"" + name + c.Failed + "\"." + reason);
        EXPECT_EQ(ReadFileBytes(name), "old dump");
    }
    // A file written alone says so too.
    TempDir dir;
    FailCommitForTest = [](const std::string&) { return true; };
    std::string error;
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(WriteDumpBytes(dir.file("e.bin"), bytes, sizeof bytes, error));
    FailCommitForTest = nullptr;
    EXPECT_EQ(error, "Cannot write the file \"" + dir.file("e.bin") + "\".\r\n" + std::strerror(EIO) + ".");
}

// A disk that is really full: the reason is the system's own.
TEST(DumpFiles, ASaveOnAFullDiskSaysSo)
{
    TempDir dir;
    testsupport::TSmallDisk disk(dir.file("small"), "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected failure above stands for it";
    const std::string name = disk.Folder() + "/d.bin";
    WriteFileBytes(name, "old dump");
    BoxCatcher boxes;
    EXPECT_FALSE(SaveToFile(SaveOf(7, 256 * 1024), name, ""));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Cannot write the file \"" + name + "\".\r\n" + std::strerror(ENOSPC) + ".");
    EXPECT_EQ(ReadFileBytes(name), "old dump");
}

// Two programs saving one dump with its markers at the same moment, round
// after round: the pair on disk always comes from one save.
TEST(DumpFiles, TwoProgramsSavingOneDumpLeaveOnePair)
{
    TempDir dir;
    const std::string name = dir.file("shared.bin");
    constexpr int Rounds = 50;
    constexpr int64_t Size = 64 * 1024;
    int go[2][2], done[2];
    ASSERT_EQ(::pipe(done), 0);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(::pipe(go[p]), 0);
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            // Only the parent keeps a pipe's writing end, so that a child
            // left waiting by a failed test ends with it.
            for (int q = 0; q <= p; ++q)
                ::close(go[q][1]);
            ::close(done[0]);
            for (int r = 0; r < Rounds; ++r) {
                char c = 0;
                if (::read(go[p][0], &c, 1) != 1)
                    ::_exit(2);
                std::string error;
                const bool ok = SaveDumpFile(SaveOf(uint8_t(p * 100 + r + 1), Size), name, "", error);
                (void)!::write(done[1], ok ? "y" : "n", 1);
            }
            ::_exit(0);
        }
    }
    // A child gone without an answer ends the parent's wait.
    ::close(done[1]);
    for (int r = 0; r < Rounds; ++r) {
        for (int p = 0; p < 2; ++p)
            ASSERT_EQ(::write(go[p][1], "g", 1), 1);
        for (int p = 0; p < 2; ++p) {
            char c = 0;
            ASSERT_EQ(::read(done[0], &c, 1), 1);
            EXPECT_EQ(c, 'y') << "a save reported as failed in round " << r;
        }
        const std::string dump = ReadFileBytes(name), markers = ReadFileBytes(name + ".mrk");
        ASSERT_EQ(dump.size(), size_t(Size));
        ASSERT_EQ(markers.size(), size_t(Size));
        const char id = dump[0];
        ASSERT_TRUE(id == char(r + 1) || id == char(100 + r + 1)) << "round " << r;
        ASSERT_EQ(dump.find_first_not_of(id), std::string::npos) << "round " << r;
        ASSERT_TRUE(markers == dump) << "the dump of save " << int(id) << " beside the markers of save "
                                     << int(markers[0]) << ", round " << r;
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {go[0][0], go[0][1], go[1][0], go[1][1], done[0]})
        ::close(fd);
}

// A file the user would be asked to replace that is another user's link
// in a shared folder is refused as the writer refuses it: with the system's
// reason the writer gives, and where the link leads. Mended: the reason
// was left out.
TEST(AskReplace, AnotherUsersLinkIsToldWithTheSystemsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the links of another user are planted only when the tests run as root";
    TempDir shared, outside;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(outside.path().c_str(), 0755), 0);
    WriteFileBytes(outside.file("target"), "root's own");
    const std::string link = shared.file("print.pdf");
    ASSERT_TRUE(testsupport::LinkAsAnotherUser(outside.file("target"), link));
    std::vector<std::string> boxes;
    const MessageBoxHandler oldBox = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return int{IDYES};
    });
    EXPECT_FALSE(AskReplaceFile(link));
    SetMessageBoxHandler(oldBox);
    int writerError = 0;
    EXPECT_FALSE(WriteWholeFileSafely(link, "new", &writerError));
    EXPECT_EQ(writerError, EACCES);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot write the file \"" + link + "\".\r\n" + std::strerror(EACCES) +
                                              "." + LinkRefusalLine(link)});
    EXPECT_EQ(ReadFileBytes(outside.file("target")), "root's own");
}
