#include "platform/Paths.h"

#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(Paths, ProgramRelativePathsResolveWithoutRegardToCase)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("scripts/Мои"));
    WriteFileBytes(dir.file("scripts/Мои/Chip.chl"), "x");
    SetProgramFolder(dir.path() + "/");
    EXPECT_EQ(ProgramFolder(), dir.path());

    EXPECT_EQ(NativePath("Scripts\\\xCC\xCE\xC8\\chip.CHL"), dir.file("scripts/Мои/Chip.chl"));
    EXPECT_TRUE(FileExists(NativePath("SCRIPTS\\\xEC\xEE\xE8\\CHIP.chl")));
    // A name that matches nothing stays as written, so new files can be made.
    EXPECT_EQ(NativePath("scripts\\New.cfg"), dir.file("scripts/New.cfg"));
    EXPECT_EQ(NativePath(dir.path() + "\\SCRIPTS"), dir.file("scripts"));
    // Below a folder that is not there, every name stays as written.
    EXPECT_EQ(NativePath("Missing\\Scripts\\CHIP.chl"), dir.file("Missing/Scripts/CHIP.chl"));
    // A resolver of several paths finds each as NativePath does.
    TNativePathResolver paths;
    for (const char* path : {"SCRIPTS\\\xEC\xEE\xE8\\chip", "SCRIPTS\\\xEC\xEE\xE8\\CHIP.chl",
                             "scripts\\\xCC\xCE\xC8\\chip.chl", "Scripts\\New.cfg", "Missing\\Scripts"})
        EXPECT_EQ(paths.Resolve(path), NativePath(path)) << path;
}

