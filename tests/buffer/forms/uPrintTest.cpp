/*
 * Tests the print dialog TfmPrint and the drawing of printed pages. On construction the dialog
 * turns the PrintParameters bits into its controls, and it takes its captions from the language
 * tables. FormShow writes the description memo and the output file name, and pressing Print checks
 * the address area and stores the choices in PrintParameters and PrintFileName. PrintDump writes
 * either a text dump or a PDF, and the tests check where the file goes when two folder names show
 * alike, the messages given for failures with the system's reason, and that a PDF is replaced only
 * whole. PrintFirstPage and PrintLineText are checked for what a page shows.
 */
#include "buffer/forms/uPrint.h"

#include "RefusedPlaces.h"
#include "Screenshot.h"
#include "buffer/forms/HDump.h"
#include "buffer/forms/uPrintCanvas.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include "ProgramStateGuard.h"
#include "TestSupport.h"
#include "ModalAnswer.h"
#include "PermissionsBind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The fixture collects every message box text instead of showing it and sends print files into a
// temporary folder. It also gives the view 20 known bytes.
class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every box is answered IDOK, so no test blocks on a modal message.
        previousHandler = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
        // Default file names land under this folder; the test of FormShow checks that the name
        // starts with it.
        PrintFolder = dir.path() + "/Print/";
        // Byte i holds 0x40 + i, so byte 0x13 is 0x53, the "53 ... S" seen in the expected
        // text-dump row.
        view.SetSize(20);
        for (int i = 0; i < 20; ++i)
            view.Buffer().Data[size_t(i)] = uint8_t(0x40 + i);
    }
    // Puts back the handler saved in SetUp, so later tests do not see this fixture's collector.
    void TearDown() override { SetMessageBoxHandler(previousHandler); }

    // Runs the dialog modally; `answer` is played once it shows. A dialog
    // still open after the ceiling is rejected and fails the test.
    int ExecAnswered(TfmPrint& form, const std::function<void()>& answer)
    {
        return testsupport::RunModalAnswered(form, answer);
    }

    testsupport::TProgramStateGuard state;
    testsupport::TempDir dir;
    MessageBoxHandler previousHandler;
    std::vector<std::string> messages;
    THexDump view;
};

// The language group of a tag, filled from the shipped Russian file.
void AddRussianGroup(const std::string& tag, const std::string& section, const std::vector<const char*>& keys)
{
    // A key missing from the file reads as "?", which then shows up as a mismatch in the caption
    // checks.
    const TIniFile ini(testsupport::DataPath("Languages/ru.lng"));
    // The tag is added first and the values follow it one per key in list order. The key lists
    // below therefore keep the group's order, with the repeated "Cancel" kept as well.
    AddLanguageTag(LanguageTexts, tag);
    for (const char* key : keys)
        LanguageTexts.Add(ini.ReadString(section, key, "?"));
}

void AddRussianTables()
{
    // Both groups are filled before a form is built, because the form reads its captions while it
    // is being constructed.
    AddRussianGroup("[COMMON_BUTTONS]", "Common buttons",
                    {"Apply", "Cancel", "Help", "Close", "Select", "Change", "Browse", "Copy", "Continue",
                     "Use config", "Insert", "Find", "Cancel", "Find next", "Save", "Refresh"});
    AddRussianGroup("[PRINT]", "Print",
                    {"Caption", "Parameters", "Whole file", "Selected area", "Editor screen", "Address area",
                     "Add description", "Print", "To printer", "To file", "Folder", "File name", "Printer setup",
                     "Print button", "Wrong address area", "Show grid"});
}

// Counts the PDF's page objects in the raw bytes.
int PdfPages(const std::string& bytes)
{
    // The [^s] keeps "/Type /Pages", the node of the page tree, out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 maps each byte to one character, so the binary PDF can be searched as text.
    return int(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).count(page));
}

// A stored PrintParameters value and what the controls should show for it: the combo index, the
// description and grid checks, and the range choice.
struct ParameterCase {
    int32_t bits;
    int combo;
    bool description, grid;
    int range;
};

