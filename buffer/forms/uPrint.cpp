/*
 * Runs the print dialog: it builds and translates its controls, restores the last choices from
 * PrintParameters, and on each show refills the description and the default text file name.
 * Clicking Print checks the typed name and the address area, stores the choices and closes the
 * dialog. PrintDump then either writes a text dump or hands the job to the printer. When no
 * printer is installed, the printer target becomes a PDF file named after the text file, unless
 * the printer setup dialog chose one. The edit's text, fileName_ and shownFileName_ together
 * decide which name is used.
 */
#include "buffer/forms/uPrint.h"

#include "buffer/FileServFiles.h"
#include "buffer/forms/FileServDialogs.h"
#include "buffer/forms/HDump.h"
#include "buffer/forms/uPrintCanvas.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/forms/FileDialogFolder.h"
#include "platform/forms/ButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// Looks up a translated text by offset, falling back to the given code page text, and converts it
// for display.
QString text(const TLanguageGroup& group, int offset, const char* own)
{
    return Cp1251ToQString(group.Text(offset, own));
}

// Example: "a\nb\n" gives two lines, an empty memo gives none, and a memo holding only "\n" gives
// one empty line, because the second test reads the unchopped text.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo)
{
    // As a memo's lines: none when empty, no empty line after a last break.
    QString all = memo.toPlainText();
    if (all.endsWith(QLatin1Char('\n')))
        all.chop(1);
    std::vector<std::string> lines;
    if (all.isEmpty() && memo.toPlainText().isEmpty())
        return lines;
    for (const QString& line : all.split(QLatin1Char('\n')))
        lines.push_back(QStringToCp1251(line));
    return lines;
}

} // namespace

TfmPrint::TfmPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPrint"));
    // The handlers are called directly after loading the parameters. setCurrentIndex emits no
    // signal when the index does not change, and setChecked never emits clicked, so without these
    // calls the initial visibility and enabled states would not match the controls.
    BuildControls();
    ApplyLanguage();
    ApplyParameters();
    ComboBox1Change();
    CheckBox1Click();
    RangeClick();
    // This runs once, before any show. FormShow builds the default file name from this folder.
    if (PrintFolder.empty())
        PrintFolder = DefaultPrintFolder();
}

