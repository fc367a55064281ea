#include "app/uBinList.h"
#include "app/uShownNote.h"

#include "buffer/FileServ.h"

#include "AppStateGuard.h"
#include "TestSupport.h"
#include "engine/Global.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

TEST(DumpNote, ChipNameOfTheFirstLine)
{
    const struct {
        const char* line;
        const char* chip;
    } cases[] = {
        {"CHIP=24C02", "24C02"},
        // The blank after "=" is no part of the name: with it the name
        // never matched a chip.
        {"chip= 27c256 ", "27C256"},
        {"Chip=Serial EEPROM\\I2C\\24c16", "SERIAL EEPROM\\I2C\\24C16"},
        {"CHIPSET=x", ""},
        {"CHIP=", ""},
        {"CHIP=   ", ""},
        {"", ""},
        {"The chip is 24C02", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteChipName(c.line), c.chip) << c.line;
}

TEST(DumpNote, ChipOfANoteMatchesTheWholeEntryThenTheLastLevelIgnoringCase)
{
    TStringList chips;
    for (const char* e : {"EEPROM\\I2C\\24C02", "Flash\\25F10", "Other\\24C02", "24C04"})
        chips.Add(e);
    const struct {
        const char* name;
        const char* entry;
    } cases[] = {
        {"EEPROM\\I2C\\24C02", "EEPROM\\I2C\\24C02"},
        {"OTHER\\24C02", "Other\\24C02"}, // the whole entry wins over the first namesake
        {"24C02", "EEPROM\\I2C\\24C02"},  // else the first last level
        {"25f10", "Flash\\25F10"},
        {"24c04", "24C04"},
        {"27C256", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindNoteChip(chips, c.name), c.entry) << c.name;
}

TEST(DumpNote, CharactersTheCodePageCannotHoldAreNamedOnce)
{
    const struct {
        const char* text; // UTF-8
        const char* lost;
    } cases[] = {
        {"CHIP=24C02\nЗаметка ü", "ü"},
        {"ü ö ü €", "üö"}, // the euro sign is in the page
        {"Plain? text — «quoted» №1", ""},
        {"中文 😀 中", "中文😀"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteCharactersLost(QString::fromUtf8(c.text)).toStdString(), c.lost) << c.text;
}

class BinListFiles : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void Write(const std::string& name, const std::string& bytes = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        testsupport::WriteFileBytes(dir.file(name), bytes);
    }

    testsupport::TAppStateGuard state;
    testsupport::TempDir dir;
};

TEST_F(BinListFiles, LibraryRootFallsBackToDumpsAndLosesItsBackslash)
{
    std::filesystem::create_directories(dir.file("lib"));
    const struct {
        std::string stored, root;
    } cases[] = {
        {"", dir.file("Dumps")},
        {dir.file("missing") + "\\", dir.file("Dumps")},
        {dir.file("lib") + "\\", dir.file("lib")},
        {dir.file("lib"), dir.file("lib")},
    };
    for (const auto& c : cases) {
        LibraryFolder = c.stored;
        EXPECT_EQ(LibraryRoot(), c.root) << c.stored;
    }
}

TEST_F(BinListFiles, ChoosingADumpFindsItsNoteAndPicture)
{
    // Namesakes in two folders: each choice shows its own note and picture.
    Write("a/dump.bin");
    Write("a/dump.jpg");
    Write("b/dump.bin");
    Write("b/dump.bmp");
    Write("b/dump.jpg");
    const TBinListChoice a = ChooseLibraryNode(dir.file("a") + "\\dump.bin");
    EXPECT_EQ(a.DumpFile, dir.file("a") + "\\dump.bin");
    EXPECT_EQ(a.DescriptionFile, dir.file("a") + "\\dump.txt");
    EXPECT_EQ(a.PictureFile, dir.file("a") + "\\dump.jpg");
    // .bmp is preferred.
    EXPECT_EQ(ChooseLibraryNode(dir.file("b") + "\\dump.bin").PictureFile, dir.file("b") + "\\dump.bmp");
    // A folder is no dump.
    const TBinListChoice folder = ChooseLibraryNode(dir.file("a"));
    EXPECT_EQ(folder.DumpFile, "");
    EXPECT_EQ(folder.DescriptionFile, "");
}

TEST_F(BinListFiles, NotesReadAndWrittenLineByLine)
{
    TStringList lines;
    lines.Add("CHIP=24C02");
    lines.Add("Read from a TV set");
    ASSERT_TRUE(WriteDumpNote(dir.file("n.txt"), lines));
    const TStringList back = ReadShownNote(dir.file("n.txt")).Lines();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0], "CHIP=24C02");
    EXPECT_EQ(back[1], "Read from a TV set");
    EXPECT_EQ(ReadShownNote(dir.file("none.txt")).Lines().Count(), 0);
    EXPECT_FALSE(WriteDumpNote(dir.file("no/such/folder/n.txt"), lines));
}

