// The chip list from the scripts folder and from the catalogue, its tree,
// and the module defaults write-back.
#include "app/ChipSel.h"
#include "app/ChipSelWriteBack.h"

#include "engine/Global.h"
#include "engine/Modules.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ToldList.h"

#include "AppStateGuard.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

using testsupport::FixturePath;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Copies the list's items into a vector, so a whole list is compared in one EXPECT_EQ and both
// sides are printed when it fails.
std::vector<std::string> Items(const TStringList& list) { return list.Items(); }

// Builds the smallest module the scan reads, with CRLF line ends; the locations text goes into the
// LOCATION statement unchanged, so Module("A\\Y") gives the line "LOCATION = A\Y;".
std::string Module(const std::string& locations)
{
    return "// test module\r\n[DESCRIPTION]\r\nLOCATION = " + locations + ";\r\nVOLTAGE = 5.0;\r\n";
}

// Each test gets its own program folder with a scripts folder.
class ChipSel : public ::testing::Test {
protected:
    // Points the program folder at the temporary folder and creates an empty scripts folder there.
    // Every message box is answered with IDOK and recorded, so no dialog stops the test and each
    // test can count and read what would have been shown.
    void SetUp() override
    {
        savedFolder_ = ProgramFolder();
        SetProgramFolder(dir_.path());
        std::filesystem::create_directories(dir_.file("scripts"));
        // The handler captures this, so it must be replaced again in TearDown before the fixture
        // is destroyed.
        previousHandler_ = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    // Undoes SetUp in reverse order: the previous handler first, then the saved program folder.
    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler_);
        SetProgramFolder(savedFolder_);
    }

    // Writes under the scripts folder. A '/' in relative makes a sub-folder, and missing parent
    // folders are created; a backslash stays part of the file name.
    void Write(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = dir_.file("scripts/" + relative);
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path.string(), bytes);
    }
    // Sets or clears the wpUseConfigFile bit of the global WorkParam and rebuilds. With catalog
    // true the list comes from the catalogue; with false it comes from scanning the scripts
    // folder.
    void Build(bool catalog)
    {
        WorkParam = catalog ? WorkParam | wpUseConfigFile : WorkParam & ~wpUseConfigFile;
        BuildChipList();
    }
    // The tree's nodes in tree order as full paths.
    static std::vector<std::string> TreePaths()
    {
        // TreeOrder gives node numbers in display order, and Path turns each one into its full
        // backslash path.
        std::vector<std::string> paths;
        for (int n : ChipTree.TreeOrder())
            paths.push_back(ChipTree.Path(n));
        return paths;
    }

    testsupport::TAppStateGuard state_;
    TempDir dir_;
    std::vector<std::string> messages_;

private:
    std::string savedFolder_;
    MessageBoxHandler previousHandler_;
};

// Files in sub-folders come before the files of the folder itself, and each level is in byte
// order, so "UPPER.CHL" comes before "top.chl" because 'U' sorts before 't'. Neither "notes.txt"
// nor "top.chl.shipped" ends in .chl, so both are skipped.
TEST_F(ChipSel, ScanTakesSubFoldersFirstThenTheFolderItself)
{
    Write("b/x.chl", Module("B\\X"));
    Write("a/sub/deep.chl", Module("A\\Deep"));
    Write("a/y.chl", Module("A\\Y"));
    Write("top.chl", Module("Top"));
    Write("UPPER.CHL", Module("Upper")); // named on a system that ignores case
    Write("notes.txt", Module("Not a module"));
    Write("top.chl.shipped", Module("Shipped")); // the build's new version beside a changed module
    Build(false);
    // The catalogue bit is clear, so no catalogue is reported even though none was written.
    EXPECT_FALSE(CatalogPresent);
    EXPECT_EQ(Items(ScanList),
              (std::vector<std::string>{"\\a\\sub\\deep.chl", "\\a\\y.chl", "\\b\\x.chl", "\\UPPER.CHL", "\\top.chl"}));
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"A\\Deep", "A\\Y", "B\\X", "Upper", "Top"}));
    EXPECT_EQ(Items(ModuleFileList), Items(ScanList));
    // The tree is sorted, letter case aside.
    EXPECT_EQ(TreePaths(), (std::vector<std::string>{"A", "A\\Deep", "A\\Y", "B", "B\\X", "Top", "Upper"}));
}