void TfmPrint::BuildControls()
{
    setWindowTitle(QStringLiteral("Print"));
    GroupBox3 = new QGroupBox(QStringLiteral("Parameters"), this);
    Label1 = new QLabel(QStringLiteral("Print"), GroupBox3);
    rbAllEditor = new QRadioButton(QStringLiteral("The whole file"), GroupBox3);
    rbSelectedArea = new QRadioButton(QStringLiteral("Selected area"), GroupBox3);
    RadioButton3 = new QRadioButton(QStringLiteral("Editor screen"), GroupBox3);
    RadioButton1 = new QRadioButton(QStringLiteral("Address area"), GroupBox3);
    Edit2 = new QLineEdit(QStringLiteral("0-128"), GroupBox3);
    CheckBox1 = new QCheckBox(QStringLiteral("Add description"), GroupBox3);
    Memo1 = new QPlainTextEdit(GroupBox3);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ComboBox1 = new QComboBox(GroupBox3);
    ComboBox1->addItems({QStringLiteral("To printer"), QStringLiteral("To file (text dump)")});
    btPrintSetup = new QPushButton(QStringLiteral("Printer setup..."), GroupBox3);
    StaticText1 = new QLabel(GroupBox3);
    StaticText1->setAlignment(Qt::AlignCenter);
    GroupBox2 = new QGroupBox(QStringLiteral("File name"), GroupBox3);
    Edit1 = new QLineEdit(GroupBox2);
    Button1 = new QPushButton(QStringLiteral("..."), GroupBox2);
    // Makes the button wide enough for four dots plus 16 pixels.
    Button1->setFixedWidth(Button1->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    cbShowGrid = new QCheckBox(QStringLiteral("Show grid"), GroupBox3);
    CheckBox2 = new QCheckBox(QStringLiteral("Merge"), GroupBox3);
    SpeedButton2 = new QPushButton(QStringLiteral("Print"), this);
    SpeedButton2->setDefault(true);
    SpeedButton1 = new QPushButton(QStringLiteral("Cancel"), this);

    auto* file = new QHBoxLayout(GroupBox2);
    file->addWidget(Edit1, 1);
    file->addWidget(Button1);

    auto* range = new QGridLayout;
    range->addWidget(rbAllEditor, 0, 0);
    range->addWidget(rbSelectedArea, 1, 0);
    range->addWidget(RadioButton3, 0, 1);
    range->addWidget(RadioButton1, 1, 1);
    range->addWidget(Edit2, 2, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(cbShowGrid);
    options->addWidget(CheckBox2);
    options->addStretch(1);

    auto* group = new QVBoxLayout(GroupBox3);
    group->addWidget(Label1);
    group->addLayout(range);
    group->addWidget(CheckBox1);
    group->addWidget(Memo1, 1);
    group->addWidget(ComboBox1);
    group->addWidget(btPrintSetup);
    group->addWidget(StaticText1);
    group->addWidget(GroupBox2);
    group->addLayout(options);

    auto* buttons = ButtonRow({SpeedButton2, SpeedButton1});
    auto* form = new QVBoxLayout(this);
    form->addWidget(GroupBox3, 1);
    form->addLayout(buttons);
    resize(460, 520);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    for (QRadioButton* button : {rbAllEditor, rbSelectedArea, RadioButton3, RadioButton1})
        connect(button, &QRadioButton::toggled, this, [this] { RangeClick(); });
    // When no PDF file was chosen, its name follows the text file name, so the shown name is
    // refreshed on every edit.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ShowPrinterName(); });
    connect(btPrintSetup, &QPushButton::clicked, this, [this] { btPrintSetupClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { reject(); });
}

void TfmPrint::ApplyLanguage()
{
    const TLanguageGroup group("[PRINT]");
    setWindowTitle(text(group, 1, "Print"));
    GroupBox3->setTitle(text(group, 2, "Parameters"));
    rbAllEditor->setText(text(group, 3, "The whole file"));
    rbSelectedArea->setText(text(group, 4, "Selected area"));
    RadioButton3->setText(text(group, 5, "Editor screen"));
    RadioButton1->setText(text(group, 6, "Address area"));
    CheckBox1->setText(text(group, 7, "Add description"));
    Label1->setText(text(group, 8, "Print"));
    ComboBox1->setItemText(0, text(group, 9, "To printer"));
    ComboBox1->setItemText(1, text(group, 10, "To file (text dump)"));
    GroupBox2->setTitle(text(group, 12, "File name"));
    btPrintSetup->setText(text(group, 13, "Printer setup..."));
    SpeedButton2->setText(text(group, 14, "Print"));
    // This text stays in the code page because ShowMessageBox takes it as it is.
    WrongAreaText = group.Text(15, WrongAreaText);
    cbShowGrid->setText(text(group, 16, "Show grid"));
    SpeedButton1->setText(text(TLanguageGroup("[COMMON_BUTTONS]"), 2, "Cancel"));
}

void TfmPrint::ApplyParameters()
{
    ComboBox1->setCurrentIndex(PrintParameters & ppToFile ? 1 : 0);
    CheckBox1->setChecked(PrintParameters & ppAddDescription);
    cbShowGrid->setChecked(PrintParameters & ppShowGrid);
    QRadioButton* const ranges[] = {rbAllEditor, rbSelectedArea, RadioButton3, RadioButton1};
    // The array order must match the TPrintRange values that SpeedButton2Click stores in the
    // ppRangeMask bits.
    ranges[PrintParameters & ppRangeMask]->setChecked(true);
}

void TfmPrint::ComboBox1Change()
{
    const bool toFile = ToFile();
    GroupBox2->setVisible(toFile);
    btPrintSetup->setVisible(!toFile);
    StaticText1->setVisible(!toFile);
}

void TfmPrint::CheckBox1Click()
{
    Memo1->setEnabled(CheckBox1->isChecked());
}

void TfmPrint::RangeClick()
{
    const bool area = RadioButton1->isChecked();
    Edit2->setEnabled(area);
    QPalette palette = Edit2->palette();
    // The address field turns grey while another range is chosen.
    palette.setColor(QPalette::Base, area ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0));
    Edit2->setPalette(palette);
}

void TfmPrint::showEvent(QShowEvent* event)
{
    // The dialog is refreshed before the base class shows it, so the date and time are current on
    // every show.
    FormShow();
    QDialog::showEvent(event);
}

void TfmPrint::FormShow()
{
    // Without a printer the printer target writes a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty() && !pdfChosen_)
        printer_.setOutputFormat(QPrinter::PdfFormat);
    // Without a selection that range is disabled, and a remembered choice of it falls back to the
    // whole file.
    rbSelectedArea->setEnabled(HasSelection);
    if (rbSelectedArea->isChecked() && !HasSelection)
        rbAllEditor->setChecked(true);
    const std::string date = DateToStr(QDate::currentDate());
    const std::string time = TimeToStr(QTime::currentTime());
    // Anything typed into the memo during an earlier show is replaced.
    Memo1->clear();
    for (const std::string& line : PrintDescriptionLines(ChipText, date, time))
        Memo1->appendPlainText(Cp1251ToQString(line));
    SetFileName(DefaultPrintFileName(PrintFolder, ChipText, date, time));
    // SetFileName emits textChanged only when the text differs, so the label is refreshed
    // explicitly as well.
    ShowPrinterName();
}

void TfmPrint::SetFileName(const std::string& path)
{
    // Both the system path and the text it was shown as are kept, so that FileName can tell
    // whether the user edited the name.
    fileName_ = path;
    shownFileName_ = Cp1251ToQString(path);
    Edit1->setText(shownFileName_);
}

std::string TfmPrint::FileName(bool* ambiguous) const
{
    // The edit shows a byte of the name that is no UTF-8 as U+FFFD: only
    // a name typed over what it was given is read back from its text.
    if (Edit1->text() == shownFileName_)
        return fileName_;
    return QStringToPath(Edit1->text(), ambiguous);
}

bool TfmPrint::TakeFileName(std::string& error)
{
    bool ambiguous = false;
    const std::string typed = FileName(&ambiguous);
    if (ambiguous) {
        error = ShownAlikeText(typed);
        return false;
    }
    // After this, the edit's text counts as given, so later FileName calls return fileName_
    // without converting it again. On failure, fileName_ is left as it was.
    fileName_ = typed;
    shownFileName_ = Edit1->text();
    return true;
}

bool TfmPrint::UsesFileName() const
{
    // This holds when writing a text dump, or when printing falls back to a PDF file named after
    // the text file.
    return ToFile() || (printer_.outputFormat() == QPrinter::PdfFormat && !pdfChosen_);
}

std::string TfmPrint::PdfFileName() const
{
    if (pdfChosen_)
        return pdfFileName_;
    // Example: "folder/x dump.txt" gives "folder/x dump.pdf".
    return ChangeFileExt(FileName(), ".pdf");
}

void TfmPrint::ShowPrinterName()
{
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        StaticText1->setText(Cp1251ToQString(ExtractFileName(PdfFileName())));
    else
        StaticText1->setText(printer_.printerName());
}

void TfmPrint::btPrintSetupClick()
{
    const std::string offered = PdfFileName();
    // Only a PDF target is offered the current name, so the setup dialog starts with it.
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        printer_.setOutputFileName(PathToQString(offered));
    QPrintDialog dialog(&printer_, this);
    // When the dialog is cancelled, pdfChosen_ and pdfFileName_ keep their earlier values.
    if (dialog.exec() == QDialog::Accepted)
        // The setup dialog holds the file's name as text, as a file dialog
        // does, and answers the same way.
        pdfChosen_ = printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty() &&
                     DialogAnswerToPath({}, offered, printer_.outputFileName(), pdfFileName_);
    // The dialog may have switched between a printer and PDF output, so the label is refreshed
    // either way.
    ShowPrinterName();
}

void TfmPrint::Button1Click()
{
    QFileDialog dialog(this);
    SetDialogFolder(dialog, PrintFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(DialogFilters("*.txt|*.txt"));
    // A typed name that shows like several files offers no folder of its own.
    bool ambiguous = false;
    std::string offered = FileName(&ambiguous);
    if (ambiguous)
        offered = ExtractFileName(offered);
    dialog.selectFile(Cp1251ToQString(ExtractFileName(offered)));
    std::string chosen;
    // A cancelled dialog changes neither the name nor the folder.
    if (!ExecFileDialog(dialog, offered, chosen))
        return;
    SetFileName(chosen);
    // Later default names are built in the folder the user picked.
    PrintFolder = ExtractFilePath(chosen);
}

TPrintRange TfmPrint::Range() const
{
    if (rbSelectedArea->isChecked())
        return prSelectedArea;
    if (RadioButton3->isChecked())
        return prEditorScreen;
    if (RadioButton1->isChecked())
        return prAddressArea;
    // This is the default when no other button is checked.
    return prWholeBuffer;
}

bool TfmPrint::ToFile() const
{
    return ComboBox1->currentIndex() == 1;
}

void TfmPrint::SpeedButton2Click()
{
    // The choices are stored before any check, so they are remembered even when a check below
    // keeps the dialog open.
    PrintParameters = Range() | (ToFile() ? ppToFile : 0) | (CheckBox1->isChecked() ? ppAddDescription : 0) |
                      (cbShowGrid->isChecked() ? ppShowGrid : 0);
    std::string error;
    if (UsesFileName() && !TakeFileName(error)) {
        ShowMessageBox(error, "Tarku", MB_OK | MB_ICONWARNING);
        return;
    }
    // This reads the name TakeFileName has just taken.
    PrintFileName = FileName();
    // Example: the default "0-128" gives AreaStart 0 and AreaEnd 128. "128-0" is refused because
    // ParsePrintArea needs the end above the start.
    if (Range() == prAddressArea && !ParsePrintArea(QStringToCp1251(Edit2->text()), AreaStart, AreaEnd)) {
        ShowMessageBox(WrongAreaText, "Tarku", MB_OK | MB_ICONWARNING);
        return;
    }
    accept();
}

TPrintJob TfmPrint::Job(const THexDump& view) const
{
    TPrintJob job;
    // Every field comes from the controls at the time of the call. The editor screen span ends 15
    // bytes after the last row's index, so that whole row is included.
    job.Span = PrintSpan(Range(), view.Buffer(), view.Edit().TopIndex, view.Edit().LastRowIndex, AreaStart, AreaEnd);
    job.WordMode = view.Edit().WordMode;
    job.Grid = cbShowGrid->isChecked();
    job.AddDescription = CheckBox1->isChecked();
    job.Description = MemoLines(*Memo1);
    return job;
}

bool TfmPrint::PrintDump(THexDump& view)
{
    std::string error;
    // The typed name is taken again here, because it may have been changed since it was last
    // taken.
    bool done = !UsesFileName() || TakeFileName(error);
    if (done && ToFile())
        done = WritePrintFile(NativePath(fileName_), CheckBox2->isChecked(), view.Buffer(), Job(view), error);
    else if (done)
        done = PrintToPrinter(view, error);
    if (!done) {
        // When the user declines to replace a file, the step fails with an empty error, so no
        // message is shown.
        if (!error.empty())
            ShowMessageBox(error, "Tarku", MB_OK | MB_ICONERROR);
    }
    // The target still reads "To printer": where the pages went instead is
    // told, or nobody would look for them.
    else if (!ToFile() && printer_.outputFormat() == QPrinter::PdfFormat && !pdfChosen_)
        ShowMessageBox("No printer is installed: the dump was printed to the file \"" + DisplayPath(PdfFileName()) +
                           "\".",
                       "Tarku", MB_OK | MB_ICONINFORMATION);
    return done;
}

bool TfmPrint::PrintToPrinter(const THexDump& view, std::string& error)
{
    if (printer_.outputFormat() != QPrinter::PdfFormat)
        return PrintOnPrinter(printer_, view.Buffer(), Job(view), error);
    const std::string pdf = PdfFileName();
    const std::string nativePath = NativePath(pdf);
    if (!pdfChosen_) {
        if (!ForceDirectories(ExtractFilePath(nativePath))) {
            // errno is saved at once, before building the message can change it.
            const int why = errno;
            error = "Cannot create the folder \"" + ExtractFilePath(pdf) + "\"." + SystemReasonLine(why) +
                    LinkRefusalLine(ExtractFilePath(nativePath));
            return false;
        }
        // Nobody chose this name (it follows the text file's): a file of it
        // is replaced only when the user agrees.
        if (FileExists(nativePath) && !AskReplaceFile(nativePath))
            return false;
    }
    // A PDF file chosen in the setup dialog goes straight to the writer, with no folder creation
    // and no replace question.
    return PrintToPdfFile(nativePath, printer_, view.Buffer(), Job(view), error);
}
