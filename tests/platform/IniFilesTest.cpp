#include "platform/IniFiles.h"

#include "platform/Cp1251.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using testsupport::FixturePath;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

std::string copyFixture(const TempDir& dir, const std::string& name)
{
    const std::string path = dir.file(name);
    WriteFileBytes(path, ReadFileBytes(FixturePath("platform/" + name)));
    return path;
}

} // namespace

TEST(IniFiles, ReadsWithProfileRules)
{
    TIniFile ini(FixturePath("platform/mixed.ini"));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Parameters", "ComName", "COM3"},   // first occurrence of a key wins
        {"PARAMETERS", "COMNAME", "COM3"},   // names ignore case
        {"parameters", "DelayValue", "-"},   // a second section of the same name is not read
        {"Dump", "FontName", "Courier New"}, // enclosing quotes go
        {"Dump", "Missing", "-"},
        {"Nowhere", "ComName", "-"},
        {"Parameters", "; a comment inside", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadInteger("Parameters", "WorkParam", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Dump", "FontSize", 10), 10);
    EXPECT_EQ(ini.ReadSection("Parameters"), (TStringList{"ComName", "comname", "WorkParam"}));
    EXPECT_EQ(ini.ReadSections(), (TStringList{"Parameters", "Dump"}));
}

TEST(IniFiles, ChangingOneKeyKeepsEveryOtherByte)
{
    TempDir dir;
    const std::string path = copyFixture(dir, "mixed.ini");
    const std::string before = ReadFileBytes(path);
    {
        TIniFile ini(path);
        ini.WriteString("PARAMETERS", "workparam", "77");
        ASSERT_TRUE(ini.UpdateFile());
    }
    std::string expected = before;
    expected.replace(expected.find("WorkParam=0x10"), 14, "workparam=77");
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(IniFiles, NewKeysAndSectionsGoWhereTheyBelong)
{
    TempDir dir;
    const std::string path = dir.file("new.ini");
    WriteFileBytes(path, "[A]\nx=1\n\n[B]\ny=2");
    {
        TIniFile ini(path);
        ini.WriteString("a", "Added", "v");  // after the section's last key, before the blank line
        ini.WriteInteger("C", "Num", -5);    // a new section at the end, in the case given
        ini.WriteString("B", "z", "3");       // after a last line that had no line end
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadFileBytes(path), "[A]\nx=1\nAdded=v\n\n[B]\ny=2\nz=3\n[C]\nNum=-5\n");
}

// A batch write leaves the file as the same writes one by one do: keys
// changed in place, the first of a repeated key or section written, new keys
// after the section's last key, a repeated key in the batch written once.
TEST(IniFiles, WritingASectionAtOnceActsAsWritingEachKey)
{
    const std::vector<std::pair<std::string, std::string>> batch = {
        {"b", "2"}, {"New", " v "}, {"A", "1"}, {"new", "w"}, {"c", "3"}};
    const char* files[] = {
        "",
        "[S]\r\na=0\r\n",
        "[T]\nx=1\n\n[s]\n; note\nB=2\nb=9\n\n\n[U]\ny=2\n[S]\nc=5",
        "; only a comment",
        "[S]\nnew = old\n[S]\na=7\n",
    };
    TempDir dir;
    for (const char* text : files) {
        const std::string each = dir.file("each.ini");
        const std::string atOnce = dir.file("once.ini");
        WriteFileBytes(each, text);
        WriteFileBytes(atOnce, text);
        {
            TIniFile ini(each);
            for (const auto& [key, value] : batch)
                ini.WriteString("S", key, value);
            TIniFile once(atOnce);
            once.WriteSectionValues("S", batch);
            EXPECT_EQ(once.Modified(), ini.Modified()) << text;
        }
        EXPECT_EQ(ReadFileBytes(atOnce), ReadFileBytes(each)) << text;
    }
}

TEST(IniFiles, EraseSectionAndDeleteKey)
{
    TempDir dir;
    const std::string path = dir.file("e.ini");
    WriteFileBytes(path, "[Files]\r\nFile1=a\r\n[Keep]\r\nk=1\r\n[files]\r\nFile2=b\r\n");
    TIniFile ini(path);
    ini.EraseSection("FILES");
    ini.DeleteKey("keep", "K");
    EXPECT_FALSE(ini.SectionExists("Files"));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFileBytes(path), "[Keep]\r\n");
}

TEST(IniFiles, MissingFileReadsEmptyAndUnwritableFileIsReported)
{
    TempDir dir;
    TIniFile missing(dir.file("none.ini"));
    EXPECT_EQ(missing.ReadString("S", "K", "def"), "def");

    TIniFile unwritable(dir.file("no-such-folder/x.ini"));
    unwritable.WriteString("S", "K", "v");
    EXPECT_FALSE(unwritable.UpdateFile());
    EXPECT_TRUE(unwritable.Modified());
}

TEST(IniFiles, SectionValuesKeepFileOrderAndDuplicates)
{
    TempDir dir;
    const std::string path = dir.file("r.ini");
    WriteFileBytes(path, "[Recent Files]\n0=a.bin\n7=b=c.bin\n0=d.bin\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadSectionValues("recent files"), (TStringList{"0=a.bin", "7=b=c.bin", "0=d.bin"}));
}

TEST(IniFiles, EveryOneLineValueReadsBackAsWritten)
{
    TempDir dir;
    const std::string path = dir.file("q.ini");
    const std::string values[] = {"plain", "\"quoted\"", "'single'", " lead", "trail\t", "a\"b", "\"", "",
                                  "\"both\" ", "x = y"};
    {
        TIniFile ini(path);
        for (size_t i = 0; i < std::size(values); ++i)
            ini.WriteString("S", "K" + std::to_string(i), values[i]);
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile ini(path);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.ReadString("S", "K" + std::to_string(i), "-"), values[i]) << i;
    // Ordinary values are stored as they are.
    EXPECT_NE(ReadFileBytes(path).find("K0=plain\r\n"), std::string::npos);
}

// A file that is there but was not read (larger than the bound, a FIFO, no
// read permission) reads as empty and is never replaced by what was
// written into that emptiness: its own lines would be lost.
TEST(IniFiles, AFileThatWasNotReadIsNeverReplaced)
{
    TempDir dir;
    const std::string large = dir.file("large.ini");
    const std::string text = "[S]\r\nK=kept\r\n" + std::string(64, ';') + "\r\n";
    WriteFileBytes(large, text);
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        uint64_t bound;
        const char* why;
    } cases[] = {
        {large, 16, "is larger than 16 bytes"},
        {fifo, 1024, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TIniFile ini(c.path, c.bound);
        EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
        EXPECT_NE(ini.Unread().find("\"" + c.path + "\" " + c.why), std::string::npos) << ini.Unread();
        ini.WriteString("S", "K", "lost");
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadFileBytes(large), text);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Within its bound the same file is read and written as ever.
    TIniFile fits(large, text.size());
    EXPECT_EQ(fits.Unread(), "");
    fits.WriteString("S", "K", "new");
    EXPECT_TRUE(fits.UpdateFile());
    EXPECT_EQ(TIniFile(large).ReadString("S", "K", ""), "new");
}

// Without read permission (for a user whom permissions bind): told as
// such, and kept although writable.
TEST(IniFiles, AFileWithoutReadPermissionIsNeverReplaced)
{
    TempDir dir;
    const std::string path = dir.file("secret.ini");
    WriteFileBytes(path, "[S]\r\nK=kept\r\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string seen = testsupport::AsUnprivilegedUser([&] {
        // The user's own file, made unreadable to that user.
        std::filesystem::copy_file(path, path + ".own");
        ::chmod((path + ".own").c_str(), 0200);
        TIniFile ini(path + ".own");
        ini.WriteString("S", "K", "lost");
        return ini.Unread() + (ini.UpdateFile() ? " replaced" : " kept");
    });
    EXPECT_NE(seen.find("secret.ini.own\" cannot be read: Permission denied."), std::string::npos) << seen;
    EXPECT_NE(seen.find(" kept"), std::string::npos) << seen;
    // Readable again for the test itself, which is that user where the
    // tests do not run as root.
    ASSERT_EQ(::chmod((path + ".own").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(path + ".own"), "[S]\r\nK=kept\r\n");
}

// The lookups after changes agree with a fresh read of the file written:
// the indexes follow every write, erase and deletion, and name sections
// and keys as the case rules of the page do (Cyrillic letters, a kept byte
// in its short and long forms).
TEST(IniFiles, LookupsAfterChangesAgreeWithTheFileWritten)
{
    const std::string keptShort = "\x98\xFF";             // the byte 0xFF, kept
    const std::string keptLong = "\x98\xED\xB3\xBF";    // the same, in the long form
    struct Case {
        const char* what;
        std::string text;
        std::function<void(TIniFile&)> change;
        std::vector<std::pair<std::string, std::string>> lookups; // section, key
    } cases[] = {
        {"Cyrillic names ignore case", "[\xCF\xE0\xF0\xE0\xEC]\r\n\xCA\xEB\xFE\xF7=1\r\n",
         [](TIniFile& ini) { ini.WriteString("\xEF\xC0\xD0\xC0\xCC", "\xEA\xCB\xDE\xD7", "2"); },
         {{"\xCF\xC0\xD0\xC0\xCC", "\xCA\xCB\xDE\xD7"}}},
        {"a kept byte is one name in both forms", "[a" + keptShort + "]\nk" + keptShort + "=1\n",
         [&](TIniFile& ini) { ini.WriteString("A" + keptLong, "K" + keptLong, "2"); },
         {{"a" + keptLong, "k" + keptShort}, {"A" + keptShort, "K" + keptLong}}},
        {"new keys then a lookup of each", "[S]\nx=1\n\n\n[T]\ny=2\n",
         [](TIniFile& ini) {
             ini.WriteString("s", "New", "a");
             ini.WriteString("S", "x", "3");
             ini.WriteSectionValues("S", {{"Z", "4"}, {"new", "5"}});
         },
         {{"S", "new"}, {"S", "x"}, {"S", "z"}, {"T", "y"}}},
        {"a deleted key uncovers a later one", "[S]\nk=1\nK=2\n[S]\nk=3\n",
         [](TIniFile& ini) {
             ini.ReadString("S", "k", "");
             ini.DeleteKey("s", "K");
         },
         {{"S", "k"}}},
        {"an erased section uncovers nothing, a new one takes its name", "[A]\nk=1\n[B]\nk=2\n[a]\nk=3\n",
         [](TIniFile& ini) {
             ini.EraseSection("a");
             ini.WriteString("A", "j", "4");
         },
         {{"A", "j"}, {"B", "k"}}},
        {"a key that reads as a header starts a section", "[S]\nk=1\n\n[T]\nk=2\n",
         [](TIniFile& ini) {
             ini.WriteString("S", "[U] x", "5");
             ini.WriteString("U", "k", "6");
             ini.WriteString("S", "k", "7");
         },
         {{"S", "k"}, {"U", "k"}, {"T", "k"}}},
        {"a section added after a last line without a line end", "[S]\r\nk=1",
         [](TIniFile& ini) {
             ini.WriteString("T", "k", "2");
             ini.WriteString("S", "j", "3");
         },
         {{"S", "k"}, {"S", "j"}, {"T", "k"}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("c.ini");
        WriteFileBytes(path, c.text);
        TIniFile changed(path);
        c.change(changed);
        ASSERT_TRUE(changed.UpdateFile());
        const TIniFile written(path);
        for (const auto& [section, key] : c.lookups) {
            EXPECT_EQ(changed.ReadString(section, key, "-"), written.ReadString(section, key, "-")) << section << "/" << key;
            EXPECT_NE(changed.ReadString(section, key, "-"), "-") << section << "/" << key;
            EXPECT_EQ(changed.ReadSectionValues(section), written.ReadSectionValues(section)) << section;
        }
        EXPECT_EQ(changed.ReadSections(), written.ReadSections());
    }
}

// A key deleted after the section's keys were looked up: the keys after it
// are still found on their own lines, and a write changes its own key.
TEST(IniFiles, AKeyDeletedAfterALookupLeavesTheOthersFoundOnTheirOwnLines)
{
    TempDir dir;
    const std::string path = dir.file("d.ini");
    WriteFileBytes(path, "[S]\r\na=1\r\nb=2\r\nc=3\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "a", "-"), "1");
    ini.DeleteKey("S", "a");
    EXPECT_EQ(ini.ReadString("S", "a", "-"), "-");
    EXPECT_EQ(ini.ReadString("S", "b", "-"), "2");
    ini.WriteString("S", "b", "x");
    EXPECT_EQ(ini.ReadString("S", "c", "-"), "3");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nb=x\r\nc=3\r\n");
}

// Blanks and tabs around a name are no part of it, in a lookup as in the
// file, for names the file had and names a write just gave it alike.
TEST(IniFiles, NamesWithBlanksOrATabAroundThemAreFoundAfterAWrite)
{
    TempDir dir;
    const std::string path = dir.file("b.ini");
    WriteFileBytes(path, "[S]\r\nk=1\r\n");
    TIniFile ini(path);
    ini.WriteString("S", "j", "2");
    ini.WriteString(" T\t", "\tm ", "3");
    const struct {
        const char* Section;
        const char* Key;
        const char* Value;
    } lookups[] = {
        {" S", "k", "1"},   {"S\t", "\tk", "1"}, {"\tS ", " j", "2"}, {"S", "j\t", "2"},
        {"T", "m", "3"},    {" T ", "m ", "3"},  {"\tT", "\tm\t", "3"},
    };
    for (const auto& l : lookups) {
        SCOPED_TRACE(testing::PrintToString(std::string(l.Section) + "/" + l.Key));
        EXPECT_EQ(ini.ReadString(l.Section, l.Key, "-"), l.Value);
        EXPECT_TRUE(ini.SectionExists(l.Section));
        EXPECT_TRUE(ini.ValueExists(l.Section, l.Key));
    }
    ini.WriteString("\tS", "k ", "4");
    EXPECT_EQ(ini.ReadSectionValues("S"), (TStringList{"k=4", "j=2"}));
    ini.DeleteKey(" T", "\tm");
    EXPECT_EQ(ini.ReadSection("T").Count(), 0);
}

// A mark byte that marks nothing, then the byte 1 and a backslash, beside
// a kept backslash in its long form: their case keys differ only by the
// zero after the lone mark, and they are two names, never one.
TEST(IniFiles, ALoneMarkAndAKeptByteAreTwoNames)
{
    const std::string lone = "\x98\x01\\", kept = "\x98\xED\xB1\x9C";
    ASSERT_FALSE(AnsiSameText(lone, kept));
    TempDir dir;
    const std::string path = dir.file("k.ini");
    WriteFileBytes(path, "[S]\r\n" + lone + "=lone\r\n" + kept + "=kept\r\n[" + lone + "]\r\nk=lone\r\n[" + kept +
                             "]\r\nk=kept\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", lone, "-"), "lone");
    EXPECT_EQ(ini.ReadString("S", kept, "-"), "kept");
    EXPECT_EQ(ini.ReadString(lone, "k", "-"), "lone");
    EXPECT_EQ(ini.ReadString(kept, "k", "-"), "kept");
    EXPECT_EQ(ini.ReadSections(), (TStringList{"S", lone, kept}));
}

// A file of many sections, or of one section of many keys, within the
// bound of a text file: reading it whole, name by name, and changing every
// key takes time linear in its size. Found by a scan per name it took many
// minutes.
TEST(IniFiles, AFileOfManySectionsOrKeysIsReadInLinearTime)
{
    constexpr int Entries = 100000;
    std::string sections, keys = "[Root]\r\n";
    for (int i = 0; i < Entries; ++i) {
        const std::string n = std::to_string(i);
        sections += "[Folder " + n + "]\r\nFile=f" + n + "\r\n";
        keys += "Key" + n + "=v" + n + "\r\n";
    }
    ASSERT_LE(std::max(sections.size(), keys.size()), MaxTextFileSize);
    TempDir dir;
    WriteFileBytes(dir.file("sections.ini"), sections);
    WriteFileBytes(dir.file("keys.ini"), keys);
    const auto everySection = [&] {
        TIniFile ini(dir.file("sections.ini"));
        const TStringList names = ini.ReadSections();
        bool right = names.Count() == Entries;
        for (int i = 0; right && i < names.Count(); ++i)
            right = ini.ReadSectionValues(names[i]).Count() == 1 &&
                    ini.ReadString(names[i], "file", "") == "f" + std::to_string(i);
        for (int i = 0; right && i < Entries; ++i)
            ini.WriteString("FOLDER " + std::to_string(i), "Added", "a");
        return right && ini.UpdateFile() && TIniFile(dir.file("sections.ini")).ReadString("folder 7", "added", "") == "a";
    };
    const auto everyKey = [&] {
        TIniFile ini(dir.file("keys.ini"));
        const TStringList names = ini.ReadSection("root");
        bool right = names.Count() == Entries;
        for (int i = 0; right && i < names.Count(); ++i)
            right = ini.ReadString("Root", names[i], "") == "v" + std::to_string(i);
        for (int i = 0; right && i < Entries; ++i) {
            ini.WriteString("Root", "key" + std::to_string(i), "w");
            ini.WriteString("Root", "New" + std::to_string(i), "n");
        }
        return right && ini.UpdateFile() && TIniFile(dir.file("keys.ini")).ReadString("root", "new7", "") == "n";
    };
    EXPECT_EQ(testsupport::WithinCeiling({.Seconds = 90, .MemoryBytes = 0},
                                          [&] { return std::string(everySection() ? "right" : "wrong"); }),
              "right");
    EXPECT_EQ(testsupport::WithinCeiling({.Seconds = 90, .MemoryBytes = 0},
                                          [&] { return std::string(everyKey() ? "right" : "wrong"); }),
              "right");
}
