/*
 * Tests the dialog that copies an area in from another file. The custom-address edit is enabled
 * only while RadioButton3 is checked. Pressing Copy (SpeedButton2Click) checks that address: an
 * empty, non-numeric or negative one raises one "Incorrect address" warning and leaves the dialog
 * open, while a valid one is stored in CustomAddress and accepts. Each show fills the combo from
 * RecentSourceFiles. It keeps the earlier choice while that index is still in the list and
 * otherwise falls back to the first entry. AddSourceFile adds a name once and selects it, and
 * SourceFileName returns the listed entry, not its shown text.
 */
#include "buffer/forms/uInsertFromFile.h"

#include "DialogTestSupport.h"
#include "platform/Cp1251.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using dialogtest::DialogTest;

TEST_F(DialogTest, InsertFromFileChecksTheCustomAddress)
{
    TfmInsertFromFile form;
    form.show();
    // The dialog opens on the first addressing choice, so the custom edit starts disabled.
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_FALSE(form.Edit1->isEnabled());
    form.RadioButton3->setChecked(true);
    EXPECT_TRUE(form.Edit1->isEnabled());

    // Mended: a negative offset used to be accepted.
    for (const char* bad : {"", "abc", "-1", "-5"}) {
        // The messages are cleared for each bad input, so each input must raise exactly one
        // warning of its own.
        messages.clear();
        form.Edit1->setText(bad);
        form.SpeedButton2Click();
        ASSERT_EQ(messages.size(), 1u) << bad;
        EXPECT_EQ(messages[0].Text, "Incorrect address");
        EXPECT_EQ(messages[0].Caption, "Morvane");
        EXPECT_EQ(messages[0].Flags, unsigned(MB_OK | MB_ICONWARNING));
        // A refused address must not close the dialog; it stays visible for another try.
        EXPECT_TRUE(form.isVisible()) << bad;
    }
    messages.clear();
    // Hexadecimal input is read: "0x20" is 32, which the checks below expect in CustomAddress.
    form.Edit1->setText("0x20");
    form.SpeedButton2Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form.CustomAddress, 32);
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Leaving the custom choice disables the edit again.
    form.RadioButton2->setChecked(true);
    EXPECT_FALSE(form.Edit1->isEnabled());
}

TEST_F(DialogTest, InsertFromFileOffersTheRecentSourceFiles)
{
    TfmInsertFromFile form;
    EXPECT_EQ(dialogtest::ExecAnswered(form, [&] {
        // With no recent files the combo is empty and SourceFileName returns an empty name.
        EXPECT_EQ(form.ComboBox1->count(), 0);
        EXPECT_EQ(form.SourceFileName(), "");
        // SpeedButton1 cancels, so the run ends rejected.
        form.SpeedButton1->click();
    }), QDialog::Rejected);

    RecentSourceFiles = {"/d/a.bin", "/d/b.bin", "/d/c.bin"};
    form.show();
    // Showing fills the combo from the three recent files and selects the first.
    EXPECT_EQ(form.SourceFileName(), "/d/a.bin");
    form.ComboBox1->setCurrentIndex(2);
    form.hide();
    form.show(); // the previous choice stays while it is inside the list
    EXPECT_EQ(form.SourceFileName(), "/d/c.bin");
    form.hide();
    RecentSourceFiles = {"/d/a.bin"};
    // The earlier choice, index 2, is outside the one-entry list now, so showing falls back to the
    // first entry.
    form.show();
    EXPECT_EQ(form.SourceFileName(), "/d/a.bin");

    // A new name grows both the combo and the recent list from one to two and becomes the
    // selection.
    form.AddSourceFile("/d/new.bin");
    EXPECT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(RecentSourceFiles.Count(), 2);
    EXPECT_EQ(form.SourceFileName(), "/d/new.bin");
    // A name already listed is not added again. It is selected instead, so the count stays at two.
    form.AddSourceFile("/d/a.bin");
    EXPECT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.SourceFileName(), "/d/a.bin");

    // SpeedButton2 with the default addressing choice needs no address check, so the run ends
    // accepted.
    EXPECT_EQ(dialogtest::ExecAnswered(form, [&] { form.SpeedButton2->click(); }), QDialog::Accepted);
}

// Recent files whose names show alike: the one chosen is the one listed.
TEST_F(DialogTest, InsertFromFileTakesTheNameListedNotTheTextShown)
{
    // The two entries differ in their bytes but show the same text in the combo.
    RecentSourceFiles = {NativeNameToCp1251("/d/c\xFF.bin"), NativeNameToCp1251("/d/c\xEF\xBF\xBD.bin")};
    TfmInsertFromFile form;
    form.show();
    // Index 1 is checked first so that the match cannot come from the default selection of the
    // first entry.
    for (int i : {1, 0}) {
        form.ComboBox1->setCurrentIndex(i);
        EXPECT_EQ(form.SourceFileName(), RecentSourceFiles[i]) << i;
    }
}

TEST_F(DialogTest, InsertFromFileTakesItsTextsFromTheTables)
{
    RecentSourceFiles = {"/home/user/dumps/24c02.bin", "/home/user/dumps/25f16.bin"};
    {
        TfmInsertFromFile form;
        dialogtest::Grab(form, "copy_area_en");
    }
    dialogtest::LoadRussianTables();
    TfmInsertFromFile form;
    // Every dialog-specific text is read from the one section "Copy area from file"; the buttons
    // come from the shared section.
    auto text = [](const char* key) { return dialogtest::RussianText("Copy area from file", key); };
    EXPECT_EQ(form.windowTitle(), text("Caption"));
    EXPECT_EQ(form.GroupBox1->title(), text("Source file"));
    EXPECT_EQ(form.GroupBox2->title(), text("Addressing"));
    EXPECT_EQ(form.RadioButton1->text(), text("Copy same"));
    EXPECT_EQ(form.RadioButton3->text(), text("Copy custom"));
    EXPECT_EQ(form.Button1->text(), dialogtest::RussianText("Common buttons", "Browse"));
    EXPECT_EQ(form.SpeedButton2->text(), dialogtest::RussianText("Common buttons", "Copy"));
    EXPECT_EQ(form.SpeedButton1->text(), dialogtest::RussianText("Common buttons", "Cancel"));
    // Custom addressing is checked before the Russian screenshot, so the address edit shows
    // enabled in it.
    form.RadioButton3->setChecked(true);
    dialogtest::Grab(form, "copy_area_ru");
}
