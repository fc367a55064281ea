/*
 * Tests the dumps library window built on the file tree. It roots the tree at the library folder
 * named by the settings, with the trailing backslash dropped, or at the program's Dumps folder
 * when that library is missing. Choosing a dump shows that dump's own note, applying writes the
 * edited note, and Load hands back the dump's path and chip name. The fixture plants two namesake
 * dumps, only one of them with a note, and puts the program folder back after each test.
 */
#include "AppStateGuard.h"
#include "TestSupport.h"
#include "app/forms/filevie.h"
#include "app/forms/uBinList.h"
#include "engine/Global.h"
#include "platform/Paths.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// A library named by the settings, with a trailing backslash:
//   lib\a\dump.bin with its note, lib\b\dump.bin without one.
class BinListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set first: the fallback Dumps folder is looked up under the program folder.
        SetProgramFolder(dir.path());
        std::filesystem::create_directories(dir.file("lib/a"));
        std::filesystem::create_directories(dir.file("lib/b"));
        WriteFileBytes(dir.file("lib/a/dump.bin"), "1234");
        WriteFileBytes(dir.file("lib/a/dump.txt"), "CHIP= 24c04\r\nfirst\r\n");
        WriteFileBytes(dir.file("lib/b/dump.bin"), "5678");
        // Set once the files exist, since each window reads it when it is built.
        LibraryFolder = dir.file("lib") + "\\";
    }
    void TearDown() override { SetProgramFolder(saved); }

    testsupport::TAppStateGuard state;
    testsupport::TempDir dir;
    // Taken when the fixture is made, before SetUp changes the folder, so TearDown restores the
    // folder that was in place before the test.
    std::string saved = ProgramFolder();
};

TEST_F(BinListTest, NamesakesShowTheirOwnNotesAndApplyWritesOne)
{
    TfmBinList library;
    EXPECT_EQ(library.TreeView1->RootDir(), dir.file("lib"));
    // This dump has no note, so the memo is empty and apply stays off until the text is edited.
    library.TreeView1->SetCurrentFolderName("b\\dump.bin");
    EXPECT_TRUE(library.Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(library.SpeedButton3->isEnabled());
    library.Memo1->setPlainText(QStringLiteral("CHIP=25F10\nsecond"));
    ASSERT_TRUE(library.SpeedButton3->isEnabled());
    library.SpeedButton3->click();
    // Each line is written with a CRLF ending, the last one too.
    EXPECT_EQ(ReadFileBytes(dir.file("lib/b/dump.txt")), "CHIP=25F10\r\nsecond\r\n");
    library.TreeView1->SetCurrentFolderName("a\\dump.bin");
    // CRLF shows as newlines, with no final line break; the chip text stays as written.
    EXPECT_EQ(library.Memo1->toPlainText().toStdString(), "CHIP= 24c04\nfirst");
    EXPECT_FALSE(library.SpeedButton3->isEnabled());
}

// The library lists no link to a folder (the file window's rule): one to
// the system's root would list the whole system, and a note written below
// it would land outside the library.
TEST_F(BinListTest, ALinkToAFolderIsNotListed)
{
    std::filesystem::create_directory_symlink("/", dir.file("lib/system"));
    std::filesystem::create_directory_symlink("..", dir.file("lib/a/up"));
    TfmBinList library;
    QStringList top;
    for (int i = 0; i < library.TreeView1->topLevelItemCount(); ++i)
        top << library.TreeView1->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"a", "b"}));
    QTreeWidgetItem* a = library.TreeView1->topLevelItem(0);
    library.TreeView1->expandItem(a);
    QStringList inA;
    for (int i = 0; i < a->childCount(); ++i)
        inA << a->child(i)->text(0);
    EXPECT_EQ(inA, (QStringList{"dump.bin"}));
}

TEST_F(BinListTest, LoadGivesTheDumpAndTheTrimmedChipCloseGivesNothing)
{
    {
        TfmBinList library;
        library.TreeView1->SetCurrentFolderName("a\\dump.bin");
        library.btLoad->click();
        EXPECT_TRUE(library.Result);
        EXPECT_EQ(library.Choice.DumpFile, dir.file("lib/a/dump.bin"));
        // "CHIP= 24c04" becomes "24C04": the blank after "=" is trimmed and the name upper-cased.
        EXPECT_EQ(library.ChipName, "24C04");
    }
    {
        TfmBinList library;
        library.TreeView1->SetCurrentFolderName("b\\dump.bin");
        library.btLoad->click();
        EXPECT_TRUE(library.Result);
        EXPECT_EQ(library.ChipName, "");
    }
    TfmBinList library;
    library.TreeView1->SetCurrentFolderName("a\\dump.bin");
    library.SpeedButton1->click();
    EXPECT_FALSE(library.Result);
}

TEST_F(BinListTest, AMissingLibraryFallsBackToDumps)
{
    std::filesystem::create_directories(dir.file("Dumps/x"));
    LibraryFolder = dir.file("gone") + "\\";
    TfmBinList library;
    EXPECT_EQ(library.TreeView1->RootDir(), dir.file("Dumps"));
    // Only the Dumps/x folder is listed.
    EXPECT_EQ(library.TreeView1->topLevelItemCount(), 1);
}

} // namespace