class PrintParametersOnCreation : public PrintDialog, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(PrintParametersOnCreation, SetTheControls)
{
    const ParameterCase& c = GetParam();
    // PrintParameters is set before the form exists, because construction reads it.
    PrintParameters = c.bits;
    TfmPrint form;
    EXPECT_EQ(form.ComboBox1->currentIndex(), c.combo);
    EXPECT_EQ(form.CheckBox1->isChecked(), c.description);
    EXPECT_EQ(form.Memo1->isEnabled(), c.description);
    EXPECT_EQ(form.cbShowGrid->isChecked(), c.grid);
    EXPECT_EQ(int(form.Range()), c.range);
    // The area edit is enabled only when the range is the address area.
    EXPECT_EQ(form.Edit2->isEnabled(), c.range == prAddressArea);
    // isVisibleTo is used because the form is never shown. The file group belongs to combo index
    // 1, and the printer setup button and label belong to index 0.
    EXPECT_EQ(form.GroupBox2->isVisibleTo(&form), c.combo == 1);
    EXPECT_EQ(form.btPrintSetup->isVisibleTo(&form), c.combo == 0);
    EXPECT_EQ(form.StaticText1->isVisibleTo(&form), c.combo == 0);
}

INSTANTIATE_TEST_SUITE_P(Bits, PrintParametersOnCreation,
                         ::testing::Values(ParameterCase{0, 0, false, false, 0},
                                           ParameterCase{ppToFile | 2, 1, false, false, 2},
                                           ParameterCase{ppAddDescription | 1, 0, true, false, 1},
                                           ParameterCase{ppShowGrid | ppToFile | 3, 1, false, true, 3},
                                           ParameterCase{0x3B, 1, true, true, 3}));

TEST_F(PrintDialog, EnglishCaptionsAndEmptyFolderDefault)
{
    // With PrintFolder empty, building the form sets it to the default print folder.
    PrintFolder.clear();
    TfmPrint form;
    // No tables are loaded, so the English texts are used.
    EXPECT_EQ(form.windowTitle(), "Print");
    EXPECT_EQ(form.rbAllEditor->text(), "The whole file");
    EXPECT_EQ(form.ComboBox1->itemText(1), "To file (text dump)");
    EXPECT_EQ(form.SpeedButton1->text(), "Cancel");
    EXPECT_EQ(form.WrongAreaText, "Wrong address area.");
    EXPECT_EQ(PrintFolder, DefaultPrintFolder());
}

TEST_F(PrintDialog, RussianCaptions)
{
    AddRussianTables();
    TfmPrint form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Печать"));
    EXPECT_EQ(form.RadioButton1->text(), QString::fromUtf8("Область адресов"));
    EXPECT_EQ(form.cbShowGrid->text(), QString::fromUtf8("Показывать сетку"));
    // WrongAreaText is held as CP1251 bytes and is converted before it is compared with the UTF-8
    // literal.
    EXPECT_EQ(Cp1251ToQString(form.WrongAreaText), QString::fromUtf8("Неверная область адресов"));
    EXPECT_EQ(form.SpeedButton1->text(), QString::fromUtf8("Отмена"));
}

TEST_F(PrintDialog, ShowFillsDescriptionAndFileName)
{
    // The stored range is the selected area, but the form has no selection.
    PrintParameters = prSelectedArea;
    TfmPrint form;
    form.ChipText = "24C02";
    // FormShow then disables that choice and falls back to the whole file.
    form.FormShow();
    // Without a selection the selected area cannot be chosen.
    EXPECT_FALSE(form.rbSelectedArea->isEnabled());
    EXPECT_TRUE(form.rbAllEditor->isChecked());
    // The memo holds two lines: the chip and date line, then a rule of a space and 51 dashes.
    const QStringList memo = form.Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral(" CHIP: 24C02, Date: "))) << memo[0].toStdString();
    EXPECT_EQ(memo[1], QStringLiteral(" ") + QString(51, QLatin1Char('-')));
    const QString name = form.Edit1->text();
    // The name is the print folder, the chip text and a space, and it ends in " dump.txt". The
    // part after the folder holds no colon.
    EXPECT_TRUE(name.startsWith(QString::fromStdString(PrintFolder + "24C02 "))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(" dump.txt")));
    EXPECT_FALSE(name.mid(int(PrintFolder.size())).contains(QLatin1Char(':')));

    // With a selection present, a second FormShow enables the choice again.
    form.HasSelection = true;
    form.FormShow();
    EXPECT_TRUE(form.rbSelectedArea->isEnabled());
}