// Modules over the bound (sparse: no disk) by the hundred give one box that
// names the first few and counts the rest, not one line each.
TEST_F(ChipSel, ManyUnreadModulesAreNamedAFewAndCounted)
{
    // Two hundred modules, each one byte over MaxModuleFileSize. truncate makes them sparse, so
    // the test needs no real disk space.
    constexpr size_t Over = 200;
    for (size_t i = 0; i < Over; ++i) {
        const std::string name = "big" + std::to_string(1000 + i) + ".chl";
        Write(name, "");
        // An ASSERT, so a failed truncate ends the test instead of writing more files.
        ASSERT_EQ(::truncate(dir_.file("scripts/" + name).c_str(), off_t(MaxModuleFileSize) + 1), 0);
    }
    Write("top.chl", Module("Top"));
    Build(false);
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"Top"}));
    ASSERT_EQ(messages_.size(), 1u);
    const std::string& told = messages_[0];
    EXPECT_NE(told.find("big1000.chl"), std::string::npos) << told;
    // Names follow scan order, so the files big1000 up to big(1000 + ToldListLines - 1) are named
    // and big(1000 + ToldListLines) is the first one left out.
    EXPECT_EQ(told.find("big" + std::to_string(1000 + ToldListLines) + ".chl"), std::string::npos) << told;
    // The left-out files are counted: here Over - ToldListLines of them.
    EXPECT_NE(told.find("... and " + std::to_string(Over - ToldListLines) + " more"), std::string::npos) << told;
    EXPECT_LT(told.size(), 4096u);
}

TEST_F(ChipSel, EveryLocationIsAnEntryOfItsModule)
{
    // Three locations: split by commas, one after a CRLF and leading blanks, and one in quotes
    // with blanks around each level.
    Write("mem.chl", Module("Memory\\24Cxx\\24C02, Memory\\24Cxx\\24C04,\r\n   \" Memory \\ 24Cxx \\24C08 \""));
    Build(false);
    // Levels lose their blanks, so entry and tree path are the same text.
    EXPECT_EQ(Items(ChipList),
              (std::vector<std::string>{"Memory\\24Cxx\\24C02", "Memory\\24Cxx\\24C04", "Memory\\24Cxx\\24C08"}));
    // ModuleFileList runs in parallel with ChipList, one row for each entry, so a module with
    // three locations gives three rows.
    EXPECT_EQ(Items(ModuleFileList), (std::vector<std::string>{"\\mem.chl", "\\mem.chl", "\\mem.chl"}));
    EXPECT_EQ(TreePaths(), (std::vector<std::string>{"Memory", "Memory\\24Cxx", "Memory\\24Cxx\\24C02",
                                                     "Memory\\24Cxx\\24C04", "Memory\\24Cxx\\24C08"}));
}

TEST_F(ChipSel, SameChipInTwoModulesIsOneNodeAndTheFirstEntryWins)
{
    Write("a.chl", Module("Memory\\24C02"));
    Write("b.chl", Module("Memory\\24C02"));
    Build(false);
    // Both entries stay in the list, but the tree holds just two nodes, "Memory" and
    // "Memory\24C02".
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"Memory\\24C02", "Memory\\24C02"}));
    EXPECT_EQ(ChipTree.Count(), 2);
    // IndexOf finds the lower-case text, so it ignores letter case, and it returns the first
    // entry, which is the row of a.chl.
    EXPECT_EQ(ModuleFileList[ChipList.IndexOf("memory\\24c02")], "\\a.chl");
}

// In a catalogue, each section name is the path prefix, each key is the last level and each value
// is a module file relative to the scripts folder. Entries keep the file's order, even in the
// tree, and the folder is not scanned.
TEST_F(ChipSel, CatalogKeepsItsOrderAndIsNotScanned)
{
    Write("scanned.chl", Module("Scanned\\Chip"));
    Write("scripts.cfg", "; catalogue\r\n[Z\\Y]\r\nb=b.chl\r\na=sub\\a.chl\r\n[A]\r\nc=c.chl\r\n");
    ConfigFile = "scripts.cfg";
    Build(true);
    EXPECT_TRUE(CatalogPresent);
    EXPECT_TRUE(ScanList.Empty());
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"Z\\Y\\b", "Z\\Y\\a", "A\\c"}));
    EXPECT_EQ(Items(ModuleFileList), (std::vector<std::string>{"b.chl", "sub\\a.chl", "c.chl"}));
    EXPECT_EQ(TreePaths(), (std::vector<std::string>{"Z", "Z\\Y", "Z\\Y\\b", "Z\\Y\\a", "A", "A\\c"}));
    // Both row forms join as program folder + "\scripts\" + row: a catalogue row has no leading
    // backslash, and a scanned row brings its own.
    EXPECT_EQ(ModuleFilePath(ModuleFileList[1]), ProgramFolder() + "\\scripts\\sub\\a.chl");
    EXPECT_EQ(ModuleFilePath("\\a\\y.chl"), ProgramFolder() + "\\scripts\\a\\y.chl");
}