// A name outside the page resolves to itself; without regard to case only
// where the page has the letters, and never to another name.
TEST(Paths, NamesOutsideThePageResolveToThemselvesOnly)
{
    TempDir dir;
    for (const char* folder : {"M\xC3\xBCller", "M\xC3\xA4ller", "\xC3\xA3", "\xE6\x97\xA5\xE6\x9C\xAC", "a\xFF" "b"})
        std::filesystem::create_directories(dir.file(folder));
    WriteFileBytes(dir.file("M\xC3\xBCller/dump.bin"), "x");
    SetProgramFolder(dir.path());
    const struct {
        const char* Name;
        std::string Path;     // below the program folder, as the program holds it
        std::string Expected; // below the program folder, as the system names it
    } cases[] = {
        {"as written", "M\x98\xC3\xBCller\\dump.bin", "M\xC3\xBCller/dump.bin"},
        {"the page's letters in another case", "m\x98\xC3\xBCLLER\\DUMP.bin", "M\xC3\xBCller/dump.bin"},
        {"Japanese", "\x98\xE6\x97\xA5\x98\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        // The "?" an old setting holds for the lost letter names neither.
        {"a question mark", "M?ller\\dump.bin", "M?ller/dump.bin"},
        {"a question mark in another case", "m?LLER", "m?LLER"},
        // The page folds the bytes of \xC3\xBC and \xC3\xA3 alike; marked
        // characters are compared as they are.
        {"a marked letter whose bytes fold", "\x98\xC3\xBC", "\xC3\xBC"},
        {"a name that is not UTF-8", "A?B", "A?B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativePath(c.Path), dir.path() + "/" + c.Expected) << c.Name;
}

// A name in another encoding names its own file: its kept bytes match
// only themselves, so "c\xFF.bin" never reaches "c?.bin" or "C\xDF.bin".
TEST(Paths, BytesThatAreNoUtf8NameTheirFileOnly)
{
    TempDir dir;
    for (const char* name : {"c\xFF.bin", "c?.bin", "C\xDF.bin"})
        WriteFileBytes(dir.file(name), name);
    SetProgramFolder(dir.path());
    const struct {
        std::string Path;
        std::string Expected; // below the program folder
    } cases[] = {
        {dir.path() + "/" + Utf8ToCp1251("c\xFF.bin"), "c\xFF.bin"},
        {dir.path() + "\\" + Utf8ToCp1251("C\xFF.BIN"), "c\xFF.bin"},
        {"C\x98\xFF.BIN", "c\xFF.bin"},
        {"c\x98\xDF.bin", "C\xDF.bin"},
        {"C?.bin", "c?.bin"},
        {"c\x98\xFE.bin", "c\xFE.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativePath(c.Path), dir.file(c.Expected)) << testing::PrintToString(c.Path);
    const std::string kept = Utf8ToCp1251(dir.path() + "/c\xFF.bin");
    EXPECT_EQ(ExtractFileName(kept), "c\x98\xFF.bin");
    EXPECT_EQ(NativePath(ChangeFileExt(kept, ".txt")), dir.file("c\xFF.txt"));
    EXPECT_EQ(NativePath(kept + ".mrk"), dir.file("c\xFF.bin.mrk"));
    EXPECT_EQ(DisplayPath("a\\" + Utf8ToCp1251("\xFF")), "a/\x98\xFF");
}

// A window shows a byte that is no UTF-8 as U+FFFD and gives that back: the
// path names the one file shown so, never another.
TEST(Paths, AWindowsReplacementMarkNamesTheFileItStandsFor)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("d\xFF"));
    WriteFileBytes(dir.file("d\xFF/c\xFF.bin"), "raw");
    const QString shown = QString::fromStdString(dir.path()) + QString::fromUtf8("/d\xEF\xBF\xBD/c\xEF\xBF\xBD.bin");
    EXPECT_EQ(NativePath(QStringToPath(shown)), dir.file("d\xFF/c\xFF.bin"));
    EXPECT_EQ(Cp1251ToQString(QStringToPath(shown)), shown);
    // That very name beside it, or another name shown alike: neither is
    // guessed, and the caller is told.
    for (const char* other : {"c\xEF\xBF\xBD.bin", "c\xFE.bin"}) {
        WriteFileBytes(dir.file(std::string("d\xFF/") + other), "other");
        bool ambiguous = false;
        EXPECT_EQ(NativePath(QStringToPath(shown, &ambiguous)), dir.file("d\xFF/c\xEF\xBF\xBD.bin"));
        EXPECT_TRUE(ambiguous) << other;
        std::filesystem::remove(dir.file(std::string("d\xFF/") + other));
    }
    // That very name alone is that file.
    std::filesystem::create_directories(dir.file("d\xEF\xBF\xBD"));
    WriteFileBytes(dir.file("d\xEF\xBF\xBD/c.bin"), "literal");
    bool ambiguous = false;
    const QString literal = QString::fromStdString(dir.path()) + QString::fromUtf8("/d\xEF\xBF\xBD/c.bin");
    std::filesystem::rename(dir.file("d\xFF"), dir.file("e"));
    EXPECT_EQ(NativePath(QStringToPath(literal, &ambiguous)), dir.file("d\xEF\xBF\xBD/c.bin"));
    EXPECT_FALSE(ambiguous);
    // A new name shown alike with nothing is taken as written.
    EXPECT_EQ(NativePath(QStringToPath(QString::fromStdString(dir.path()) + QString::fromUtf8("/x\xEF\xBF\xBD"), &ambiguous)),
              dir.file("x\xEF\xBF\xBD"));
    EXPECT_FALSE(ambiguous);
}

// A name holding U+FEFF (a zero-width no-break space) and a byte that is no
// UTF-8, as a window lists it, names that file, wherever the U+FEFF stands.
// Mended: a U+FEFF first in the name was lost by both ways a name is
// shown, so the window's text matched no entry and named a new file.
TEST(Paths, AZeroWidthNoBreakSpaceInAWindowsNameIsKept)
{
    TempDir dir;
    const QString nbsp(QChar(0xFEFF)), mark(QChar(QChar::ReplacementCharacter));
    const struct {
        std::string Name;
        QString Shown;
    } cases[] = {
        {"\xEF\xBB\xBF\xFF.bin", nbsp + mark + ".bin"},
        {"c\xFF\xEF\xBB\xBF.bin", "c" + mark + nbsp + ".bin"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF\xFE", nbsp + nbsp + mark},
    };
    for (const auto& c : cases)
        WriteFileBytes(dir.file(c.Name), c.Name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool ambiguous = false;
        const std::string path = QStringToPath(QString::fromStdString(dir.path()) + "/" + c.Shown, &ambiguous);
        EXPECT_EQ(NativePath(path), dir.file(c.Name));
        EXPECT_FALSE(ambiguous);
        EXPECT_EQ(Cp1251ToQString(path), QString::fromStdString(dir.path()) + "/" + c.Shown);
    }
}

// A path from a window names its file exactly; only what the program
// joined with "\\" to a folder, or a path relative to the program folder,
// is matched without regard to case.
TEST(Paths, ANameFromAWindowIsNotMatchedToAnotherCase)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    WriteFileBytes(dir.file("sub/x.hex"), "x");
    SetProgramFolder(dir.path());
    const struct {
        std::string Path;
        std::string Expected; // below the program folder
    } cases[] = {
        {dir.path() + "/sub/X.hex", "sub/X.hex"},
        {dir.path() + "/SUB/x.hex", "SUB/x.hex"},
        {dir.path() + "/sub\\X.HEX", "sub/x.hex"},
        {dir.path() + "\\SUB\\X.hex", "sub/x.hex"},
        {dir.path() + "\\SUB/X.hex", "sub/x.hex"},
        {dir.path() + "/SUB\\X.hex", "SUB/X.hex"},
        {"SUB/X.HEX", "sub/x.hex"},
        {"Sub\\X.Hex", "sub/x.hex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativePath(c.Path), dir.file(c.Expected)) << c.Path;
}

// On this system a backslash is a character of a name: one from a window or
// a folder entry names that very file, never a folder and never another
// case, while the program's own "\\"-joined names still separate.
TEST(Paths, ABackslashInAGivenNameIsACharacterOfIt)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("a"));
    WriteFileBytes(dir.file("a/B.BIN"), "twin");
    SetProgramFolder(dir.path());
    const std::string typed = QStringToPath(QString::fromStdString(dir.path() + "/a\\b.bin"));
    EXPECT_EQ(typed, dir.path() + "/a\x98\xED\xB1\x9C" "b.bin");
    EXPECT_EQ(NativePath(typed), dir.file("a\\b.bin"));
    EXPECT_FALSE(FileExists(NativePath(typed)));
    EXPECT_EQ(ExtractFileName(typed), "a\x98\xED\xB1\x9C" "b.bin");
    EXPECT_EQ(Cp1251ToQString(ExtractFileName(typed)), QString("a\\b.bin"));
    EXPECT_EQ(NativeNameToCp1251("x\\" "\xFF"), "x\x98\xED\xB1\x9C\x98\xFF");
    EXPECT_EQ(Utf8ToCp1251("x\\y"), "x\\y");
    // A program-relative name and one the program joined to a folder.
    EXPECT_EQ(NativePath("A\\b.bin"), dir.file("a/B.BIN"));
    EXPECT_EQ(NativePath(dir.path() + "\\A\\b.bin"), dir.file("a/B.BIN"));
    // A folder entry with a backslash, joined by the program, is that entry.
    WriteFileBytes(dir.file("c\\d.bin"), "entry");
    EXPECT_EQ(NativePath(dir.path() + "\\" + NativeNameToCp1251("c\\d.bin")), dir.file("c\\d.bin"));
    EXPECT_EQ(NativePath("C\x98\xED\xB1\x9C" "D.BIN"), dir.file("c\\d.bin"));
}

// A program path matched without regard to case reaches only a case twin:
// a kept byte before a letter is no part of a character the letter's other
// case would make.
TEST(Paths, AProgramPathReachesOnlyACaseTwin)
{
    TempDir dir;
    SetProgramFolder(dir.path());
    std::filesystem::create_directories(dir.file("Dumps"));
    WriteFileBytes(dir.file("Dumps/\xD0\xD1\x92.bin"), "byte and letter");
    EXPECT_EQ(NativePath(Utf8ToCp1251("Dumps\\\xD0\x80.bin")), dir.file("Dumps/\xD0\x80.bin"));
    EXPECT_EQ(NativePath("dumps\\" + NativeNameToCp1251("\xD0\xD0\x82.BIN")), dir.file("Dumps/\xD0\xD1\x92.bin"));
}

// A name from the command line is the system's bytes; a relative one is in
// the current folder.
TEST(Paths, ACommandLineNameIsTheSystemsBytes)
{
    TempDir dir;
    SetProgramFolder("/nowhere");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::string relative, absolute;
    EXPECT_TRUE(SystemArgumentToPath("d\xFF/c\xFF.bin", relative));
    std::filesystem::current_path(before);
    EXPECT_EQ(NativePath(relative), dir.file("d\xFF/c\xFF.bin"));
    EXPECT_TRUE(SystemArgumentToPath("/a/X\\y.bin", absolute));
    EXPECT_EQ(NativePath(absolute), "/a/X\\y.bin");
}

// Mended: with the current folder removed a relative name was taken from
// "." and so from the program folder, ignoring case. It names no file now;
// an absolute name still does.
TEST(Paths, ARelativeCommandLineNameNeedsTheCurrentFolder)
{
    TempDir dir;
    SetProgramFolder(dir.path());
    WriteFileBytes(dir.file("X.BIN"), "program folder's");
    std::filesystem::create_directories(dir.file("gone"));
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.file("gone"));
    std::filesystem::remove(dir.file("gone"));
    std::string relative = "untouched", absolute;
    const bool relativeTaken = SystemArgumentToPath("x.bin", relative);
    const bool absoluteTaken = SystemArgumentToPath(dir.file("x.bin"), absolute);
    std::filesystem::current_path(before);
    EXPECT_FALSE(relativeTaken) << relative;
    EXPECT_EQ(relative, "untouched");
    EXPECT_TRUE(absoluteTaken);
    EXPECT_EQ(absolute, dir.file("x.bin"));
}

// A dropped URL's name is taken from its encoded bytes.
TEST(Paths, ADroppedUrlNamesItsBytes)
{
    const struct {
        const char* Url;
        const char* Native; // nullptr: no local file
    } cases[] = {
        {"file:///d/c%FF.bin", "/d/c\xFF.bin"},
        {"file:///d/c%EF%BF%BD.bin", "/d/c\xEF\xBF\xBD.bin"},
        {"file:///d%20e/%5C.bin", "/d e/\\.bin"},
        {"file:///d/M%C3%BCller", "/d/M\xC3\xBCller"},
        {"file://localhost/x%FF", "/x\xFF"},
        {"file://server/share/x%FF", nullptr},
        {"http://host/x.bin", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = LocalUrlToPath(QUrl::fromEncoded(c.Url));
        if (c.Native)
            EXPECT_EQ(NativePath(path), c.Native) << c.Url;
        else
            EXPECT_EQ(path, "") << c.Url;
    }
}

TEST(Paths, WindowPathsAndShownPaths)
{
    EXPECT_EQ(QStringToPath(QString::fromUtf8("/tmp/M\xC3\xBCller/\xD0\x96.bin")), "/tmp/M\x98\xC3\xBCller/\xC6.bin");
    EXPECT_EQ(NativePath(QStringToPath(QString::fromUtf8("/no such/\xE6\x97\xA5.bin"))), "/no such/\xE6\x97\xA5.bin");
    EXPECT_EQ(DisplayPath("/work/prog\\Dumps\\Backup\\a.bin"), "/work/prog/Dumps/Backup/a.bin");
    EXPECT_EQ(DisplayPath("noname.bin"), "noname.bin");
}

TEST(Paths, NameParts)
{
    EXPECT_EQ(ExtractFileName("Scripts\\grp\\a.chl"), "a.chl");
    EXPECT_EQ(ExtractFilePath("Scripts\\grp/a.chl"), "Scripts\\grp/");
    EXPECT_EQ(ExtractFileExt("d\\x.tar.HEX"), ".HEX");
    EXPECT_EQ(ExtractFileExt("d.x\\noext"), "");
    EXPECT_EQ(ChangeFileExt("d.x\\dump.bin", ".mrk"), "d.x\\dump.mrk");
    EXPECT_EQ(ChangeFileExt("d.x\\dump", ".txt"), "d.x\\dump.txt");
}

TEST(Paths, ValidFileNameReplacesWhatNoFileSystemTakes)
{
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"24C02", "24C02"},
        {"AT24C02/04", "AT24C02-04"},
        {"A\\B:C", "A-B-C"},
        {"x*?\"<>|y", "x------y"},
        {std::string("a\0b\tc", 5), "a-b-c"},
        {"\xCC\xEA\xF1 (1.8V)", "\xCC\xEA\xF1 (1.8V)"}, // Cyrillic and brackets stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidFileName(c.name), c.expected) << c.name;
}
