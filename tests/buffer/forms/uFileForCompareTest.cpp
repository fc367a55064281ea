/*
 * Tests the dialog that picks a file to compare with. Its OK button (Button2) is enabled only
 * while a file is listed. AddCompareFile adds a name to the list and to RecentSourceFiles, or
 * selects the name if it is already there. Accepting stores the selected name in CompareFileName,
 * and cancelling clears it. The dialog's texts come from the language tables, and the name it
 * takes is the listed entry itself, not the text the list shows for it.
 */
#include "buffer/forms/uFileForCompare.h"

#include "DialogTestSupport.h"
#include "platform/Cp1251.h"

#include <QListWidget>
#include <QPushButton>

using dialogtest::DialogTest;

TEST_F(DialogTest, FileForCompareNeedsAFile)
{
    // The form is built with nothing listed, so the check below finds Button2 disabled until a
    // file is added.
    TfmFileForCompare form;
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.show();
    EXPECT_FALSE(form.Button2->isEnabled());
    // Adding a file both lists it and records it among the recent files. The list then holds one
    // row, which becomes current and enables Button2.
    form.AddCompareFile("/d/a.bin");
    EXPECT_TRUE(form.Button2->isEnabled());
    EXPECT_EQ(form.ListBox1->currentRow(), 0);
    EXPECT_EQ(RecentSourceFiles.Count(), 1);
    form.hide();
}

TEST_F(DialogTest, FileForCompareSelectsABrowsedFileOnce)
{
    // Two recent files are set before the form is built, so the dialog opens with row 0 selected
    // and Button2 already enabled.
    RecentSourceFiles = {"/d/a.bin", "/d/b.bin"};
    TfmFileForCompare form;
    const int result = dialogtest::ExecAnswered(form, [&] {
        EXPECT_EQ(form.ListBox1->currentRow(), 0);
        EXPECT_TRUE(form.Button2->isEnabled());
        // The name is already listed, so the list stays at two rows and the existing row 1 becomes
        // current.
        form.AddCompareFile("/d/b.bin");
        EXPECT_EQ(form.ListBox1->count(), 2);
        EXPECT_EQ(form.ListBox1->currentRow(), 1);
        form.Button2->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(form.CompareFileName, "/d/b.bin");
    EXPECT_EQ(RecentSourceFiles.Count(), 2);

    // The same form is run again. Cancel through Button1 ends it as rejected and empties
    // CompareFileName.
    EXPECT_EQ(dialogtest::ExecAnswered(form, [&] { form.Button1->click(); }), QDialog::Rejected);
    EXPECT_EQ(form.CompareFileName, "");
    // A stale value is planted to show that a plain reject() also clears the name.
    form.CompareFileName = "x";
    EXPECT_EQ(dialogtest::ExecAnswered(form, [&] { form.reject(); }), QDialog::Rejected);
    EXPECT_EQ(form.CompareFileName, "");
}

TEST_F(DialogTest, FileForCompareTakesItsTextsFromTheTables)
{
    RecentSourceFiles = {"/home/user/dumps/24c02.bin", "/home/user/dumps/25f16.bin"};
    {
        // The English form lives in its own block, so it is gone before the Russian tables are
        // loaded.
        TfmFileForCompare form;
        dialogtest::Grab(form, "compare_en");
    }
    dialogtest::LoadRussianTables();
    // This form is built after the tables are loaded, so its texts must come from the Russian
    // section.
    TfmFileForCompare form;
    EXPECT_EQ(form.windowTitle(), dialogtest::RussianText("Compare with file window", "Caption"));
    EXPECT_EQ(form.btBrowse->text(), dialogtest::RussianText("Compare with file window", "Browse button caption"));
    EXPECT_EQ(form.Button1->text(), dialogtest::RussianText("Common buttons", "Cancel"));
    dialogtest::Grab(form, "compare_ru");
}

// Recent files whose names show alike: the one chosen is the one listed.
TEST_F(DialogTest, FileForCompareTakesTheNameListedNotTheTextShown)
{
    // The two entries differ in their bytes but show the same text in the list.
    RecentSourceFiles = {NativeNameToCp1251("/d/c\xFF.bin"), NativeNameToCp1251("/d/c\xEF\xBF\xBD.bin")};
    TfmFileForCompare form;
    for (int row : {0, 1}) {
        EXPECT_EQ(dialogtest::ExecAnswered(form, [&] {
            form.ListBox1->setCurrentRow(row);
            form.Button2->click();
        }), QDialog::Accepted);
        // Each row must give back its own entry byte for byte.
        EXPECT_EQ(form.CompareFileName, RecentSourceFiles[row]) << row;
    }
}
