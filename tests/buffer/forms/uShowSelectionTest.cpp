/*
 * Drives the selection dialog through its widgets and reads what it shows. Each test fills the
 * dialog's source with setSource and then shows the form, because showing is what converts the
 * source. It then clicks the check boxes and arrow buttons and compares the panels' hexadecimal,
 * octal and decimal texts and the shift label's text and colour. To convert a new source, a test
 * hides the form, sets the bytes and shows it again. Grab captures the form's image, and the last
 * test checks that captions come from the loaded text tables.
 */
#include "buffer/forms/uShowSelection.h"

#include "DialogTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogtest::DialogTest;

namespace {

// Copies the bytes into SourceBytes from its start and sets SourceCount to their number. The list
// must fit in SourceBytes. Call it before show(), since conversion happens on showing.
void setSource(TfmShowSelection& form, std::initializer_list<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), form.SourceBytes.begin());
    form.SourceCount = int(bytes.size());
}

} // namespace

TEST_F(DialogTest, ShowSelectionConvertsOnEveryClick)
{
    TfmShowSelection form;
    setSource(form, {0x12, 0x34});
    form.show();
    // The source 0x12 0x34 reads as 0x1234 = 4660. Hex is padded to eight digits; octal (11064)
    // and decimal are not padded.
    EXPECT_EQ(form.Panel1->text(), "1234");
    // CheckBox1 is enabled for this two-byte source. For the one-byte source in the next test it
    // is disabled.
    EXPECT_TRUE(form.CheckBox1->isEnabled());
    EXPECT_EQ(form.Panel2->text(), "00001234");
    EXPECT_EQ(form.Panel3->text(), "11064");
    EXPECT_EQ(form.Panel4->text(), "4660");
    EXPECT_EQ(form.Label4->text(), "Shift on 0 bit(s)");

    // The first click turns the two bytes round (00003412). The second click unchecks the box so
    // that later checks start from the plain value again.
    form.CheckBox5->click();
    EXPECT_EQ(form.Panel2->text(), "00003412");
    form.CheckBox5->click();

    // Editing the XOR value alone does not convert; a click does.
    form.Edit1->setText("0xFF");
    // Checking CheckBox6 converts with the edited value: 0x1234 XOR 0xFF = 0x12CB. The next click
    // unchecks it.
    form.CheckBox6->click();
    EXPECT_EQ(form.Panel2->text(), "000012CB");
    form.CheckBox6->click();

    // Two right steps shift 0x1234 right by 2, giving 0x48D. The label names the direction and
    // turns red.
    form.Button2->click();
    form.Button2->click();
    EXPECT_EQ(form.Panel2->text(), "0000048D");
    EXPECT_EQ(form.Label4->text(), "Shift on 2 bit(s) to the right");
    EXPECT_EQ(form.Label4->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Reset clears the shift and the first five boxes, not "XOR by".
    form.CheckBox2->click();
    // Two boxes are checked before the reset so that the test can show which of them the reset
    // clears.
    form.CheckBox6->click();
    form.Button3->click();
    EXPECT_EQ(form.BitShift, 0);
    EXPECT_FALSE(form.CheckBox2->isChecked());
    EXPECT_TRUE(form.CheckBox6->isChecked());
    EXPECT_EQ(form.Label4->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(DialogTest, ShowSelectionShiftsOneByteLeft)
{
    TfmShowSelection form;
    setSource(form, {0x01});
    form.show();
    EXPECT_FALSE(form.CheckBox1->isEnabled());
    // Seven left steps move 0x01 up to 0x80, and the label turns blue for a left shift.
    for (int i = 0; i < 7; ++i)
        form.Button1->click();
    EXPECT_EQ(form.Panel2->text(), "00000080");
    EXPECT_EQ(form.Label4->text(), "Shift on 7 bit(s) to the left");
    EXPECT_EQ(form.Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Forty more steps would reach -47, but the shift stops at -32. A one-byte number is 32 bits
    // wide, so every bit is shifted out and the value is 0.
    for (int i = 0; i < 40; ++i)
        form.Button1->click();
    EXPECT_EQ(form.BitShift, -32);
    EXPECT_EQ(form.Panel2->text(), "00000000");
}

// Five to eight bytes: every view shows the whole number, none its low 32
// bits.
TEST_F(DialogTest, ShowSelectionShowsEightBytesWhole)
{
    TfmShowSelection form;
    setSource(form, {0x01, 0x00, 0x00, 0x00, 0x00});
    form.show();
    // 0x01 followed by four zero bytes is 2^32 = 4294967296. Its hex text has nine digits, so it
    // is not cut back to eight.
    EXPECT_EQ(form.Panel2->text(), "100000000");
    EXPECT_EQ(form.Panel3->text(), "40000000000");
    EXPECT_EQ(form.Panel4->text(), "4294967296");
    // Hiding and showing again makes the dialog convert the new source.
    form.hide();
    setSource(form, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    form.show();
    // Eight 0xFF bytes are 2^64 - 1, the largest value the number can hold.
    EXPECT_EQ(form.Panel2->text(), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(form.Panel3->text(), "1777777777777777777777");
    EXPECT_EQ(form.Panel4->text(), "18446744073709551615");
    form.hide();
    dialogtest::Grab(form, "show_selection_8_bytes");
}

// The arrows and "XOR by" work on all eight bytes shown.
TEST_F(DialogTest, ShowSelectionShiftsAndXorsEightBytes)
{
    TfmShowSelection form;
    setSource(form, {0xDE, 0xAD, 0xBE, 0xEF, 0xA4, 0xA5, 0xA6, 0xA7});
    form.show();
    // A one-bit left shift of DEADBEEFA4A5A6A7 drops the top bit, because the number is 64 bits
    // wide: the result is BD5B7DDF494B4D4E.
    form.Button1->click();
    EXPECT_EQ(form.Panel2->text(), "BD5B7DDF494B4D4E");
    EXPECT_EQ(form.Panel4->text(), "13644637894009900366");
    // The reset returns the shift to zero so that the XOR below works on the unshifted value:
    // A4A5A6A7 XOR 11223344 = B58795E3.
    form.Button3->click();
    form.Edit1->setText("0x11223344");
    form.CheckBox6->click();
    EXPECT_EQ(form.Panel2->text(), "DEADBEEFB58795E3");
    form.Button1->click();
    form.hide();
    dialogtest::Grab(form, "show_selection_8_bytes_left_xor");
}

TEST_F(DialogTest, ShowSelectionClosesWithOk)
{
    TfmShowSelection form;
    setSource(form, {0xAB});
    // ExecAnswered runs the dialog modally and clicks SpeedButton1 from inside it. The dialog must
    // end as Accepted.
    EXPECT_EQ(dialogtest::ExecAnswered(form, [&] { form.SpeedButton1->click(); }), QDialog::Accepted);
}

TEST_F(DialogTest, ShowSelectionTakesItsTextsFromTheTables)
{
    {
        TfmShowSelection form;
        setSource(form, {0x12, 0x34});
        // BitShift is set straight on the field, with no arrow click, before the English image is
        // captured.
        form.BitShift = 2;
        dialogtest::Grab(form, "show_selection_en");
    }
    dialogtest::LoadRussianTables();
    TfmShowSelection form;
    // Looks up a key in the loaded tables' "Selection view" section, so each expected caption
    // follows the tables and is not written into the test.
    auto text = [](const char* key) { return dialogtest::RussianText("Selection view", key); };
    EXPECT_EQ(form.windowTitle(), text("Caption"));
    EXPECT_EQ(form.GroupBox1->title(), text("Hexadecimal source"));
    EXPECT_EQ(form.Label3->text(), text("Decimal view"));
    EXPECT_EQ(form.Button1->text(), "<< " + text("Left"));
    EXPECT_EQ(form.Button2->text(), text("Right") + " >>");
    EXPECT_EQ(form.Button3->text(), text("Reset"));
    // The label is already set before show(). At a zero shift it carries no direction text.
    EXPECT_EQ(form.Label4->text(), text("Shift on") + " 0 " + text("Bits"));
    setSource(form, {0x12, 0x34});
    form.show();
    form.Button1->click();
    // After one left step, the direction text is added after the bit-count word, separated by a
    // space.
    EXPECT_EQ(form.Label4->text(), text("Shift on") + " 1 " + text("Bits") + " " + text("To the left"));
    form.hide();
    dialogtest::Grab(form, "show_selection_ru");
}
