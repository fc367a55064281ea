// The calculator index: the files a fixture calculators folder gives, the
// entries the tree cannot hold, folder links, and descriptions read from
// and written into scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "FifoGuard.h"
#include "RefusedPlaces.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "calc/uCreateCalcIndex.h"
#include "calc/uCreateCalcIndexTree.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Joins the lines, each followed by CR LF, the last one included. So Crlf({"a", "b"}) gives
// "a\r\nb\r\n" and an empty list gives "". That is the form both index files are compared in.
std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Each test gets its own temporary folder as the program folder, so "Calculators" and both index
// files live only there. The global sort mode and progress callback are reset on both sides of a
// test, so no setting leaks into the next test whatever order they run in.
class CalcIndexTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    // This default member initializer runs at construction, before SetUp replaces the program
    // folder. So it holds the folder in use before the test, and TearDown puts that folder back.
    std::string savedFolder_ = ProgramFolder();

    void SetUp() override
    {
        SetProgramFolder(dir_.path());
        // Every test starts in the mixed sort mode. A test that wants folders first sets it
        // itself.
        FoldersFirst = false;
    }
    void TearDown() override
    {
        FoldersFirst = false;
        // Progress lambdas capture the test's locals by reference. Left set, the callback would
        // point at variables that no longer exist once the test returns.
        CalcIndexProgress = nullptr;
        SetProgramFolder(savedFolder_);
    }
    // Calc("") gives the calculators folder with a trailing "/". Callers rely on that when they
    // append names or strip the last character.
    std::string Calc(const std::string& name) const { return dir_.file("Calculators/" + name); }
    void Script(const std::string& name, const std::string& text) const
    {
        // Creates the parent folders first, so nested names such as "Sub/two.cal" can be written
        // in one call.
        fs::create_directories(fs::path(Calc(name)).parent_path());
        WriteFileBytes(Calc(name), text);
    }
    void CopyFixture() const
    {
        // Copies the whole fixture tree into a calculators folder that does not yet exist. This
        // must be the first thing done to that folder in a test.
        fs::copy(testsupport::FixturePath("calc/index/Calculators"), Calc(""), fs::copy_options::recursive);
    }
};

TEST_F(CalcIndexTest, FixtureFolderGivesTheExpectedFilesInEitherSortMode)
{
    CopyFixture();
    // Both runs work on the same folder, and the second overwrites the pair the first one wrote.
    // Only index.ini is expected to change with the mode; index.txt must be byte-identical in
    // both.
    for (bool foldersFirst : {false, true}) {
        SCOPED_TRACE(foldersFirst);
        FoldersFirst = foldersFirst;
        TStringList notes;
        ASSERT_TRUE(CreateCalculatorsIndex(&notes));
        // A clean fixture must give no notes. On failure the notes are printed to show which file
        // was refused.
        EXPECT_TRUE(notes.Empty()) << notes.Text();
        EXPECT_EQ(ReadFileBytes(Calc("index.txt")), ReadFileBytes(testsupport::FixturePath("calc/index/index.txt")));
        const char* expected = foldersFirst ? "calc/index/index-folders.ini" : "calc/index/index-mixed.ini";
        EXPECT_EQ(ReadFileBytes(Calc("index.ini")), ReadFileBytes(testsupport::FixturePath(expected)));
    }
}

TEST_F(CalcIndexTest, ProgressNamesEachStepAndFolder)
{
    CopyFixture();
    std::vector<std::string> steps;
    bool sawTools = false;
    CalcIndexProgress = [&](int line, const std::string& text) {
        if (line == 1)
            steps.push_back(text);
        else
            sawTools = sawTools || text.find("Tools") != std::string::npos;
    };
    ASSERT_TRUE(CreateCalculatorsIndex());
    EXPECT_EQ(steps, (std::vector<std::string>{"Create calculators index...", "Update index...", "Sort index..."}));
    EXPECT_TRUE(sawTools);
}

TEST_F(CalcIndexTest, MissingCalculatorsFolderIsMadeAndGivesAnEmptyTree)
{
    // No calculators folder exists here. The rebuild still succeeds: index.txt is empty and
    // index.ini holds only the [Root] header.
    ASSERT_TRUE(CreateCalculatorsIndex());
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), "");
    EXPECT_EQ(ReadFileBytes(Calc("index.ini")), "[Root]\r\n");
}