TEST_F(PrintDialog, PrintKeepsTheChoicesAndRefusesABadArea)
{
    TfmPrint form;
    form.RadioButton1->setChecked(true);
    form.ComboBox1->setCurrentIndex(1);
    form.cbShowGrid->setChecked(true);
    // The start 128 lies past the end 0, so the first press of Print must refuse this area.
    form.Edit2->setText(QStringLiteral("128-0"));
    const int result = ExecAnswered(form, [&] {
        // Showing names the file afresh.
        form.Edit1->setText(QStringLiteral("/x/y.txt"));
        // The refusal raises the WrongAreaText message once and keeps the dialog open.
        form.SpeedButton2->click();
        EXPECT_TRUE(form.isVisible()) << "a bad area keeps the dialog open";
        // Hexadecimal bounds are read: 0x10 to 0x20 gives AreaStart 16 and AreaEnd 32.
        form.Edit2->setText(QStringLiteral("0x10-0x20"));
        form.SpeedButton2->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(messages, std::vector<std::string>{"Wrong address area."});
    EXPECT_EQ(form.AreaStart, 16);
    EXPECT_EQ(form.AreaEnd, 32);
    // The range choice and the file and grid flags are combined into the one stored value.
    EXPECT_EQ(PrintParameters, prAddressArea | ppToFile | ppShowGrid);
    EXPECT_EQ(PrintFileName, "/x/y.txt");
}

TEST_F(PrintDialog, CancelEndsTheDialog)
{
    TfmPrint form;
    EXPECT_EQ(ExecAnswered(form, [&] { form.SpeedButton1->click(); }), QDialog::Rejected);
}

TEST_F(PrintDialog, TextFileHoldsTheChosenLines)
{
    TfmPrint form;
    form.FormShow();
    form.ComboBox1->setCurrentIndex(1);
    form.CheckBox1->setChecked(true);
    form.Memo1->setPlainText(QStringLiteral("first\nsecond"));
    form.RadioButton1->setChecked(true);
    form.Edit2->setText(QStringLiteral("0x13-0x15"));
    // Taking the area this way stores 0x13..0x15 without running the dialog modally.
    form.SpeedButton2Click();
    const std::string name = dir.file("out/print.txt");
    form.Edit1->setText(QString::fromStdString(name));
    // The output is the description lines, a line holding one space, the header and the rule, then
    // one row per 16 addresses, each line ending in CRLF.
    ASSERT_TRUE(form.PrintDump(view));
    // Row 00010 spans 0x10..0x1F. Only 0x13 lies both in the area and in the 20-byte buffer, so it
    // alone shows 53 and "S"; every other place shows dots.
    EXPECT_EQ(testsupport::ReadFileBytes(name),
              "first\r\nsecond\r\n \r\n" + PrintHeaderLine(false, false) + "\r\n" + PrintRuleLine(false, false) +
                  "\r\n00010:  .. .. .. 53 .. .. .. .. .. .. .. .. .. .. .. ..   ...S............\r\n");
    EXPECT_TRUE(messages.empty());
}

// The edit shows a byte of a folder's name that is no UTF-8 as U+FFFD: a
// name typed there goes into the one folder shown so, and stays that
// folder's once taken; typed while two are shown so, it goes into neither.
TEST_F(PrintDialog, TheTextFileGoesOnlyIntoTheFolderItsNameShows)
{
    // Only the folder with the raw byte name exists at first, so the typed name can match just
    // that one.
    std::filesystem::create_directories(dir.file("d\xFF"));
    const QString typed = QString::fromStdString(dir.path()) + QString::fromUtf8("/d\xEF\xBF\xBD/print.txt");
    TfmPrint form;
    form.FormShow();
    form.ComboBox1->setCurrentIndex(1);
    form.Edit1->setText(typed);
    ASSERT_TRUE(form.PrintDump(view));
    EXPECT_TRUE(std::filesystem::exists(dir.file("d\xFF/print.txt")));
    std::filesystem::remove(dir.file("d\xFF/print.txt"));
    std::filesystem::create_directories(dir.file("d\xEF\xBF\xBD"));
    // The second folder whose name shows alike now exists, but this form keeps writing into the
    // folder it already took.
    ASSERT_TRUE(form.PrintDump(view));
    EXPECT_TRUE(std::filesystem::exists(dir.file("d\xFF/print.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("d\xEF\xBF\xBD/print.txt")));
    std::filesystem::remove(dir.file("d\xFF/print.txt"));

    // A fresh form meets two matching folders at once, so it refuses to write and names the clash
    // in one message.
    TfmPrint again;
    again.FormShow();
    again.ComboBox1->setCurrentIndex(1);
    again.Edit1->setText(typed);
    EXPECT_FALSE(again.PrintDump(view));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("shows alike"), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(dir.file("d\xFF/print.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("d\xEF\xBF\xBD/print.txt")));
}

// A name typed over the one shown that shows like several files is refused
// when Print is pressed, and the dialog stays open to take another.
TEST_F(PrintDialog, PrintRefusesATypedNameThatShowsAlike)
{
    // Both folders whose names show alike exist before the dialog runs.
    for (const char* folder : {"d\xFF", "d\xEF\xBF\xBD"})
        std::filesystem::create_directories(dir.file(folder));
    TfmPrint form;
    form.ComboBox1->setCurrentIndex(1);
    const int result = ExecAnswered(form, [&] {
        form.Edit1->setText(QString::fromStdString(dir.path()) + QString::fromUtf8("/d\xEF\xBF\xBD/print.txt"));
        // The typed name matches both folders, so Print is refused and the dialog stays open.
        form.SpeedButton2->click();
        EXPECT_TRUE(form.isVisible());
        // A plain name in the temporary folder is then accepted and stored in PrintFileName.
        form.Edit1->setText(QString::fromStdString(dir.file("print.txt")));
        form.SpeedButton2->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("shows alike"), std::string::npos) << messages[0];
    EXPECT_EQ(PrintFileName, dir.file("print.txt"));
}

// The printer setup dialog holds the PDF file's name as text: accepted as
// offered, it is the offered file, in a folder whose name shows alike with
// another's. Mended: the name was read back from the dialog's text, so the
// PDF went into the other folder.
TEST_F(PrintDialog, ThePrinterSetupKeepsTheFileItOffered)
{
    for (const char* folder : {"d\xFF", "d\xEF\xBF\xBD"})
        std::filesystem::create_directories(dir.file(folder));
    TfmPrint form;
    form.FormShow();
    form.ComboBox1->setCurrentIndex(0);
    // PDF output is forced, so the run works the same whether or not a printer is installed.
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    // SetFileName takes the name as CP1251 bytes, so it can hold the raw byte of the folder's
    // name.
    form.SetFileName(NativeNameToCp1251(dir.file("d\xFF/print.txt")));
    QObject guard;
    // The next QPrintDialog is accepted as soon as it opens, so btPrintSetupClick returns without
    // user input.
    testsupport::AnswerNextModal<QPrintDialog>(&guard, [](QPrintDialog& d) { d.accept(); });
    form.btPrintSetupClick();
    // The PDF name is the text name with .pdf in place of .txt, inside the folder with the raw
    // byte.
    EXPECT_EQ(NativePath(form.PdfFileName()), dir.file("d\xFF/print.pdf"));
    ASSERT_TRUE(form.PrintDump(view));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("d\xFF/print.pdf")).substr(0, 5), "%PDF-");
    EXPECT_FALSE(std::filesystem::exists(dir.file("d\xEF\xBF\xBD/print.pdf")));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Mended: a failed write of the text file was not reported.
TEST_F(PrintDialog, FailedTextFileIsReported)
{
    // A plain file named "plain" takes the place of the folder, so the text file under it cannot
    // be written.
    testsupport::WriteFileBytes(dir.file("plain"), "x");
    TfmPrint form;
    form.FormShow();
    form.ComboBox1->setCurrentIndex(1);
    form.Edit1->setText(QString::fromStdString(dir.file("plain/print.txt")));
    EXPECT_FALSE(form.PrintDump(view));
    ASSERT_EQ(messages.size(), 1u);
    // The failure message must name the path that could not be used.
    EXPECT_NE(messages[0].find("plain"), std::string::npos) << messages[0];
}

// A folder for the PDF file that cannot be made says why, as the system
// does: a file at its name, and a folder the user may not write
// (permissions bind root here too). Mended: only the folder was named.
TEST_F(PrintDialog, APdfFolderThatCannotBeMadeSaysWhy)
{
    // Each case gives a folder that cannot be created and the errno expected for it.
    for (const auto& c : testsupport::UnmadeFolders(dir.path())) {
        SCOPED_TRACE(c.Folder);
        TfmPrint form;
        form.FormShow();
        form.ComboBox1->setCurrentIndex(0);
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Edit1->setText(QString::fromStdString(dir.file(c.Folder) + "/dump.txt"));
        messages.clear();
        {
            // The permissions bind is held only for the case that needs it, and only while
            // PrintDump runs.
            std::optional<testsupport::TPermissionsBind> bind;
            if (c.PermissionsBind)
                bind.emplace();
            EXPECT_FALSE(form.PrintDump(view));
        }
        // The message names the folder with a trailing slash and then gives the system's reason
        // line for the errno.
        EXPECT_EQ(messages, std::vector<std::string>{"Cannot create the folder \"" + dir.file(c.Folder) + "/\"." +
                                                     testsupport::ReasonLine(c.Errno)});
    }
    ::chmod(dir.file("closed").c_str(), 0755);
}

TEST_F(PrintDialog, PrintsPagesToAPdfFile)
{
    // Byte i holds i mod 256, so 4096 bytes give 256 rows of 16.
    view.SetSize(4096);
    for (int i = 0; i < 4096; ++i)
        view.Buffer().Data[size_t(i)] = uint8_t(i);
    TfmPrint form;
    form.FormShow();
    form.ComboBox1->setCurrentIndex(0);
    form.rbAllEditor->setChecked(true);
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Edit1->setText(QString::fromStdString(dir.file("pdf/dump.txt")));
    // Both the PDF path and the label follow the text name at once, with .txt changed to .pdf.
    EXPECT_EQ(form.PdfFileName(), dir.file("pdf/dump.pdf"));
    EXPECT_EQ(form.StaticText1->text(), QStringLiteral("dump.pdf"));
    ASSERT_TRUE(form.PrintDump(view));
    const std::string pdf = testsupport::ReadFileBytes(dir.file("pdf/dump.pdf"));
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // 256 rows do not fit one page.
    EXPECT_GE(PdfPages(pdf), 2);
    // Nobody chose that file: the message names it.
    ASSERT_EQ(messages.size(), 1u);
    // With no printer installed, the pages go to that file and one message says where.
    EXPECT_EQ(messages[0], "No printer is installed: the dump was printed to the file \"" + dir.file("pdf/dump.pdf") + "\".");
}

namespace {

// Reports whether a file with ".tarku~" in its name was left in the folder.
bool HasTemporaries(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tarku~") != std::string::npos)
            return true;
    return false;
}

} // namespace

// The PDF the printer target writes where no printer is installed is saved
// like any file: replaced only whole, only when allowed, and a failure
// names the file and keeps the old one.
TEST_F(PrintDialog, APdfFileIsReplacedOnlyWholeAndWhenAllowed)
{
    using TFault = std::function<void(const std::string& folder, const std::string& pdf)>;
    // A fault that does nothing, for the cases that need no setup or undo.
    const TFault none = [](const std::string&, const std::string&) {};
    const struct {
        const char* Name;
        bool Existing;
        int Answer;
        TFault Make, Undo;
        bool Printed;
        bool Failure; // a message names the file
        int Errno;    // and tells this reason of the system's (0: none)
    } cases[] = {
        {"a new file", false, IDYES, none, none, true, false, 0},
        {"an existing file, kept", true, IDNO, none, none, false, false, 0},
        {"an existing file, replaced", true, IDYES, none, none, true, false, 0},
        {"a read-only file", true, IDYES, [](const std::string&, const std::string& p) { ::chmod(p.c_str(), 0444); },
         [](const std::string&, const std::string& p) { ::chmod(p.c_str(), 0644); }, false, true, ReadOnlyFileError},
        {"a read-only folder", true, IDYES, [](const std::string& f, const std::string&) { ::chmod(f.c_str(), 0555); },
         [](const std::string& f, const std::string&) { ::chmod(f.c_str(), 0755); }, false, true, EACCES},
        {"a full disk", true, IDYES,
         [](const std::string&, const std::string&) { FailWritesForTest = [] { return true; }; },
         [](const std::string&, const std::string&) { FailWritesForTest = nullptr; }, false, true, ENOSPC},
    };
    // Each case gets its own temporary folder; when Existing is set, an old PDF holding "old" is
    // placed in it first.
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        const std::string pdf = folder.file("dump.pdf");
        if (c.Existing)
            testsupport::WriteFileBytes(pdf, "old");
        TfmPrint form;
        form.FormShow();
        form.ComboBox1->setCurrentIndex(0);
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Edit1->setText(QString::fromStdString(folder.file("dump.txt")));
        std::vector<std::string> asked, shown;
        // Yes/no questions go to asked and other boxes go to shown, and every box gets the case's
        // answer.
        SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned flags) {
            ((flags & MB_YESNO) == MB_YESNO ? asked : shown).push_back(text);
            return c.Answer;
        });
        // The fault is made just before printing and undone just after, so the folder can be
        // cleaned up and the next case starts clean.
        c.Make(folder.path(), pdf);
        EXPECT_EQ(form.PrintDump(view), c.Printed) << c.Name;
        c.Undo(folder.path(), pdf);
        // Only an existing file raises a question, and that question starts with the file's name.
        ASSERT_EQ(asked.size(), c.Existing ? 1u : 0u) << c.Name;
        if (c.Existing) {
            EXPECT_EQ(asked[0].rfind("dump.pdf already exists.", 0), 0u) << c.Name << ": " << asked[0];
        }
        if (c.Failure) {
            ASSERT_EQ(shown.size(), 1u) << c.Name;
            const std::string reason = c.Errno ? testsupport::ReasonLine(c.Errno) : "";
            EXPECT_EQ(shown[0], "Cannot write the file \"" + pdf + "\"." + reason) << c.Name;
        } else {
            // On success the one message shown says where the pages went. A kept file shows
            // nothing.
            EXPECT_EQ(shown.size(), c.Printed ? 1u : 0u) << c.Name; // where the pages went
        }
        // The file is either the new PDF or the untouched "old", never a part of both.
        EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), c.Printed ? "%PDF-" : "old") << c.Name;
        // No temporary file is left behind in any case.
        EXPECT_FALSE(HasTemporaries(folder.path())) << c.Name;
    }
}

TEST_F(PrintDialog, APdfFileOnAFullFileSystemKeepsTheOldOne)
{
    const std::string mountPoint = dir.file("small");
    std::filesystem::create_directory(mountPoint);
    // Mounting needs privileges. Without them the test is skipped, and the injected full-disk case
    // covers the same path.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected failure stands for it";
    const std::string pdf = mountPoint + "/dump.pdf";
    testsupport::WriteFileBytes(pdf, "old");
    // Two pages of the 64 KiB stay free: far too few for the pages of a
    // buffer of 4096 rows.
    testsupport::WriteFileBytes(mountPoint + "/filler", std::string(13 * 4096, 'f'));
    // 65536 bytes make 4096 rows of 16, far more pages than fit in the free space.
    view.SetSize(65536);
    TfmPrint form;
    form.FormShow();
    form.ComboBox1->setCurrentIndex(0);
    form.rbAllEditor->setChecked(true);
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Edit1->setText(QString::fromStdString(mountPoint + "/dump.txt"));
    SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
        messages.push_back(text);
        return IDYES;
    });
    EXPECT_FALSE(form.PrintDump(view));
    // Reading 16 bytes still gives just "old", so the file was neither grown nor replaced.
    EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 16), "old");
    EXPECT_FALSE(HasTemporaries(mountPoint));
    ASSERT_FALSE(messages.empty());
    // The last message gives the file, a CRLF and the system's text for ENOSPC.
    EXPECT_EQ(messages.back(), "Cannot write the file \"" + pdf + "\".\r\n" + std::strerror(ENOSPC) + ".");
    ::umount(mountPoint.c_str());
}