// A catalogue within the bound of a text file, one chip per section: the
// chip list is made in time linear in its size, as from the same chips in
// one section. Found by a scan per section, it took many minutes.
TEST_F(ChipSel, ACatalogOfManySectionsIsReadInLinearTime)
{
    // 100000 sections, 100 to a family, so the last one, i = 99999, gives "Family 999\Group
    // 99999\C99999".
    constexpr int Chips = 100000;
    std::string catalog;
    for (int i = 0; i < Chips; ++i)
        catalog += "[Family " + std::to_string(i / 100) + "\\Group " + std::to_string(i) + "]\r\nC" +
                   std::to_string(i) + "=m.chl\r\n";
    // Keeps the catalogue inside the text bound, so what is measured is the reading time and not a
    // refusal.
    ASSERT_LE(catalog.size(), MaxTextFileSize);
    Write("scripts.cfg", catalog);
    // Reports success only when all chips are listed, the last one is right and no message was
    // shown.
    const auto work = [&] {
        Build(true);
        return ChipList.Count() == Chips && ChipList[Chips - 1] == "Family 999\\Group 99999\\C99999" &&
               messages_.empty();
    };
    // Maps the result to a text, so a failure prints "wrong" or whatever WithinCeiling gives back
    // instead of a bare bool.
    EXPECT_EQ(testsupport::WithinCeiling({.Seconds = 90, .MemoryBytes = 0},
                                          [&] { return std::string(work() ? "right" : "wrong"); }),
              "right");
}

// ConfigFile names "OTHER.CFG" while the file is "other.cfg", so the name is matched regardless of
// case, and scripts.cfg is not read.
TEST_F(ChipSel, CatalogIsTheOneThatConfigFileNames)
{
    Write("scripts.cfg", "[Main]\r\nm=m.chl\r\n");
    Write("other.cfg", "[Other]\r\no=o.chl\r\n");
    ConfigFile = "OTHER.CFG";
    Build(true);
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"Other\\o"}));
}

// The same chips come from two sources in turn; each rebuild must give exactly what a first build
// would give.
TEST_F(ChipSel, EveryRebuildStartsFromEmptyLists)
{
    Write("scanned.chl", Module("Shared\\Chip, Scanned\\Only"));
    Write("scripts.cfg", "[Shared]\r\nChip=elsewhere.chl\r\n[Catalog]\r\nOnly=c.chl\r\n");
    Build(false);
    const std::vector<std::string> scanned = Items(ChipList);
    const std::vector<std::string> scannedTree = TreePaths();
    Build(true);
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"Shared\\Chip", "Catalog\\Only"}));
    EXPECT_EQ(Items(ModuleFileList), (std::vector<std::string>{"elsewhere.chl", "c.chl"}));
    Build(false);
    EXPECT_EQ(Items(ChipList), scanned);
    EXPECT_EQ(TreePaths(), scannedTree);
    // No stale catalogue row stands before the scanned one.
    EXPECT_EQ(ModuleFileList[ChipList.IndexOf("Shared\\Chip")], "\\scanned.chl");
}

// "a/up" leads back to the scripts folder and "self" leads to "a". A single A\M shows that neither
// link made the scan read "a" a second time.
TEST_F(ChipSel, ScanDoesNotFollowALinkBackUpTheTree)
{
    Write("a/m.chl", Module("A\\M"));
    std::filesystem::create_directory_symlink("..", dir_.file("scripts/a/up"));
    std::filesystem::create_directory_symlink(dir_.file("scripts/a"), dir_.file("scripts/self"));
    Build(false);
    EXPECT_EQ(Items(ChipList), (std::vector<std::string>{"A\\M"}));
}