TEST_F(CalcIndexTest, TitlePathKeepsItsFirstAndLastCharacters)
{
    Script("a.cal", "[Memory\\Size]\r\nSIZE(1,1);\r\n");
    // A title with no line end after it is still read as a title.
    Script("b.cal", "[Z]");
    ASSERT_TRUE(CreateCalculatorsIndex());
    // index.txt stores the whole title line, brackets and backslash included, followed by the file
    // it came from.
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), Crlf({"[Memory\\Size]", "File=a.cal", "[Z]", "File=b.cal"}));
}

TEST(CalcTitleTreePath, TakesTheTextUpToTheFirstBracketAndRefusesWhatTheIndexCannotHold)
{
    struct Case {
        const char* title;
        // For accepted titles, reasonPart is "". find("") returns 0, so the check on the reason
        // passes whatever it says, and only the path is compared.
        const char* path; // empty: refused
        const char* reasonPart;
    } cases[] = {
        {"[Memory\\Serial\\Checksum]", "Memory\\Serial\\Checksum", ""},
        {"[Calc] // a comment [x]", "Calc", ""},
        {"[ Tools \\ Crc ]", "Tools\\Crc", ""},
        {"[CRC v1.2]", "CRC v1.2", ""},
        {"[Memory\\\\Size]", "", "empty level"},
        {"[\\Size]", "", "empty level"},
        {"[Size\\]", "", "empty level"},
        {"[]", "", "empty level"},
        {"[A=B]", "", "\"A=B\""},
        {"[A\\[B]", "", "\"[B\""},
        {"[;A]", "", "\";A\""},
        {"[Cal\rc]", "", "\"Cal\rc\""},
        {"[Tab\tbed]", "", "\"Tab\tbed\""},
        {"[Memory\\Size", "", "no closing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string reason;
        EXPECT_EQ(TitleTreePath(c.title, reason), c.path);
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    }
}

TEST_F(CalcIndexTest, BadEntriesAreLeftOutWithANoteAndTheRestIsIndexed)
{
    Script("good.cal", "[Good]\r\n");
    Script("level.cal", "[A\\\\B]\r\n");
    Script("equals.cal", "[A=B]\r\n");
    Script("open.cal", "[Open\r\n");
    // "[Root\\Inner]" is refused, while a top-level calculator titled Root is kept (see the Root
    // test below).
    Script("root.cal", "[Root\\Inner]\r\n");
    // "[Memory]" clashes with the folder that inner.cal's "[memory\\Size]" makes, compared without
    // case. The calculator is the one left out, and the folder keeps the spelling "memory".
    Script("folder.cal", "[Memory]\r\n");
    Script("inner.cal", "[memory\\Size]\r\n");
    // A link to a name that does not exist gets a note like any bad title.
    fs::create_symlink(Calc("nowhere"), Calc("dangling.cal"));
    TStringList notes;
    ASSERT_TRUE(CreateCalculatorsIndex(&notes));
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), Crlf({"[Good]", "File=good.cal", "[memory\\Size]", "File=inner.cal"}));
    // In index.ini, a folder appears as "name=\\" in its parent section and gets a section of its
    // own. A calculator appears as "name=" with an empty value.
    EXPECT_EQ(ReadFileBytes(Calc("index.ini")), Crlf({"[Root]", "Good=", "memory=\\", "[memory]", "Size="}));
    const std::string text = notes.Text();
    for (const char* file : {"level.cal", "equals.cal", "open.cal", "root.cal", "folder.cal", "dangling.cal"})
        EXPECT_NE(text.find(std::string(file) + ": "), std::string::npos) << file << " in " << text;
    // Exactly six notes, so good.cal and inner.cal produced none.
    EXPECT_EQ(notes.Count(), 6);
}

