// A calculator's description and picture: reading the header of its
// script, writing an edited description back without touching the code,
// and storing a picked picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AtOpen.h"
#include "RefusedPlaces.h"
#include "FolderContents.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "WalkedElsewhere.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCalcPicture.h"
#include "calc/uCreateCalcIndex.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Each line is followed by CR LF, so the text always ends with a line end and an empty list gives
// an empty string; for example {"a", "b"} gives "a\r\nb\r\n".
std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Each test runs with the program folder pointed at a fresh temporary folder, so the index, the
// scripts and the pictures all resolve under dir_; TearDown puts the earlier folder back.
class CalcInfoTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    // Initialized when the fixture is built, before SetUp changes the program folder, so it holds
    // the folder the test found.
    std::string savedFolder_ = ProgramFolder();

    void SetUp() override { SetProgramFolder(dir_.path()); }
    void TearDown() override { SetProgramFolder(savedFolder_); }
    // Maps a name under Calculators in the temporary folder, written with "/"; Calc("") names the
    // folder itself, ending in a separator, so callers can append "Pictures" directly.
    std::string Calc(const std::string& name) const { return dir_.file("Calculators/" + name); }
    // One indexed script, Tools\Crc in Calculators/crc.cal.
    void Script(const std::string& text) const
    {
        // Every call rewrites both the script and the index, so each table case starts from the
        // same one-entry index whatever the last case left.
        fs::create_directories(Calc(""));
        WriteFileBytes(Calc("crc.cal"), text);
        WriteFileBytes(Calc("index.txt"), "[Tools\\Crc]\r\nFile=crc.cal\r\n");
    }
    // Description and Picture both call GetCalculatorInfo and keep only one of its two outputs;
    // the default path is the one Script puts in the index.
    std::string Description(const std::string& path = "Tools\\Crc") const
    {
        std::string picture, description;
        GetCalculatorInfo(picture, path, description);
        return description;
    }
    std::string Picture(const std::string& path) const
    {
        std::string picture, description;
        GetCalculatorInfo(picture, path, description);
        return picture;
    }
};

// The description is the '!' lines after the title, without the '!', each ended by CR LF; empty
// lines and lines starting with // or # are skipped, and the first code line ends the header, with
// SIZE matched in any case but not inside the title or a '!' line.
TEST_F(CalcInfoTest, DescriptionIsTheBangLinesBeforeTheCode)
{
    struct Case {
        const char* name;
        std::vector<std::string> script;
        const char* description;
    } cases[] = {
        {"lines up to SIZE", {"[Tools\\Crc]", "!Line one", "", "!Line two", "SIZE(1,1);", "!later"},
         "Line one\r\nLine two\r\n"},
        {"title after an empty line", {"", "[Tools\\Crc]", "!One", "size(1,1);"}, "One\r\n"},
        {"title holding size", {"[Tools\\Crc size]", "!One", "SIZE(1,1);"}, "One\r\n"},
        {"bang line holding size", {"[Tools\\Crc]", "!Any size", "SIZE(1,1);"}, "Any size\r\n"},
        {"other header lines skipped", {"[Tools\\Crc]", "// note", "#x", "!One", "SIZE(1,1);"}, "One\r\n"},
        {"4574 ends it", {"[Tools\\Crc]", "4574", "!Two"}, ""},
        {"none", {"[Tools\\Crc]", "SIZE(1,1);"}, ""},
        {"no title, code first", {"SIZE 1", "!later"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(Crlf(c.script));
        EXPECT_EQ(Description(), c.description);
    }
    // A path missing from the index gives an empty description rather than an error.
    EXPECT_EQ(Description("Tools\\Other"), "");
}

// The memo lines become '!' lines right after the title, replacing the old ones, and everything
// from the first code line on keeps its bytes; '#' and '@' header lines move above the new
// description and other header lines go below it.
TEST_F(CalcInfoTest, SavingTheDescriptionTouchesOnlyTheHeader)
{
    struct Case {
        const char* name;
        std::string before;
        TStringList memo;
        std::string after;
    } cases[] = {
        {"replaces the old description",
         Crlf({"[Tools\\Crc]", "!old", "SIZE(1,1);", "FORM {", "}"}), {"New one", "New two"},
         Crlf({"[Tools\\Crc]", "!New one", "!New two", "SIZE(1,1);", "FORM {", "}"})},
        {"code lines starting with @ # ! stay where they are",
         Crlf({"[Tools\\Crc]", "!old", "SIZE(1,1);", "ONAPPLY {", "@address = 1;", "#x", "!y", "}"}), {"D"},
         Crlf({"[Tools\\Crc]", "!D", "SIZE(1,1);", "ONAPPLY {", "@address = 1;", "#x", "!y", "}"})},
        {"header # and @ lines come first, other header lines after",
         Crlf({"[Tools\\Crc]", "// c", "!old", "#h", "@a", "SIZE(1,1);"}), {"D"},
         Crlf({"[Tools\\Crc]", "#h", "@a", "!D", "// c", "SIZE(1,1);"})},
        {"title on the second line stays above the description",
         Crlf({"", "[Tools\\Crc]", "!old", "SIZE(1,1);"}), {"D"},
         Crlf({"", "[Tools\\Crc]", "!D", "SIZE(1,1);"})},
        {"empty memo removes the description",
         Crlf({"[Tools\\Crc]", "!old", "SIZE(1,1);"}), {},
         Crlf({"[Tools\\Crc]", "SIZE(1,1);"})},
        {"line ends of the file kept", "[Tools\\Crc]\n!old\nSIZE(1,1);", {"D"}, "[Tools\\Crc]\n!D\nSIZE(1,1);"},
    };
    // Each case writes its own script through Script, so the index always maps Tools\Crc to
    // crc.cal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.before);
        // ASSERT stops the loop at the first refused save, since the byte comparison after it
        // would then only repeat the failure.
        ASSERT_TRUE(SaveCalculatorDescription("Tools\\Crc", c.memo));
        EXPECT_EQ(ReadFileBytes(Calc("crc.cal")), c.after);
    }
}

TEST_F(CalcInfoTest, SavedDescriptionReadsBackAndTheScriptStaysIndexed)
{
    // The title sits on the second line here, after an empty first line; the index rebuilt
    // afterwards must still find it there and give the same entry.
    Script(Crlf({"", "[Tools\\Crc]", "SIZE(1,1);"}));
    ASSERT_TRUE(SaveCalculatorDescription("Tools\\Crc", {"First", "Second"}));
    EXPECT_EQ(Description(), "First\r\nSecond\r\n");
    ASSERT_TRUE(CreateCalculatorsIndex());
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), "[Tools\\Crc]\r\nFile=crc.cal\r\n");
}