// A backslash is a character of a file name here: the module "a\m.chl"
// beside the folder "a" holding "m.chl", and a name that is no UTF-8, each
// lead back to their own file only.
TEST_F(ChipSel, AScannedModuleNameLeadsToItsOwnFile)
{
    // A file whose name contains a backslash, next to a folder "a" holding m.chl, and a third name
    // that is not UTF-8.
    Write("a\\m.chl", Module("Named\\Backslash"));
    Write("a/m.chl", Module("In\\Folder"));
    Write("\xFF.chl", Module("Not\\Utf8"));
    Build(false);
    ASSERT_EQ(ChipList.Count(), 3);
    const std::pair<const char*, const char*> cases[] = {
        {"Named\\Backslash", "scripts/a\\m.chl"}, {"In\\Folder", "scripts/a/m.chl"}, {"Not\\Utf8", "scripts/\xFF.chl"}};
    for (const auto& [chip, file] : cases) {
        const int i = ChipList.IndexOf(chip);
        ASSERT_GE(i, 0) << chip;
        // NativePath turns the stored program path back into the file system path, which must be
        // exactly the file that was written.
        EXPECT_EQ(NativePath(ModuleFilePath(ModuleFileList[i])), dir_.file(file)) << chip;
    }
}

// Both files are scanned, but one has no LOCATION and the other's levels are only blanks, so
// neither adds an entry or a tree node.
TEST_F(ChipSel, AModuleGoneOrWithoutLocationGivesNoEntry)
{
    Write("none.chl", "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n");
    Write("blank.chl", Module(" \\ "));
    Build(false);
    EXPECT_EQ(ScanList.Count(), 2);
    EXPECT_TRUE(ChipList.Empty());
    EXPECT_EQ(ChipTree.Count(), 0);
}

// FindEntry first matches the whole path, ignoring case and blanks around levels. If that fails,
// it matches the last level anywhere: "C\24c02" falls back to 24C02 and finds A\24C02, the first
// in tree order. "B" finds an inner node, while "X\Y" and "" find nothing.
TEST(ChipTree, FindsByTheWholePathBeforeTheLastLevel)
{
    TChipTree tree;
    std::string entry;
    for (const char* path : {"A\\24C02", "B\\24C02", "B\\24C04"})
        tree.AddPath(path, entry);
    struct Case {
        const char* Entry;
        const char* Found; // path of the node found, empty for none
    };
    for (const Case& c : {Case{"B\\24C02", "B\\24C02"}, Case{"b\\24c02", "B\\24C02"},
                          Case{" B \\ 24C02 ", "B\\24C02"}, Case{"C\\24c02", "A\\24C02"},
                          Case{"24C04", "B\\24C04"}, Case{"B", "B"}, Case{"X\\Y", ""}, Case{"", ""}}) {
        const int n = tree.FindEntry(c.Entry);
        EXPECT_EQ(n < 0 ? std::string() : tree.Path(n), c.Found) << c.Entry;
    }
}

// Texts that differ only in letter case are nodes of their own: the first
// of them in tree order wins, and the order is the one after the latest
// change of the tree.
TEST(ChipTree, FindsTheFirstInTreeOrderAfterEveryChange)
{
    // Nodes are inserted as b\X, A\x, a\X, so before Sort the tree order is that insertion order.
    TChipTree tree;
    std::string entry;
    for (const char* path : {"b\\X", "A\\x", "a\\X"})
        tree.AddPath(path, entry);
    const auto found = [&](const char* e) {
        const int n = tree.FindEntry(e);
        return n < 0 ? std::string("-") : tree.Path(n);
    };
    // A whole-path match ignoring case: A\x comes before a\X in the tree.
    EXPECT_EQ(found("a\\x"), "A\\x");
    // Only a last-level match is possible, and b\X is first in insertion order.
    EXPECT_EQ(found("x"), "b\\X");
    tree.Sort();
    // After Sort, A\x stands before b\X, so the last-level match changes.
    EXPECT_EQ(found("x"), "A\\x");
    EXPECT_EQ(found("B\\x"), "b\\X");
    tree.AddPath("X", entry);
    // A whole-path match to the new top node X wins over the last-level matches below the other
    // nodes.
    EXPECT_EQ(found("x"), "X");
    tree.Clear();
    EXPECT_EQ(found("x"), "-");
}