TEST_F(CalcIndexTest, FilesTheIndexCannotNameAreLeftOutWithANote)
{
    // Each of these would read back from "index.txt" as another file (or
    // as none): a backslash as a folder, a leading blank as the name
    // without it, a line end as two lines.
    struct Case {
        std::string file;
        // The title given to the case's script. Notes name it as " [title]: ", which is how the
        // loop below finds each one.
        const char* path;
    } cases[] = {
        {"Sub\\two.cal", "Slash"},
        {" two.cal", "Blank"},
        {" Top/two.cal", "FolderBlank"},
        {"line\nend.cal", "LineEnd"},
    };
    for (const Case& c : cases)
        Script(c.file, std::string("[") + c.path + "]\r\nSIZE(1,1);\r\n");
    // Bytes that are no UTF-8 are kept in the index's text, each name
    // apart, and read back as the file they name.
    Script("\xff\xfe.cal", "[Lost1]\r\n");
    // Two names built from the same two bytes in opposite order must stay two distinct entries,
    // each leading back to its own file.
    Script("\xfe\xff.cal", "[Lost2]\r\n");
    Script("\xff\xfe/inner.cal", "[InLostFolder]\r\n");
    Script("Sub/two.cal", "[Two]\r\n");
    // A blank inside a folder name is kept, unlike a leading blank.
    Script("Mid /five.cal", "[Five]\r\n"); // inside, a blank reads back
    Script("\xff\xfe/plain.txt", "[Text]\r\n"); // no script: no note
    // Only names ending in the script extension are indexed. This copy beside "Sub/two.cal" is
    // neither indexed nor noted.
    Script("Sub/two.cal.shipped", "[Shipped]\r\n"); // the build's new version beside a changed script
    TStringList notes;
    ASSERT_TRUE(CreateCalculatorsIndex(&notes));
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")),
              Crlf({"[Five]", "File=Mid \\five.cal", "[Two]", "File=Sub\\two.cal", "[InLostFolder]",
                    "File=\x98\xFF\x98\xFE\\inner.cal", "[Lost2]", "File=\x98\xFE\x98\xFF.cal", "[Lost1]",
                    "File=\x98\xFF\x98\xFE.cal"}));
    // One note per case and no more, so the .txt file, the .shipped copy and the non-UTF-8 names
    // gave none.
    EXPECT_EQ(notes.Count(), static_cast<int>(std::size(cases))) << notes.Text();
    for (const Case& c : cases)
        EXPECT_NE(notes.Text().find(std::string(" [") + c.path + "]: "), std::string::npos) << c.path;
    // CalculatorFile finds a script from its title. NativePath must turn the stored form back into
    // the original bytes of the name.
    EXPECT_EQ(NativePath(CalculatorFile("Lost1")), Calc("\xff\xfe.cal"));
    EXPECT_EQ(NativePath(CalculatorFile("Lost2")), Calc("\xfe\xff.cal"));
    // Without NativePath, the lookup gives the backslash form under the program folder, as
    // index.txt stores it.
    EXPECT_EQ(CalculatorFile("Two"), ProgramFolder() + "\\Calculators\\Sub\\two.cal");
}

// Scripts whose titles are as long as a title is read make, by the dozen,
// an index the next start could not read (and would build again at every
// start): neither index file is written, the old pair stays, and the note
// says why.
TEST_F(CalcIndexTest, AnIndexPastItsReadBoundIsNotWritten)
{
    // The loop runs while i * Title is at most the bound, so the titles add up to more than the
    // bound. With a bound of 120000, i takes 0, 1 and 2: three titles of over 60000 bytes each,
    // more than 180000 in all.
    constexpr size_t Title = 60000;
    for (size_t i = 0; i * Title <= MaxCalcIndexFileSize; ++i)
        Script("c" + std::to_string(i) + ".cal", "[" + std::to_string(i) + std::string(Title, 'T') + "]\r\n");
    WriteFileBytes(Calc("index.txt"), "[Old]\r\nFile=old.cal\r\n");
    WriteFileBytes(Calc("index.ini"), "[Root]\r\nOld=\r\n");
    TStringList notes;
    // An index over the bound makes the rebuild fail as a whole. The old index.txt and index.ini
    // written just above must survive unchanged.
    EXPECT_FALSE(CreateCalculatorsIndex(&notes));
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), "[Old]\r\nFile=old.cal\r\n");
    EXPECT_EQ(ReadFileBytes(Calc("index.ini")), "[Root]\r\nOld=\r\n");
    ASSERT_EQ(notes.Count(), 1);
    EXPECT_NE(notes[0].find("more than the " + std::to_string(MaxCalcIndexFileSize) + " bytes"), std::string::npos)
        << notes[0].substr(0, 300);
}