// A description that would make the script longer than a script is read
// within is refused and told; the script stays as it was.
TEST_F(CalcInfoTest, ADescriptionThatWouldOutgrowTheScriptsReadBoundIsRefused)
{
    // head ends with "// " after the code line, and the filler is sized so that head, filler and
    // the final CR LF come to exactly MaxCalculatorFileSize bytes; adding "!D\r\n" would then go
    // over the bound by 4.
    const std::string head = Crlf({"[Tools\\Crc]", "SIZE(1,1);"}) + "// ";
    const std::string full = head + std::string(MaxCalculatorFileSize - head.size() - 2, 'c') + "\r\n";
    Script(full);
    std::string error;
    EXPECT_FALSE(SaveCalculatorDescription("Tools\\Crc", {"D"}, &error));
    // The error names the bound in bytes, so the user learns the limit that was hit.
    EXPECT_NE(error.find("more than the " + std::to_string(MaxCalculatorFileSize) + " bytes"), std::string::npos)
        << error;
    // EXPECT_TRUE with == reports only the message on failure, rather than printing both strings
    // of MaxCalculatorFileSize bytes.
    EXPECT_TRUE(ReadFileBytes(Calc("crc.cal")) == full) << "the script was changed";
}

// A description that cannot be written says why, as the system tells it,
// also where the program's own rule refuses the script (a read-only one,
// which permissions do not keep root from).
TEST_F(CalcInfoTest, ADescriptionThatCannotBeWrittenSaysWhy)
{
    const std::string script = Crlf({"[Tools\\Crc]", "SIZE(1,1);"});
    // First the script itself is made read-only, which the program refuses with its own
    // ReadOnlyFileError; then the Calculators folder is, where the system answers EACCES.
    const std::pair<std::string, int> cases[] = {{Calc("crc.cal"), ReadOnlyFileError}, {Calc(""), EACCES}};
    for (const auto& [readOnly, why] : cases) {
        SCOPED_TRACE(readOnly);
        Script(script);
        ::chmod(readOnly.c_str(), 0555);
        std::string error;
        EXPECT_FALSE(SaveCalculatorDescription("Tools\\Crc", {"D"}, &error));
        ::chmod(readOnly.c_str(), 0755);
        EXPECT_TRUE(error.starts_with("Cannot write the description into ")) << error;
        EXPECT_TRUE(error.ends_with(testsupport::ReasonLine(why))) << error;
        EXPECT_EQ(ReadFileBytes(Calc("crc.cal")), script);
    }
}

// Both a path missing from the index and an indexed path whose script is gone are refused.
TEST_F(CalcInfoTest, SavingForAPathNotInTheIndexChangesNothing)
{
    Script(Crlf({"[Tools\\Crc]", "SIZE(1,1);"}));
    EXPECT_FALSE(SaveCalculatorDescription("Tools\\Other", {"D"}));
    fs::remove(Calc("crc.cal"));
    EXPECT_FALSE(SaveCalculatorDescription("Tools\\Crc", {"D"}));
    // A refused save does not create the missing script.
    EXPECT_FALSE(fs::exists(Calc("crc.cal")));
}