// A note longer than a note is read within is not written (it would show
// as unreadable from then on): the note there stays as it was.
TEST_F(BinListFiles, ANoteLongerThanItsReadBoundIsNotWritten)
{
    const std::string file = dir.file("n.txt");
    testsupport::WriteFileBytes(file, "old note\r\n");
    const std::string line(MaxNoteFileSize - 2, 'n');
    TStringList lines;
    lines.Add(line);
    ASSERT_TRUE(WriteDumpNote(file, lines));
    EXPECT_TRUE(ReadShownNote(file).Unread.empty());
    testsupport::WriteFileBytes(file, "old note\r\n");
    lines.Add("");
    EXPECT_FALSE(WriteDumpNote(file, lines));
    EXPECT_EQ(testsupport::ReadFileBytes(file), "old note\r\n");
}

// A note shown, then changed on disk or not: only other text, or a note
// that came or went, counts as a change.
TEST_F(BinListFiles, ANoteChangedSinceShownIsOtherTextOrOneThatCameOrWent)
{
    const struct {
        const char* what;
        const char* before; // nullptr: no file
        const char* after;  // nullptr: no file
        bool changed;
    } cases[] = {
        {"untouched", "CHIP=24C02\r\nA\r\n", "CHIP=24C02\r\nA\r\n", false},
        {"a line added", "CHIP=24C02\r\nA\r\n", "CHIP=24C02\r\nA\r\nB\r\n", true},
        {"one byte other", "CHIP=24C02\r\nA\r\n", "CHIP=24C02\r\nB\r\n", true},
        {"written where there was none", nullptr, "CHIP=24C02\r\n", true},
        {"removed", "CHIP=24C02\r\n", nullptr, true},
        {"still none", nullptr, nullptr, false},
        {"emptied", "CHIP=24C02\r\n", "", true},
    };
    const std::string note = dir.file("shown.txt");
    for (const auto& c : cases) {
        std::filesystem::remove(note);
        if (c.before)
            testsupport::WriteFileBytes(note, c.before);
        const TShownNote shown = ReadShownNote(note);
        std::filesystem::remove(note);
        if (c.after)
            testsupport::WriteFileBytes(note, c.after);
        EXPECT_EQ(NoteChangedSinceShown(shown), c.changed) << c.what;
    }
    EXPECT_FALSE(NoteChangedSinceShown(ReadShownNote(""))) << "no note shown";
}