// Defaults write-back: a module copied into the scripts folder.
class WriteBack : public ChipSel {
protected:
    // Writes the module and returns its path in the program's form, with a backslash after
    // ScriptsFolder().
    std::string Put(const std::string& name, const std::string& bytes)
    {
        Write(name, bytes);
        return ScriptsFolder() + "\\" + name;
    }
    std::string Read(const std::string& name) { return ReadFileBytes(dir_.file("scripts/" + name)); }
};

TEST_F(WriteBack, ChangesOnlyTheTwoStatementsAndKeepsEveryLineEnd)
{
    const std::string file = Put("defaults.chl", ReadFileBytes(FixturePath("app/defaults.chl")));
    // 0xFC becomes "11111100" in PINTEST; the fixture files hold the expected result byte for
    // byte.
    ASSERT_TRUE(WriteModuleDefaults(file, "4.0", 0xFC));
    EXPECT_EQ(Read("defaults.chl"), ReadFileBytes(FixturePath("app/defaults-saved.chl")));
    EXPECT_TRUE(messages_.empty());

    // Reads the written module back, so the new values are shown to parse again.
    TModuleInfo module;
    ASSERT_EQ(module.LoadFromFile(file), 1);
    EXPECT_EQ(module.Voltage, "4.0");
    EXPECT_EQ(module.PinTestMask, 0xFC);
    EXPECT_EQ(module.Info.Count(), 3);
}

// A missing key is added at the end of [DESCRIPTION], before the next header, with the line end
// the file already uses, and each value is written as "value;". For example, mask 0x7F gives
// "PINTEST = 01111111;".
TEST_F(WriteBack, StatementsAndInsertedKeys)
{
    struct Case {
        const char* Name;
        std::string Before, After;
    };
    const std::vector<Case> cases = {
        {"both missing, LF", "[DESCRIPTION]\nLOCATION = A\\B;\n\n[HOST]\n",
         "[DESCRIPTION]\nLOCATION = A\\B;\nVOLTAGE = 3.3;\nPINTEST = 01111111;\n\n[HOST]\n"},
        {"empty section, CR", "[Description]\r[MENU]\r",
         "[Description]\rVOLTAGE = 3.3;\rPINTEST = 01111111;\r[MENU]\r"},
        {"last line without a line end", "[DESCRIPTION]\r\nVOLTAGE = 2.8;",
         "[DESCRIPTION]\r\nVOLTAGE = 3.3;\r\nPINTEST = 01111111;"},
        {"value in quotes, no ';'", "[DESCRIPTION]\r\nvoltage=\"5.0\"\r\nPinTest = 1111;\r\n",
         "[DESCRIPTION]\r\nvoltage=3.3;\r\nPinTest = 01111111;\r\n"},
        {"no value, no '='", "[DESCRIPTION]\r\nVOLTAGE = ;\r\nPINTEST\r\n",
         "[DESCRIPTION]\r\nVOLTAGE = 3.3;\r\nPINTEST = 01111111;\r\n"},
        {"a stray unit", "[DESCRIPTION]\r\nVOLTAGE = 5.0 V; // old\r\n",
         "[DESCRIPTION]\r\nVOLTAGE = 3.3; // old\r\nPINTEST = 01111111;\r\n"},
        {"every statement of the key", "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\nVOLTAGE = 2.8;\r\n",
         "[DESCRIPTION]\r\nVOLTAGE = 3.3;\r\nVOLTAGE = 3.3;\r\nPINTEST = 01111111;\r\n"},
        // Nothing but the old value goes from a line without ";": a header
        // mentioned after it stays where the next write-back finds it.
        {"no ';', a header after the value",
         "[DESCRIPTION]\r\nVoltage = 4.0  [INTERFACE]\r\nCHECKBOX(C, E, 1, 2, 0);\r\n",
         "[DESCRIPTION]\r\nVoltage = 3.3;  [INTERFACE]\r\nCHECKBOX(C, E, 1, 2, 0);\r\nPINTEST = 01111111;\r\n"},
        {"no '=', text after the key", "[DESCRIPTION]\r\nVOLTAGE, 5.0\r\n",
         "[DESCRIPTION]\r\nVOLTAGE = 3.3;, 5.0\r\nPINTEST = 01111111;\r\n"},
        {"a header inside the value", "[DESCRIPTION]\r\nVOLTAGE = 5.0[INTERFACE] V;\r\n",
         "[DESCRIPTION]\r\nVOLTAGE = 3.3;5.0[INTERFACE] V;\r\nPINTEST = 01111111;\r\n"},
        {"header found as the reader finds it", "// notes\r\n  [description] of the chip\r\nVOLTAGE = 5.0;\r\n",
         "// notes\r\n  [description] of the chip\r\nVOLTAGE = 3.3;\r\nPINTEST = 01111111;\r\n"},
    };
    for (const Case& c : cases) {
        const std::string file = Put("m.chl", c.Before);
        EXPECT_TRUE(WriteModuleDefaults(file, "3.3", 0x7F)) << c.Name;
        EXPECT_EQ(Read("m.chl"), c.After) << c.Name;
        // The same values again change nothing.
        EXPECT_TRUE(WriteModuleDefaults(file, "3.3", 0x7F)) << c.Name;
        EXPECT_EQ(Read("m.chl"), c.After) << c.Name;
    }
    EXPECT_TRUE(messages_.empty());
}