TEST_F(CalcIndexTest, TopLevelCalculatorNamedRootStaysACalculator)
{
    Script("root.cal", "[Root]\r\n");
    ASSERT_TRUE(CreateCalculatorsIndex());
    // At the top level, Root is only a key inside the [Root] section, so a calculator may carry
    // that name.
    EXPECT_EQ(ReadFileBytes(Calc("index.ini")), Crlf({"[Root]", "Root="}));
}

TEST_F(CalcIndexTest, FoldersDifferingOnlyInCaseShareOneSection)
{
    Script("a.cal", "[Mem\\A]\r\n");
    Script("b.cal", "[MEM\\B]\r\n");
    ASSERT_TRUE(CreateCalculatorsIndex());
    // Folder names are compared without case. Both calculators land in one section spelt "Mem",
    // and "MEM" gives no second folder.
    EXPECT_EQ(ReadFileBytes(Calc("index.ini")), Crlf({"[Root]", "Mem=\\", "[Mem]", "A=", "B="}));
}

// An index of many folders, and of many calculators at the top level, is
// made and checked against its file list in time linear in its size: each
// section and each name is found through an index, not by a scan.
TEST_F(CalcIndexTest, AnIndexOfManyFoldersAndCalculatorsIsMadeAndCheckedInLinearTime)
{
    constexpr int Entries = 100000;
    std::vector<TCalcIndexEntry> entries;
    std::string txt;
    for (int i = 0; i < Entries; ++i) {
        const std::string n = std::to_string(i);
        // Every other calculator in a folder of its own, the rest at the top.
        entries.push_back({i % 2 ? "F" + n + "\\C" : "C" + n, "c" + n + ".cal"});
        // index.txt is built here directly, not by a rebuild, so only IndexIniText and the
        // agreement check are timed.
        txt += "[" + entries.back().Path + "]\r\nFile=" + entries.back().File + "\r\n";
    }
    fs::create_directories(Calc(""));
    WriteFileBytes(Calc("index.txt"), txt);
    const auto work = [&] {
        const std::string ini = IndexIniText(entries, false, nullptr);
        WriteFileBytes(Calc("index.ini"), ini);
        // The generated index.ini must also fit the text read bound. Otherwise the agreement check
        // would have to read a file the program refuses.
        return ini.size() <= MaxTextFileSize && CalculatorsIndexAgrees();
    };
    // The work must finish within 90 seconds. A scan per section or per name would make it
    // quadratic and exceed that at 100000 entries.
    EXPECT_EQ(testsupport::WithinCeiling({.Seconds = 90, .MemoryBytes = 0},
                                          [&] { return std::string(work() ? "right" : "wrong"); }),
              "right");
}

TEST_F(CalcIndexTest, FolderLinkLoopIsScannedOnce)
{
    Script("Loop/calc.cal", "[Looped]\r\n");
    // "back" leads to the calculators folder itself and "self" to Loop. Following either would
    // walk the same scripts again and again.
    fs::create_directory_symlink(Calc(""), Calc("Loop/back"));
    fs::create_directory_symlink(Calc("Loop"), Calc("Loop/self"));
    ASSERT_TRUE(CreateCalculatorsIndex());
    // One entry only: the walk enters neither link, so calc.cal is indexed exactly once.
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), Crlf({"[Looped]", "File=Loop\\calc.cal"}));
}

// ExchangeOnce is installed as a plain function pointer that cannot capture anything. It reads the
// two folder names from these globals.
std::string exchangedA, exchangedB;
bool exchanged = false;
// Exchanges the two folders the first time it is called.
void ExchangeOnce()
{
    if (!exchanged)
        exchanged = ::renameat2(AT_FDCWD, exchangedA.c_str(), AT_FDCWD, exchangedB.c_str(), RENAME_EXCHANGE) == 0;
}