TEST_F(PrintDialog, FirstPageStopsWhereThePageIsFull)
{
    view.SetSize(4096);
    TPrintJob job;
    job.Span = {0, 4095};
    // A page of 400 by 300 is far too small for 4096 bytes of rows, so the first page fills up.
    const QImage page = PrintFirstPage(view.Buffer(), job, QSize(400, 300));
    // Something was drawn, and the rows stop before the bottom margin.
    const int h = QFontMetrics(PrintFont(), &page).height();
    bool inked = false, bottomClear = true;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                inked = true;
                // Every inked pixel must lie above the last three line heights of the page.
                bottomClear = bottomClear && y < page.height() - 3 * h;
            }
    EXPECT_TRUE(inked);
    EXPECT_TRUE(bottomClear);
}

// The printer shows each byte as the view's character column does, in
// any language of the user interface.
TEST_F(PrintDialog, PrinterTextIsTheCharactersTheViewShows)
{
    const struct {
        const char* Line;
        const char* Shown; // UTF-8
    } cases[] = {
        {"\xC0\xE1\xFF", "Абя"},
        {"00000:  41 \x7F", "00000:  41 \u2302"},
        {"\x98\xAD\xA0", "\uFFFD\u2010\u00A0"},
    };
    // The same bytes must show the same characters whatever language is set.
    for (const bool russian : {false, true}) {
        LanguageName = russian ? "Russian(\xD0\xF3\xF1\xF1\xEA\xE8\xE9)" : "English";
        for (const auto& c : cases)
            EXPECT_EQ(PrintLineText(c.Line), QString::fromUtf8(c.Shown)) << c.Line;
    }
    // Every code from 32 to 255 becomes exactly one printable character.
    for (int code = 32; code < 256; ++code) {
        SCOPED_TRACE(code);
        const QString shown = PrintLineText(std::string(1, char(code)));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].isPrint()) << "every code is drawn";
    }
}