// A save needs the title on the first line or after exactly one empty line; a blank line holding
// spaces, a comment, or code before the title makes the script refused.
TEST_F(CalcInfoTest, ShortScriptsSaveAndScriptsWithoutATitleAreRefused)
{
    struct Case {
        const char* name;
        std::string before;
        // nullptr marks a refused save, after which the file must still hold its old bytes.
        const char* after; // nullptr: refused, the file unchanged
    } cases[] = {
        {"empty", "", nullptr},
        {"one empty line", "\r\n", nullptr},
        {"two empty lines", "\n\n", nullptr},
        {"title alone", "[Tools\\Crc]", "[Tools\\Crc]\r\n!D\r\n"},
        {"title and line end", "[Tools\\Crc]\n", "[Tools\\Crc]\n!D\n"},
        {"title on the second line", "\r\n[Tools\\Crc]", "\r\n[Tools\\Crc]\r\n!D\r\n"},
        {"header line without line end", "[Tools\\Crc]\r\n// c", "[Tools\\Crc]\r\n!D\r\n// c"},
        {"code alone", "SIZE(1,1);", nullptr},
        {"code first", "SIZE 1\r\n!old\r\n", nullptr},
        {"code after an empty line", "\r\nSIZE 1\r\n", nullptr},
        {"blank first line", "  \r\n[Tools\\Crc]\r\nSIZE 1\r\n", nullptr},
        {"comment first", "// c\r\n[Tools\\Crc]\r\nSIZE 1\r\n", nullptr},
        {"title ending in a CR keeps it", "\n[Tools\\Crc]\r", "\n[Tools\\Crc]\r\r\n!D\n"},
    };
    // "title alone" has no line end at all, and the new lines then take CR LF; in "header line
    // without line end" the trailing '// c' keeps having none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.before);
        std::string error;
        EXPECT_EQ(SaveCalculatorDescription("Tools\\Crc", {"D"}, &error), c.after != nullptr);
        // The expected bytes are the new text for an accepted save and the unchanged old text for
        // a refused one.
        EXPECT_EQ(ReadFileBytes(Calc("crc.cal")), c.after ? std::string(c.after) : c.before);
        // An accepted save must read back as the single line D; a refused one must name the
        // script's file in its error.
        if (c.after)
            EXPECT_EQ(Description(), "D\r\n");
        else
            EXPECT_NE(error.find("crc.cal"), std::string::npos) << error;
    }
}

TEST_F(CalcInfoTest, TheCodeKeepsItsBytesWhateverItsLineEnds)
{
    // From the line holding SIZE on nothing changes, lone CRs included.
    const std::string code = "SIZE(1,1);\r\nFORM{\n}\r\rVAR N;\n\r\n";
    // The first line ends in LF, so the new '!' lines get LF; '#x' keeps its LF and moves above
    // them, and '// c' keeps its CR LF below them.
    Script("[Tools\\Crc]\n!old\r\n#x\n// c\r\n" + code);
    ASSERT_TRUE(SaveCalculatorDescription("Tools\\Crc", {"One", "Two"}));
    // Header lines kept keep their own line ends; new ones take the first.
    EXPECT_EQ(ReadFileBytes(Calc("crc.cal")), "[Tools\\Crc]\n#x\n!One\n!Two\n// c\r\n" + code);
    EXPECT_EQ(Description(), "One\r\nTwo\r\n");
}

// Two folders of scripts exchanged at the moment the save opens the script:
// the description goes into the script read, in the folder its walk held;
// the other folder's script keeps its bytes.
TEST_F(CalcInfoTest, FoldersExchangedWhenTheScriptIsOpenedLeaveTheOtherScriptAlone)
{
    // The index names x\crc.cal; y holds a different script with another title, so a write that
    // went into the wrong folder would show in y's bytes.
    const std::string read = Crlf({"[Tools\\Crc]", "!old", "SIZE(1,1);"}), other = Crlf({"[Other]", "SIZE(2,2);"});
    fs::create_directories(Calc("x"));
    fs::create_directories(Calc("y"));
    WriteFileBytes(Calc("x/crc.cal"), read);
    WriteFileBytes(Calc("y/crc.cal"), other);
    WriteFileBytes(Calc("index.txt"), "[Tools\\Crc]\r\nFile=x\\crc.cal\r\n");
    const std::string x = Calc("x"), y = Calc("y");
    // TAtOpen runs the lambda when the script is opened; renameat2 with RENAME_EXCHANGE swaps the
    // two folder names in one step, so no moment passes in which either name is missing.
    testsupport::TAtOpen atOpen(Calc("x/crc.cal"), [x, y] {
        ::renameat2(AT_FDCWD, x.c_str(), AT_FDCWD, y.c_str(), RENAME_EXCHANGE);
    });
    // When the open cannot be held, the exchange would never happen and the checks below would
    // prove nothing, so the test is skipped.
    if (!atOpen.Armed())
        GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
    std::string error;
    EXPECT_TRUE(SaveCalculatorDescription("Tools\\Crc", {"New"}, &error)) << error;
    // ASSERT makes the byte checks run only when the exchange really happened.
    ASSERT_TRUE(atOpen.Acted());
    // After the exchange the name x holds the other script, untouched, while the script that was
    // read, now under y, carries the new description.
    EXPECT_EQ(ReadFileBytes(Calc("x/crc.cal")), other);
    EXPECT_EQ(ReadFileBytes(Calc("y/crc.cal")), Crlf({"[Tools\\Crc]", "!New", "SIZE(1,1);"}));
}