// The calculators folder exchanged with another once the rebuild holds it
// and before it makes its writers there, or once the first index file is
// being written: both files go into the one folder the rebuild walked to,
// never one into each, nor into the folder its name leads to by then.
TEST_F(CalcIndexTest, BothIndexFilesGoIntoOneFolderWhateverItsNameLeadsTo)
{
    const struct {
        const char* When;
        // A pointer to the hook variable itself, so the loop can install ExchangeOnce and later
        // clear it for either hook alike.
        void (**Hook)();
    } cases[] = {
        {"between the walk and the writers", &CalcIndexFolderHeldForTest},
        {"at the first system call of the save", &FileCallForTest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.When);
        // The previous round swapped the two folders. Both are removed so each round starts from a
        // fresh calculators folder and an empty Spare.
        fs::remove_all(Calc(""));
        fs::remove_all(dir_.file("Spare"));
        Script("a.cal", "[A]\r\n");
        fs::create_directory(dir_.file("Spare"));
        exchangedA = Calc("");
        // Drops the trailing "/" from Calc("") so the rename gets the folder's own name.
        exchangedA.pop_back();
        exchangedB = dir_.file("Spare");
        exchanged = false;
        *c.Hook = ExchangeOnce;
        const bool written = CreateCalculatorsIndex();
        *c.Hook = nullptr;
        // Proves the hook actually ran at the point the case names, so the checks below test the
        // swap and not an ordinary run.
        ASSERT_TRUE(exchanged);
        EXPECT_TRUE(written);
        // The folder the rebuild walked to is now named Spare.
        EXPECT_TRUE(fs::exists(dir_.file("Spare/index.txt")));
        EXPECT_TRUE(fs::exists(dir_.file("Spare/index.ini")));
        if (fs::exists(dir_.file("Spare/index.txt")))
            EXPECT_EQ(ReadFileBytes(dir_.file("Spare/index.txt")), "[A]\r\nFile=a.cal\r\n");
        // The name "Calculators" now leads to the former Spare folder, and no index file may
        // appear there.
        EXPECT_FALSE(fs::exists(Calc("index.txt")));
        EXPECT_FALSE(fs::exists(Calc("index.ini")));
    }
}

TEST_F(CalcIndexTest, FailedWriteKeepsTheOldIndex)
{
    Script("a.cal", "[A]\r\n");
    WriteFileBytes(Calc("index.ini"), "[Root]\r\nOld=\r\n");
    // A folder named index.txt cannot be replaced by a file. index.ini, which could be written,
    // must also keep its old text.
    fs::create_directory(Calc("index.txt")); // cannot be replaced by a file
    TStringList notes;
    EXPECT_FALSE(CreateCalculatorsIndex(&notes));
    EXPECT_EQ(ReadFileBytes(Calc("index.ini")), "[Root]\r\nOld=\r\n");
    EXPECT_NE(notes.Text().find("cannot be written"), std::string::npos);
}

// A calculators folder that cannot be made says why, as the system does:
// a file at its name, and a program folder the user may not write.
TEST_F(CalcIndexTest, AFolderThatCannotBeMadeSaysWhy)
{
    // Every call expects the rebuild to fail and returns only its notes, so both causes are
    // checked in the same way.
    const auto notesOfARebuild = [] {
        TStringList notes;
        EXPECT_FALSE(CreateCalculatorsIndex(&notes));
        return notes.Text();
    };
    // The note names the folder on one line and gives the system's reason on the next, ending with
    // a period.
    const std::string folder = "The folder " + dir_.file("Calculators") + " cannot be made\r\n";
    WriteFileBytes(dir_.file("Calculators"), "a file where the folder belongs");
    EXPECT_EQ(notesOfARebuild(), folder + std::strerror(EEXIST) + ".\r\n");
    fs::remove(dir_.file("Calculators"));
    ::chmod(dir_.path().c_str(), 0555);
    const std::string told = testsupport::AsUnprivilegedUser(notesOfARebuild);
    ::chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(told, folder + std::strerror(EACCES) + ".\r\n");
}

bool FailSecondFlush()
{
    // The count persists across calls, so the 1st flush passes, the 2nd fails, the 3rd passes, and
    // so on. Only one case uses it: its first index file is flushed and its second fails.
    static int flushes = 0;
    return ++flushes % 2 == 0;
}
bool FailEveryFlush() { return true; }