// A dump is gone only when nothing has its name: something else there is
// no dump, but not gone.
TEST_F(BinListFiles, ADumpIsGoneWhenNothingHasItsName)
{
    Write("dump.bin");
    std::filesystem::create_directories(dir.file("folder.bin"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.bin").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("nowhere.bin"), dir.file("dangling.bin"));
    const struct {
        std::string dump;
        bool gone;
    } cases[] = {
        {dir.file("dump.bin"), false},     {dir.file("folder.bin"), false}, {dir.file("pipe.bin"), false},
        {dir.file("dangling.bin"), false}, {dir.file("removed.bin"), true}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpGone(c.dump), c.gone) << c.dump;
    EXPECT_EQ(DumpGoneMessage(dir.file("removed.bin")),
              "The dump \"" + dir.file("removed.bin") +
                  "\" is no longer there: another program removed or renamed it.");
}

TEST(BinListNames, RelativePathsExtensionsAndFolderNames)
{
    EXPECT_EQ(LibraryRelativePath("/lib", "/lib\\sub\\x.bin"), "sub\\x.bin");
    // The user's names: case counts.
    EXPECT_EQ(LibraryRelativePath("/lib", "/LIB\\x.bin"), "");
    EXPECT_EQ(LibraryRelativePath("/lib", "/lib/x.bin"), "x.bin");
    EXPECT_EQ(LibraryRelativePath("/lib", "/other\\x.bin"), "");
    EXPECT_EQ(LibraryRelativePath("/lib", "/lib\\"), "");
    // The library's own paths join names with "/"; the trees walk "\\".
    EXPECT_EQ(LibraryRelativePath("/opt/lib", "/opt/lib/sub/x.bin"), "sub\\x.bin");
    EXPECT_EQ(LibraryRelativePath("/opt\\lib", "/opt/lib/x.bin"), "x.bin");
    EXPECT_EQ(LibraryRelativePath("/opt/lib", "/opt/library/x.bin"), "");
    EXPECT_EQ(SettleSaveName("/lib\\x", LibrarySaveFilter, 2), "/lib\\x.bin");
    EXPECT_EQ(SettleSaveName("/lib\\x.bin", LibrarySaveFilter, 1), "/lib\\x.bin");
    EXPECT_EQ(SettleSaveName("/lib\\fw_v1.2", LibrarySaveFilter, 2), "/lib\\fw_v1.2.bin");
    // "." and ".." name the folder and its parent, which exist already.
    for (const char* bad : {"a/b", "a\\b", "c:", "d;", "e\"f", ".", "..", "../up", "a/.."})
        EXPECT_FALSE(FolderNameAllowed(bad)) << bad;
    EXPECT_FALSE(FolderNameAllowed(QStringToPath("a\\b")));
    for (const char* good : {"TV sets", "24C02-dumps", "x.y", "...", ".hidden"})
        EXPECT_TRUE(FolderNameAllowed(good)) << good;
}

TEST_F(BinListFiles, WhatANotesNameHolds)
{
    std::filesystem::create_directories(dir.file("folder.txt"));
    std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling.txt"));
    const struct {
        const char* name;
        const char* bytes; // nullptr: nothing written
        TNoteFileKind kind;
    } cases[] = {
        {"note.txt", "CHIP=24C02\r\nFrom a TV set\r\n", TNoteFileKind::Note},
        {"lower.txt", "chip= 27c256\r\n", TNoteFileKind::Note},
        {"editor.txt", "CHIP=Editor", TNoteFileKind::Note},
        {"readme.txt", "Read me first\r\nCHIP=24C02\r\n", TNoteFileKind::Other},
        {"chipset.txt", "CHIPSET=x\r\n", TNoteFileKind::Other},
        {"blank.txt", " CHIP=24C02\r\n", TNoteFileKind::Other},
        {"empty.txt", "", TNoteFileKind::Other},
        {"short.txt", "CHIP", TNoteFileKind::Other},
        {"folder.txt", nullptr, TNoteFileKind::Other},
        {"dangling.txt", nullptr, TNoteFileKind::Other},
        {"missing.txt", nullptr, TNoteFileKind::Missing},
    };
    for (const auto& c : cases) {
        if (c.bytes)
            Write(c.name, c.bytes);
        EXPECT_EQ(NoteFileKind(dir.file(c.name)), c.kind) << c.name;
    }
}

TEST_F(BinListFiles, ANewFolderIsNamedAsTyped)
{
    // Names outside code page 1251 come from the edit marked (QStringToPath)
    // and reach the file system as typed: "Ωmega" and "Σmega" are two
    // folders, and a name that differs from an existing one only in case is
    // a folder of its own.
    std::filesystem::create_directories(dir.file("Dumps/tv"));
    const std::string parent = dir.path() + "\\Dumps";
    const struct {
        const char* typed; // UTF-8, as the edit holds it
        std::string native;
    } cases[] = {
        {"Ωmega", dir.file("Dumps/Ωmega")}, {"Σmega", dir.file("Dumps/Σmega")}, {"中", dir.file("Dumps/中")},
        {"😀", dir.file("Dumps/😀")},         {"Папка", dir.file("Dumps/Папка")}, {"TV", dir.file("Dumps/TV")},
        {"tv", dir.file("Dumps/tv")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewFolderNativePath(parent, QStringToPath(QString::fromUtf8(c.typed))), c.native) << c.typed;
}

} // namespace