// Each refused case must leave the file unchanged and show exactly one message whose text contains
// Why.
TEST_F(WriteBack, RefusesAndSaysWhy)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Voltage;
        bool Outside;
        const char* Why;
    };
    const std::string good = "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n";
    const std::vector<Case> cases = {
        {"no [DESCRIPTION]", "[MENU]\r\nREAD = \"&Read\";\r\n", "4.0", false, "[DESCRIPTION]"},
        {"[DESCRIPTION] after [HOST]", "[HOST]\r\n[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n", "4.0", false, "[DESCRIPTION]"},
        {"outside the scripts folder", good, "4.0", true, "not in the scripts folder"},
        {"a comma", good, "4,0", false, "not a supply voltage"},
        {"not a module voltage", good, "3.1", false, "not a supply voltage"},
        // The line mentions [MENU]: a statement added after it would be a
        // menu entry.
        {"a header mentioned after the key", "[DESCRIPTION]\r\nVOLTAGE, [MENU] 5.0\r\n", "3.3", false,
         "other declarations"},
    };
    for (const Case& c : cases) {
        messages_.clear();
        std::string file;
        // The path steps out of the scripts folder with "..", so the file exists but lies outside
        // it.
        if (c.Outside) {
            WriteFileBytes(dir_.file("outside.chl"), c.Bytes);
            file = ScriptsFolder() + "\\..\\outside.chl";
        } else {
            file = Put("m.chl", c.Bytes);
        }
        EXPECT_FALSE(WriteModuleDefaults(file, c.Voltage, 0)) << c.Name;
        EXPECT_EQ(ReadFileBytes(c.Outside ? dir_.file("outside.chl") : dir_.file("scripts/m.chl")), c.Bytes)
            << c.Name;
        ASSERT_EQ(messages_.size(), 1u) << c.Name;
        EXPECT_NE(messages_[0].find(c.Why), std::string::npos) << messages_[0];
    }
    messages_.clear();
    // A missing file is refused with one message as well.
    EXPECT_FALSE(WriteModuleDefaults(ScriptsFolder() + "\\missing.chl", "4.0", 0));
    EXPECT_EQ(messages_.size(), 1u);
}

// A module read at its very bound is not written past it by a statement
// added: its next read would refuse it, and its chips would leave the list.
TEST_F(WriteBack, AModuleAtItsReadBoundIsNotWrittenPastIt)
{
    // head, then filler, then CRLF adds up to exactly MaxModuleFileSize bytes, so any added
    // statement would push the file past the bound.
    const std::string head = "[DESCRIPTION]\r\n// ";
    const std::string full = head + std::string(MaxModuleFileSize - head.size() - 2, 'x') + "\r\n";
    const std::string file = Put("full.chl", full);
    EXPECT_FALSE(WriteModuleDefaults(file, "4.0", 0));
    // EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print the whole large file.
    EXPECT_TRUE(Read("full.chl") == full) << "the module was changed";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("more than the " + std::to_string(MaxModuleFileSize) + " bytes"), std::string::npos)
        << messages_[0];
}

// Bits are written most significant first: 0x80 gives "10000000" and 0x01 gives "00000001".
TEST(PinTestText, FirstCharacterIsLineEight)
{
    EXPECT_EQ(PinTestText(0xFC), "11111100");
    EXPECT_EQ(PinTestText(0x01), "00000001");
    EXPECT_EQ(PinTestText(0x80), "10000000");
    EXPECT_EQ(PinTestText(0x00), "00000000");
}

} // namespace