TEST_F(CalcIndexTest, EitherIndexFileRefusedKeepsBothOldFiles)
{
    const std::string oldTxt = Crlf({"[Old]", "File=old.cal"});
    const std::string oldIni = Crlf({"[Root]", "Old="});
    using fs::perms;
    struct Case {
        const char* name;
        // Each fault is applied after the old pair is written and before the rebuild runs.
        std::function<void(const std::string& folder)> fault; // given the calculators folder, with "/"
        // Installed as FailWritesForTest. A true result makes that flush fail.
        bool (*failWrites)();
        // The errno whose text must follow "cannot be written" in the note.
        int why; // the system's reason told
    } cases[] = {
        {"index.txt read-only", [](const std::string& f) { fs::permissions(f + "index.txt", perms::owner_read); }, nullptr,
         ReadOnlyFileError},
        {"index.ini read-only", [](const std::string& f) { fs::permissions(f + "index.ini", perms::owner_read); }, nullptr,
         ReadOnlyFileError},
        {"index.ini a folder",
         [](const std::string& f) {
             // The old index.ini file is removed first so a folder can take its name. Writing it
             // then fails with EISDIR.
             fs::remove(f + "index.ini");
             fs::create_directory(f + "index.ini");
         },
         nullptr, EISDIR},
        {"disk full", nullptr, FailEveryFlush, ENOSPC},
        {"disk full at the second file", nullptr, FailSecondFlush, ENOSPC},
        {"folder read-only", [](const std::string& f) { fs::permissions(f, perms::owner_read | perms::owner_exec); },
         nullptr, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the whole folder, because earlier cases changed permissions or
        // replaced files.
        fs::remove_all(Calc(""));
        Script("new.cal", "[New]\r\nSIZE(1,1);\r\n");
        WriteFileBytes(Calc("index.txt"), oldTxt);
        WriteFileBytes(Calc("index.ini"), oldIni);
        if (c.fault)
            c.fault(Calc(""));
        FailWritesForTest = c.failWrites;
        TStringList notes;
        EXPECT_FALSE(CreateCalculatorsIndex(&notes));
        FailWritesForTest = nullptr;
        // Full access is given back to the folder before it is read. This also undoes the
        // read-only folder case.
        fs::permissions(Calc(""), fs::perms::owner_all);
        EXPECT_NE(notes.Text().find("cannot be written" + testsupport::ReasonLine(c.why) + "\r\n"), std::string::npos)
            << notes.Text();
        EXPECT_EQ(ReadFileBytes(Calc("index.txt")), oldTxt);
        // One case turned index.ini into a folder, so its old text is only checked when it is
        // still a file.
        if (fs::is_regular_file(Calc("index.ini"))) {
            EXPECT_EQ(ReadFileBytes(Calc("index.ini")), oldIni);
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Calc("")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // The exact listing proves that no partly written or temporary file was left in the folder
        // by either failure.
        EXPECT_EQ(names, (std::vector<std::string>{"index.ini", "index.txt", "new.cal"})) << "nothing left behind";
        // Both files are made writable again so the next round's remove_all and the final cleanup
        // can delete them.
        fs::permissions(Calc("index.txt"), fs::perms::owner_all);
        if (fs::is_regular_file(Calc("index.ini")))
            fs::permissions(Calc("index.ini"), fs::perms::owner_all);
    }
}

TEST_F(CalcIndexTest, IndexPairAgreesWhenTreeAndFilesListTheSameCalculators)
{
    struct Case {
        const char* name;
        // A null pointer means the file is not written at all.
        const char* txt; // nullptr: missing
        const char* ini;
        bool agrees;
    } cases[] = {
        {"both empty", "", "[Root]\r\n", true},
        {"one calculator", "[A\\B]\r\nFile=b.cal\r\n", "[Root]\r\nA=\\\r\n[A]\r\nB=\r\n", true},
        {"folder spelt otherwise in the tree", "[MEM\\B]\r\nFile=b.cal\r\n", "[Root]\r\nMem=\\\r\n[Mem]\r\nb=\r\n", true},
        {"folders first", "[Z]\r\nFile=z.cal\r\n[A\\B]\r\nFile=b.cal\r\n", "[Root]\r\nA=\\\r\nZ=\r\n[A]\r\nB=\r\n", true},
        {"folder listed twice", "[A\\B]\r\nFile=b.cal\r\n", "[Root]\r\nA=\\\r\nA=\\\r\n[A]\r\nB=\r\n", true},
        {"empty folder section missing", "", "[Root]\r\nA=\\\r\n", true},
        {"index.txt missing", nullptr, "[Root]\r\n", false},
        {"index.ini missing", "", nullptr, false},
        {"new index.txt beside the old index.ini", "[A]\r\nFile=a.cal\r\n[B]\r\nFile=b.cal\r\n", "[Root]\r\nA=\r\n", false},
        {"a calculator of the tree without its file", "[A]\r\nFile=a.cal\r\n", "[Root]\r\nA=\r\nB=\r\n", false},
        {"an entry without File", "[A]\r\nFile=a.cal\r\n[B]\r\n", "[Root]\r\nA=\r\nB=\r\n", false},
        {"a calculator in another folder", "[A\\B]\r\nFile=b.cal\r\n", "[Root]\r\nA=\\\r\nB=\r\n[A]\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Calc(""));
        fs::create_directories(Calc(""));
        if (c.txt)
            WriteFileBytes(Calc("index.txt"), c.txt);
        if (c.ini)
            WriteFileBytes(Calc("index.ini"), c.ini);
        EXPECT_EQ(CalculatorsIndexAgrees(), c.agrees);
    }
    // After the hand-made pairs, a real rebuild in either sort mode must produce a pair that
    // agrees.
    fs::remove_all(Calc(""));
    CopyFixture();
    for (bool foldersFirst : {false, true}) {
        FoldersFirst = foldersFirst;
        ASSERT_TRUE(CreateCalculatorsIndex());
        EXPECT_TRUE(CalculatorsIndexAgrees()) << "a rebuilt pair, folders first: " << foldersFirst;
    }
}

TEST_F(CalcIndexTest, CalculatorsWhoseTitlesDifferOnlyInCaseAreNamedWhenLeftOut)
{
    struct Case {
        const char* first;
        const char* second;
        // The lookup uses the refused script's spelling. Still finding a.cal shows that titles are
        // matched without case.
        const char* path; // of the one kept
        // index.ini uses the spelling of a.cal, the one that was kept.
        const char* ini;
    } cases[] = {
        {"[Calc]", "[CALC]", "calc", "[Root]\r\nCalc=\r\n"},
        {"[Calc]", "[Calc]", "Calc", "[Root]\r\nCalc=\r\n"},
        {"[Mem\\Sum]", "[MEM\\sum]", "MEM\\sum", "[Root]\r\nMem=\\\r\n[Mem]\r\nSum=\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        fs::remove_all(Calc(""));
        Script("a.cal", std::string(c.first) + "\r\nSIZE(1,1);\r\n");
        Script("b.cal", std::string(c.second) + "\r\nSIZE(1,1);\r\n");
        TStringList notes;
        ASSERT_TRUE(CreateCalculatorsIndex(&notes));
        EXPECT_EQ(ReadFileBytes(Calc("index.ini")), c.ini);
        ASSERT_EQ(notes.Count(), 1);
        // rfind at position 0 checks the note starts with "b.cal: ". The later script is the one
        // left out, and its note names a.cal.
        EXPECT_EQ(notes[0].rfind("b.cal: ", 0), 0u) << notes[0];
        EXPECT_NE(notes[0].find("a.cal"), std::string::npos) << notes[0];
        EXPECT_EQ(CalculatorFile(c.path), ProgramFolder() + "\\Calculators\\a.cal");
        EXPECT_TRUE(CalculatorsIndexAgrees());
    }
}

TEST_F(CalcIndexTest, LinksAreFollowedOnlyToScriptsInsideTheFolder)
{
    fs::create_directories(dir_.file("outside/Big"));
    WriteFileBytes(dir_.file("outside/victim.cal"), "[Victim]\r\nSIZE(1,1);\r\n");
    WriteFileBytes(dir_.file("outside/Big/deep.cal"), "[Big\\Deep]\r\nSIZE(1,1);\r\n");
    Script("Real/a.cal", "[Real\\A]\r\nSIZE(1,1);\r\n");
    Script("Real/b.txt", "[Real\\Text]\r\nSIZE(1,1);\r\n");
    struct Case {
        const char* link;
        std::string target;
        bool folder;
        const char* note;
    } cases[] = {
        {"sub/up", "../../", true, "sub\\up: a link to a folder"},
        {"system", dir_.file("outside"), true, "system: a link to a folder"},
        {"root", "/", true, "root: a link to a folder"},
        {"alias", "Real", true, "alias: a link to a folder"},
        {"out.cal", dir_.file("outside/victim.cal"), false, "out.cal: the link leads out"},
        {"text.cal", "Real/b.txt", false, "text.cal: the link leads out"},
        {"twin.cal", "Real/a.cal", false, "twin.cal: the calculator Real\\A has the title of Real\\a.cal"},
    };
    for (const Case& c : cases) {
        // Creates "sub" for the first link. The others sit at the top.
        fs::create_directories(fs::path(Calc(c.link)).parent_path());
        if (c.folder)
            fs::create_directory_symlink(c.target, Calc(c.link));
        else
            fs::create_symlink(c.target, Calc(c.link));
    }
    TStringList notes;
    ASSERT_TRUE(CreateCalculatorsIndex(&notes));
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), Crlf({"[Real\\A]", "File=Real\\a.cal"}));
    for (const Case& c : cases)
        EXPECT_NE(notes.Text().find(c.note), std::string::npos) << c.note << " in " << notes.Text();
    // One note per link, so Real/b.txt itself and the scripts outside gave no note of their own.
    EXPECT_EQ(notes.Count(), static_cast<int>(std::size(cases))) << notes.Text();
}

// A FIFO would keep the rebuild (and the start-up with it) waiting for a
// writer for ever, a socket cannot be read, a device may never end: none is
// a script, and each is left out with a note without being opened.
TEST_F(CalcIndexTest, FifosAndSocketsAmongTheScriptsAreNotedAndNeverOpened)
{
    Script("real.cal", "[Real]\r\n");
    fs::create_directories(Calc("sub"));
    testsupport::TFifoGuard fifos({Calc("pipe.cal"), Calc("sub/Pipe.CAL")});
    // A link to a FIFO is left out in the same way as the FIFO itself.
    fs::create_symlink("pipe.cal", Calc("piped.cal"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Calc("socket.cal");
    // sun_path has a fixed size. The address was zeroed, so a shorter path copied without its
    // terminator still ends in a zero byte.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding creates the socket file at the path, among the scripts.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    TStringList notes;
    ASSERT_TRUE(CreateCalculatorsIndex(&notes));
    ::close(sock);
    EXPECT_FALSE(fifos.Hung());
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), Crlf({"[Real]", "File=real.cal"}));
    // "sub\\Pipe.CAL" shows that an upper-case extension still marks a script, and one in a
    // subfolder is noted by its backslash path.
    for (const char* name : {"pipe.cal", "sub\\Pipe.CAL", "piped.cal", "socket.cal"})
        EXPECT_NE(notes.Text().find(std::string(name) + ": no regular file"), std::string::npos)
            << name << " in " << notes.Text();
    EXPECT_EQ(notes.Count(), 4) << notes.Text();
}

TEST(CalcSplitFirstPart, TakesThePartBeforeTheFirstBackslash)
{
    struct Case {
        const char* path;
        const char* first;
        const char* rest;
    } cases[] = {{"A\\B\\C", "A", "B\\C"}, {"A", "A", ""}, {"", "", ""}, {"\\B", "", "B"}};
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(SplitFirstPart(path), c.first) << c.path;
        EXPECT_EQ(path, c.rest) << c.path;
    }
}

TEST(CalcScriptTitleLine, IsTheFirstLineOrTheSecondAfterAnEmptyOne)
{
    // Only the first line counts when it is not empty. The line end is not part of the result.
    EXPECT_EQ(ScriptTitleLine("[A]\r\n[B]\r\n"), "[A]");
    EXPECT_EQ(ScriptTitleLine("\r\n[B]\r\n"), "[B]");
    // A bare LF also ends the empty first line, and a last line without any line end is still
    // returned.
    EXPECT_EQ(ScriptTitleLine("\n[B]"), "[B]");
    // Empty text gives an empty title.
    EXPECT_EQ(ScriptTitleLine(""), "");
}

} // namespace