// Once the script is opened, its folder is exchanged with another and its
// name given to a link to the other folder's script; once the writer has
// walked through that link, the script is put back: the check before the
// rename is made where the writer would rename, and the other script is
// left alone.
TEST_F(CalcInfoTest, AScriptPutBackAfterTheWriterWalkedElsewhereIsNotWrittenElsewhere)
{
    const std::string read = Crlf({"[Tools\\Crc]", "SIZE(1,1);"}), other = Crlf({"[Other]", "SIZE(2,2);"});
    fs::create_directories(Calc("x"));
    fs::create_directories(Calc("y"));
    WriteFileBytes(Calc("x/crc.cal"), read);
    WriteFileBytes(Calc("y/crc.cal"), other);
    WriteFileBytes(Calc("index.txt"), "[Tools\\Crc]\r\nFile=x\\crc.cal\r\n");
    std::string error;
    // saved is declared outside the block so that the swap helper ends its effect when the block
    // closes, before the results are checked.
    bool saved = false;
    {
        testsupport::TWalkedElsewhere swap(Calc("x"), Calc("y"), "crc.cal");
        if (!swap.Armed())
            GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
        saved = SaveCalculatorDescription("Tools\\Crc", {"New"}, &error);
        // PutBack is asserted inside the block, while the helper still exists.
        ASSERT_TRUE(swap.PutBack());
    }
    // The save must fail with the description error, and each folder ends up holding its own
    // script's bytes unchanged, just exchanged.
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("Cannot write the description"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(Calc("x/crc.cal")), other);
    EXPECT_EQ(ReadFileBytes(Calc("y/crc.cal")), read);
}

TEST_F(CalcInfoTest, IndexEntriesOutsideTheCalculatorsFolderAreNoCalculators)
{
    // Both victims carry the same title and description as a real calculator, so any entry that
    // reached them would give a non-empty description.
    const std::string victim = "[Tools\\Crc]\r\n!Not a calculator\r\nSIZE(1,1);\r\n";
    WriteFileBytes(dir_.file("victim.txt"), victim);
    WriteFileBytes(dir_.file("victim.cal"), victim);
    fs::create_directories(Calc("sub"));
    WriteFileBytes(Calc("sub/ok.cal"), "[Ok]\r\n!Inside\r\nSIZE(1,1);\r\n");
    // The entries climb out with "..", name absolute paths, double a separator or name the index
    // itself; none may resolve to a file, even where the named file exists inside Calculators.
    for (const std::string& file : std::vector<std::string>{"..\\victim.txt", "..\\victim.cal", "../victim.cal", "sub\\..\\..\\victim.cal",
                                   ".\\..\\victim.cal", "\\" + dir_.path() + "\\victim.cal",
                                   dir_.path() + "/victim.cal", "sub\\\\ok.cal", "index.txt"}) {
        SCOPED_TRACE(file);
        WriteFileBytes(Calc("index.txt"), "[Tools\\Crc]\r\nFile=" + file + "\r\n");
        EXPECT_EQ(CalculatorFile("Tools\\Crc"), "");
        EXPECT_EQ(Description(), "");
        std::string error;
        EXPECT_FALSE(SaveCalculatorDescription("Tools\\Crc", {"D"}, &error));
        // Every such entry is told as not in the index, the same as a path the index lacks.
        EXPECT_NE(error.find("not in the index"), std::string::npos) << error;
    }
    EXPECT_EQ(ReadFileBytes(dir_.file("victim.txt")), victim);
    EXPECT_EQ(ReadFileBytes(dir_.file("victim.cal")), victim);
    // The last loop pass left this index in place, so the check shows that the refused saves did
    // not write into index.txt either.
    EXPECT_EQ(ReadFileBytes(Calc("index.txt")), "[Tools\\Crc]\r\nFile=index.txt\r\n");

    // Both separators are accepted, and OK.CAL reaches ok.cal, so names are matched without regard
    // to case.
    WriteFileBytes(Calc("index.txt"), "[Ok]\r\nFile=sub\\ok.cal\r\n[Up]\r\nFile=sub/OK.CAL\r\n");
    EXPECT_EQ(Description("Ok"), "Inside\r\n");
    EXPECT_EQ(Description("Up"), "Inside\r\n");
}