// What the dialog shows for each destination, in both languages, and the
// first page in bytes and in words (saved for a person to look at too).
TEST_F(PrintDialog, DestinationShowsItsOwnRowsAndPagesFollowTheWordMode)
{
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian);
        if (russian) {
            AddRussianTables();
            LanguageName = "Russian(\xD0\xF3\xF1\xF1\xEA\xE8\xE9)";
        }
        // Description and grid are stored before the form is built, so both are shown checked.
        PrintParameters = ppAddDescription | ppShowGrid;
        TfmPrint form;
        form.ChipText = "24C02";
        form.HasSelection = true;
        form.show();
        EXPECT_TRUE(form.cbShowGrid->isChecked());
        EXPECT_TRUE(form.rbSelectedArea->isEnabled());
        // With the printer destination, the setup button shows and the file group stays hidden.
        EXPECT_TRUE(form.btPrintSetup->isVisible());
        EXPECT_FALSE(form.GroupBox2->isVisible());
        EXPECT_TRUE(SaveScreenshot(form, russian ? "print_dialog_ru" : "print_dialog_en"));
        // Switching to the file destination swaps them and writes a default name ending in "
        // dump.txt".
        form.ComboBox1->setCurrentIndex(1);
        EXPECT_FALSE(form.btPrintSetup->isVisible());
        EXPECT_TRUE(form.GroupBox2->isVisible());
        EXPECT_TRUE(form.Edit1->text().endsWith(QStringLiteral(" dump.txt"))) << form.Edit1->text().toStdString();
        EXPECT_TRUE(SaveScreenshot(form, russian ? "print_dialog_file_ru" : "print_dialog_file_en"));
        form.hide();
    }
    // Byte i holds i, so 300 bytes make 19 rows, the last one partly filled.
    view.SetSize(300);
    for (int i = 0; i < 300; ++i)
        view.Buffer().Data[size_t(i)] = uint8_t(i);
    TPrintJob job;
    job.Span = {0, 299};
    job.Grid = true;
    job.AddDescription = true;
    job.Description = PrintDescriptionLines("24C02", "12.08.2026", "12:30:05");
    const QImage bytes = PrintFirstPage(view.Buffer(), job, QSize(794, 1123));
    // Word mode changes the layout, so the two first pages must differ.
    job.WordMode = true;
    const QImage words = PrintFirstPage(view.Buffer(), job, QSize(794, 1123));
    const auto inked = [](const QImage& page) {
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(bytes));
    EXPECT_NE(bytes, words);
    EXPECT_TRUE(SaveScreenshot(bytes, "print_page"));
    EXPECT_TRUE(SaveScreenshot(words, "print_page_words"));
}

} // namespace