TEST_F(CalcInfoTest, EntriesWhoseLinksLeadOutOfTheFolderAreNoCalculators)
{
    const std::string victim = "[Tools\\Crc]\r\n!Not a calculator\r\nSIZE(1,1);\r\n";
    fs::create_directories(dir_.file("outside"));
    WriteFileBytes(dir_.file("outside/victim.cal"), victim);
    WriteFileBytes(dir_.file("victim.cal"), victim);
    fs::create_directories(Calc("Real"));
    WriteFileBytes(Calc("Real/ok.cal"), "[Ok]\r\n!Inside\r\nSIZE(1,1);\r\n");
    WriteFileBytes(Calc("Real/text.txt"), "[Ok]\r\n!Text\r\nSIZE(1,1);\r\n");
    fs::create_directories(Calc("sub"));
    // sub/up climbs two levels, out of Calculators; system and out.cal lead outside; text.cal
    // leads to a .txt file and folder.cal is a folder; alias and twin.cal stay inside and lead to
    // a .cal file.
    fs::create_directory_symlink("../../", Calc("sub/up"));
    fs::create_directory_symlink(dir_.file("outside"), Calc("system"));
    fs::create_symlink(dir_.file("outside/victim.cal"), Calc("out.cal"));
    fs::create_symlink("Real/text.txt", Calc("text.cal"));
    fs::create_directory_symlink("Real", Calc("alias"));
    fs::create_symlink("Real/ok.cal", Calc("twin.cal"));
    fs::create_directory(Calc("folder.cal"));
    struct Case {
        const char* file;
        bool calculator;
    } cases[] = {
        {"sub\\up\\victim.cal", false},   {"sub\\up\\outside\\victim.cal", false},
        {"system\\victim.cal", false},    {"out.cal", false},
        {"text.cal", false},              {"folder.cal", false},
        {"alias\\ok.cal", true},          {"twin.cal", true},
        {"Real\\ok.cal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileBytes(Calc("index.txt"), std::string("[Tools\\Crc]\r\nFile=") + c.file + "\r\n");
        // An accepted entry yields the program folder, then \Calculators\, then the entry as
        // written, and not the file a link leads to.
        EXPECT_EQ(CalculatorFile("Tools\\Crc"), c.calculator ? ProgramFolder() + "\\Calculators\\" + c.file : "");
        EXPECT_EQ(Description(), c.calculator ? "Inside\r\n" : "");
        std::string error;
        // Saving "Inside" over a description that is already "Inside" leaves an accepted script's
        // bytes the same, so Real/ok.cal's final content can be checked exactly.
        EXPECT_EQ(SaveCalculatorDescription("Tools\\Crc", {"Inside"}, &error), c.calculator) << error;
    }
    EXPECT_EQ(ReadFileBytes(dir_.file("outside/victim.cal")), victim);
    EXPECT_EQ(ReadFileBytes(dir_.file("victim.cal")), victim);
    EXPECT_EQ(ReadFileBytes(Calc("Real/text.txt")), "[Ok]\r\n!Text\r\nSIZE(1,1);\r\n");
    // twin.cal is still a link after the save: the new bytes went into Real/ok.cal.
    EXPECT_TRUE(fs::is_symlink(Calc("twin.cal"))) << "a save writes through the link";
    EXPECT_EQ(ReadFileBytes(Calc("Real/ok.cal")), "[Ok]\r\n!Inside\r\nSIZE(1,1);\r\n");
}

TEST_F(CalcInfoTest, ANameLostToTheCodePageReachesNoOtherFile)
{
    // Bytes that are no UTF-8 read as "?" in the code page, whatever they were.
    const std::string alpha = "[Alpha]\r\n!Alpha\r\nSIZE(1,1);\r\n";
    fs::create_directories(Calc(""));
    // One name is raw bytes that are no UTF-8; the other is UTF-8 whose characters the code page
    // lacks, so both can turn into "?" characters when converted.
    WriteFileBytes(Calc("\xff\xfe.cal"), alpha);
    WriteFileBytes(Calc("\xe6\x97\xa5\xe6\x9c\xac.cal"), alpha); // Japanese
    // Neither the question-mark name nor the raw bytes may lead to either script.
    for (const char* file : {"??.cal", "\xff\xfe.cal"}) {
        SCOPED_TRACE(file);
        WriteFileBytes(Calc("index.txt"), std::string("[Beta]\r\nFile=") + file + "\r\n");
        EXPECT_EQ(Description("Beta"), "");
        EXPECT_FALSE(SaveCalculatorDescription("Beta", {"Beta"}));
    }
    // Every .cal file still holds the alpha text, so no save reached any of them.
    for (const auto& entry : fs::directory_iterator(Calc("")))
        if (entry.path().extension() == ".cal")
            EXPECT_EQ(ReadFileBytes(entry.path().string()), alpha) << entry.path();
}

TEST_F(CalcInfoTest, PictureIsFoundByTheTreePathWithBlanksBitmapFirst)
{
    fs::create_directories(Calc("Pictures"));
    // The picture name is the tree path with each "\" turned into a space, inside
    // Calculators\Pictures.
    const std::string base = ProgramFolder() + "\\Calculators\\Pictures\\Tools Crc";
    EXPECT_EQ(CalculatorPictureBase("Tools\\Crc"), base);
    EXPECT_EQ(Picture("Tools\\Crc"), "");
    WriteFileBytes(Calc("Pictures/Tools Crc.jpg"), "j");
    EXPECT_EQ(Picture("Tools\\Crc"), base + ".jpg");
    WriteFileBytes(Calc("Pictures/Tools Crc.bmp"), "b");
    // With both files present the bitmap is returned, so a bitmap always hides a JPEG of the same
    // name.
    EXPECT_EQ(Picture("Tools\\Crc"), base + ".bmp");
    EXPECT_EQ(FindPictureFile(base + ".jpg"), base + ".jpg");
    // An existing file is returned as given, and an empty name gives an empty result.
    EXPECT_EQ(FindPictureFile(""), "");
}

TEST_F(CalcInfoTest, SavedPictureRemovesTheOtherOnlyWhereThatWouldHideIt)
{
    // The JPEG source has the .jpeg extension, but it is stored as .jpg, as the last part of this
    // test shows.
    WriteFileBytes(dir_.file("pick.bmp"), "BMPDATA");
    WriteFileBytes(dir_.file("pick.jpeg"), "JPEGDATA");
    fs::create_directories(Calc("Pictures"));
    WriteFileBytes(Calc("Pictures/CRC v1.2.jpg"), "old");
    const std::string base = ProgramFolder() + "\\Calculators\\Pictures\\CRC v1.2";
    std::string error;
    // The bitmap is found first: the JPEG picture hides nothing and stays.
    ASSERT_TRUE(SaveCalculatorPicture(dir_.path() + "\\pick.bmp", "CRC v1.2", error)) << error;
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/CRC v1.2.bmp")), "BMPDATA");
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/CRC v1.2.jpg")), "old");
    EXPECT_EQ(Picture("CRC v1.2"), base + ".bmp");

    // A failed save leaves the pictures there were.
    EXPECT_FALSE(SaveCalculatorPicture(dir_.path() + "\\missing.jpg", "CRC v1.2", error));
    // The error names the source file that could not be read.
    EXPECT_NE(error.find("missing.jpg"), std::string::npos);
    EXPECT_TRUE(fs::exists(Calc("Pictures/CRC v1.2.bmp")));
    EXPECT_TRUE(fs::exists(Calc("Pictures/CRC v1.2.jpg")));

    // LastCalc with the calculators folder in front: the program folder's
    // name is matched exactly, the program's own folder in any case.
    ASSERT_TRUE(SaveCalculatorPicture(dir_.path() + "\\pick.bmp", ProgramFolder() + "\\CALCULATORS\\CRC v1.2", error))
        << error;
    // The Calculators part is matched in any case and dropped, so the picture keeps the name CRC
    // v1.2.
    EXPECT_EQ(Picture("CRC v1.2"), base + ".bmp");
    const std::string other = AnsiUpperCase(ProgramFolder()) + "\\Calculators\\CRC v1.2";
    // Its result is not checked; only the CRC v1.2 pictures must stay as they were, since the
    // upper-cased program folder does not match and is not dropped.
    SaveCalculatorPicture(dir_.path() + "\\pick.jpeg", other, error);
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/CRC v1.2.bmp")), "BMPDATA");
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/CRC v1.2.jpg")), "old");

    // A JPEG picture behind a bitmap would never be shown: the bitmap goes.
    ASSERT_TRUE(SaveCalculatorPicture(dir_.path() + "\\pick.jpeg", "CRC v1.2", error)) << error;
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/CRC v1.2.jpg")), "JPEGDATA");
    EXPECT_FALSE(fs::exists(Calc("Pictures/CRC v1.2.bmp")));
    EXPECT_EQ(Picture("CRC v1.2"), base + ".jpg");
}

// A picture that cannot be written says why, as the system does: a
// pictures folder the user may not write (also for root, whom the safe
// writer's own rule refuses), one that cannot be made (a file at its name,
// a calculators folder the user may not write). Mended: only the folder
// was named.
TEST_F(CalcInfoTest, APictureNotWrittenSaysWhy)
{
    // The temporary folder must be open to others, because some cases run the save as an
    // unprivileged user.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    WriteFileBytes(dir_.file("pick.jpg"), "JPEGDATA");
    const auto readOnlyPictures = [](const std::string& c) {
        fs::create_directory(c + "Pictures");
        ::chmod((c + "Pictures").c_str(), 0555);
    };
    // PermissionsBind cases run as an unprivileged user, whom folder permissions stop; the others
    // run as the test's own user, whoever that is.
    const struct {
        const char* Name;
        std::function<void(const std::string& calculators)> Make; // given the calculators folder, with "/"
        bool PermissionsBind;
        int Errno;
    } cases[] = {
        {"a pictures folder the user may not write", readOnlyPictures, true, EACCES},
        {"a read-only pictures folder, for root", readOnlyPictures, false, EACCES},
        {"a file at the pictures folder's name", [](const std::string& c) { WriteFileBytes(c + "Pictures", "x"); },
         false, EEXIST},
        {"a calculators folder the user may not write", [](const std::string& c) { ::chmod(c.c_str(), 0555); }, true,
         EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty Calculators folder, so one case's leftover Pictures
        // folder or file cannot affect the next.
        fs::remove_all(Calc(""));
        fs::create_directories(Calc(""));
        c.Make(Calc(""));
        // The lambda returns either "saved" or the error text, so one string comparison covers
        // both the result and the message.
        const auto save = [&] {
            std::string error;
            return SaveCalculatorPicture(dir_.path() + "\\pick.jpg", "Tools\\Crc", error) ? "saved" : error;
        };
        const std::string told = c.PermissionsBind ? testsupport::AsUnprivilegedUser(save) : save();
        ::chmod(Calc("").c_str(), 0755);
        ::chmod(Calc("Pictures").c_str(), 0755);
        // The error names the pictures folder with backslashes, then a CR LF, then the system's
        // text for the error code, ended by a period.
        EXPECT_EQ(told, "Cannot write the picture into " + ProgramFolder() + "\\Calculators\\Pictures\r\n" +
                            std::strerror(c.Errno) + ".");
        EXPECT_FALSE(fs::exists(Calc("Pictures/Tools Crc.jpg")));
    }
}

// A picture saved behind another that cannot be removed (an immutable
// one) is not told as saved: the other would still be shown, and why it
// stays is told. Mended: the save was told as done.
TEST_F(CalcInfoTest, APictureThatWouldStayHiddenIsToldNotSaved)
{
    WriteFileBytes(dir_.file("pick.jpg"), "JPEGDATA");
    fs::create_directories(Calc("Pictures"));
    const std::string bitmap = Calc("Pictures/Tools Crc.bmp");
    WriteFileBytes(bitmap, "OLD");
    // chattr +i makes the bitmap unremovable even for root; where it cannot be set the test is
    // skipped.
    if (std::system(("chattr +i '" + bitmap + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no file can be made immutable here";
    std::string error;
    const bool saved = SaveCalculatorPicture(dir_.path() + "\\pick.jpg", "Tools\\Crc", error);
    // The flag is cleared before any check, so the temporary folder can still be removed if a
    // check fails.
    std::system(("chattr -i '" + bitmap + "'").c_str());
    EXPECT_FALSE(saved);
    // The JPEG is written, but a bitmap that stays is shown in its place, so the save is told as
    // not done and EPERM says why the bitmap stays.
    EXPECT_EQ(error, "The picture was saved, but " + ProgramFolder() +
                         "\\Calculators\\Pictures\\Tools Crc.bmp cannot be removed and is shown instead.\r\n" +
                         std::strerror(EPERM) + ".");
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/Tools Crc.jpg")), "JPEGDATA");
    EXPECT_EQ(ReadFileBytes(bitmap), "OLD");
}

// Turning "\" into a space, and characters such as / : ? < > into "-", can give two calculators
// the same picture name.
TEST_F(CalcInfoTest, APictureNameTwoCalculatorsShareIsNeitherReplacedNorRemoved)
{
    WriteFileBytes(dir_.file("pick.jpg"), "JPEGDATA");
    struct Case {
        const char* calculator;
        // The other calculator's picture already exists as a bitmap.
        const char* other; // of the index, with its picture already there
        const char* picture;
    } cases[] = {
        {"Memory\\Checksum", "Memory Checksum", "Memory Checksum"},
        {"Memory Checksum", "Memory\\Checksum", "Memory Checksum"},
        {"A/B", "A-B", "A-B"},
        {"A:B", "A?B", "A-B"},
        {"X<Y", "X>Y", "X-Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calculator);
        fs::remove_all(Calc(""));
        fs::create_directories(Calc("Pictures"));
        WriteFileBytes(Calc("index.txt"), std::string("[") + c.calculator + "]\r\nFile=a.cal\r\n[" + c.other +
                                              "]\r\nFile=b.cal\r\n");
        const std::string own = Calc(std::string("Pictures/") + c.picture);
        WriteFileBytes(own + ".bmp", "OTHERS");
        std::string error;
        // The refusal names both calculators, and the shared bitmap stays with no JPEG added
        // beside it.
        EXPECT_FALSE(SaveCalculatorPicture(dir_.path() + "\\pick.jpg", c.calculator, error));
        EXPECT_NE(error.find(std::string("calculator ") + c.calculator + " is not saved"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("calculator ") + c.other + " has"), std::string::npos) << error;
        EXPECT_EQ(ReadFileBytes(own + ".bmp"), "OTHERS");
        EXPECT_FALSE(fs::exists(own + ".jpg"));
    }
    // Alone in the index, the calculator's own pictures are its to replace.
    WriteFileBytes(Calc("index.txt"), "[Tools\\Crc]\r\nFile=a.cal\r\n[Tools\\Other]\r\nFile=b.cal\r\n");
    WriteFileBytes(Calc("Pictures/Tools Crc.bmp"), "OWN");
    std::string error;
    ASSERT_TRUE(SaveCalculatorPicture(dir_.path() + "\\pick.jpg", "Tools\\Crc", error)) << error;
    EXPECT_FALSE(fs::exists(Calc("Pictures/Tools Crc.bmp")));
    EXPECT_EQ(ReadFileBytes(Calc("Pictures/Tools Crc.jpg")), "JPEGDATA");
}

// A save writes only regular files of the calculator's own name inside
// Calculators/Pictures: never a picture another calculator shows (its name
// differs only in case), never through a link to a file or folder of the
// user's elsewhere. Refused saves change no byte, outside or in.
TEST_F(CalcInfoTest, PictureSavesReachOnlyTheCalculatorsOwnRegularFiles)
{
    WriteFileBytes(dir_.file("pick.bmp"), "NEWBMP");
    WriteFileBytes(dir_.file("pick.jpg"), "NEWJPG");
    // outside names files under a folder beside Calculators, where links may lead.
    const auto outside = [this](const std::string& name) { return dir_.file("outside/" + name); };
    struct Case {
        const char* name;
        const char* calculator;
        // Each case builds the pictures folder and anything outside it before the save.
        std::function<void()> make; // Calculators/Pictures and outside/
        // The pictures folder afterwards by the saved extension; nullptr:
        // the save is refused and nothing changes.
        std::map<std::string, const char*> saved;
    } cases[] = {
        {"case twins", "memory checksum",
         [&] {
             fs::create_directories(Calc("Pictures"));
             WriteFileBytes(Calc("Pictures/Memory Checksum.bmp"), "FIRST");
         },
         {{".bmp", nullptr}, {".jpg", nullptr}}},
        {"case twins, the other one", "Memory\\Checksum",
         [&] {
             fs::create_directories(Calc("Pictures"));
             WriteFileBytes(Calc("Pictures/memory checksum.jpg"), "SECOND");
         },
         {{".bmp", nullptr}, {".jpg", nullptr}}},
        {"link to a file outside", "Tools\\Crc",
         [&] {
             fs::create_directories(Calc("Pictures"));
             WriteFileBytes(outside("photo.bmp"), "PHOTO");
             fs::create_symlink(outside("photo.bmp"), Calc("Pictures/Tools Crc.bmp"));
         },
         {{".bmp", nullptr}, {".jpg", nullptr}}},
        {"linked folder", "Tools\\Crc",
         [&] {
             fs::create_directories(outside("photos"));
             WriteFileBytes(outside("photos/Tools Crc.bmp"), "PHOTO");
             fs::create_symlink(outside("photos"), Calc("Pictures"));
         },
         {{".bmp", nullptr}, {".jpg", nullptr}}},
        // A name that is no UTF-8 stands for no title: it is no picture of
        // Tools\Crя, whose own file is written beside it.
        {"no UTF-8", "Tools\\Cr\xFF",
         [&] {
             fs::create_directories(Calc("Pictures"));
             WriteFileBytes(Calc("Pictures/Tools Cr\xFF.bmp"), "RAW");
         },
         {{".bmp", "Pictures/Tools Crя.bmp"}, {".jpg", "Pictures/Tools Crя.jpg"}}},
    };
    for (const Case& c : cases)
        for (const auto& [ext, written] : c.saved) {
            SCOPED_TRACE(std::string(c.name) + " " + ext);
            fs::remove_all(Calc(""));
            fs::remove_all(dir_.file("outside"));
            fs::create_directories(Calc(""));
            fs::create_directories(outside(""));
            WriteFileBytes(Calc("index.txt"),
                           "[Memory\\Checksum]\r\nFile=a.cal\r\n[memory checksum]\r\nFile=b.cal\r\n"
                           "[Tools\\Crc]\r\nFile=c.cal\r\n[Tools\\Cr\xFF]\r\nFile=d.cal\r\n");
            c.make();
            // The snapshot is taken after the case is set up, and the only change it allows is the
            // one written file, so any other byte changed anywhere in the temporary folder fails
            // the comparison.
            auto expected = testsupport::FolderContents(dir_.path());
            if (written)
                expected[std::string("Calculators/") + written] = "file:" + std::string(ext == ".bmp" ? "NEWBMP" : "NEWJPG");
            std::string error;
            EXPECT_EQ(SaveCalculatorPicture(dir_.path() + "\\pick" + ext, c.calculator, error), written != nullptr)
                << error;
            // An error is given exactly when the save is refused; an accepted save leaves it
            // empty.
            EXPECT_EQ(error.empty(), written != nullptr) << error;
            EXPECT_EQ(testsupport::FolderContents(dir_.path()), expected);
        }
}

TEST_F(CalcInfoTest, PictureTargetNameComesFromTheTreePath)
{
    WriteFileBytes(dir_.file("pick.bmp"), "B");
    struct Case {
        std::string lastCalc;
        const char* file;
    } cases[] = {
        {"Memory\\Serial\\Checksum", "Memory Serial Checksum.bmp"},
        {ProgramFolder() + "\\Calculators\\Tools\\Crc", "Tools Crc.bmp"},
        {"A/B", "A-B.bmp"},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(SaveCalculatorPicture(dir_.path() + "\\pick.bmp", c.lastCalc, error)) << error;
        EXPECT_TRUE(fs::exists(Calc(std::string("Pictures/") + c.file))) << c.file;
    }
    std::string error;
    // An empty tree path gives no picture name and is refused.
    EXPECT_FALSE(SaveCalculatorPicture(dir_.path() + "\\pick.bmp", "", error));
    WriteFileBytes(dir_.file("pick.png"), "P");
    // Only bitmap and JPEG sources are accepted; the error for a .png names the accepted types.
    EXPECT_FALSE(SaveCalculatorPicture(dir_.path() + "\\pick.png", "Tools\\Crc", error));
    EXPECT_NE(error.find(".bmp"), std::string::npos);
}

} // namespace
