#pragma once
// The print dialog: range, target (printer or text file), description and
// grid; PrintDump then prints the active view's range or writes it as text.
// Where no printer is installed the printer target writes a PDF file beside
// the text dumps (or where the printer setup dialog chose).
#include "buffer/uPrint.h"

#include <QDialog>
#include <QPrinter>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class THexDump;

class TfmPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrint(QWidget* parent = nullptr);

    // Set by the caller before showing.
    bool HasSelection = false;
    std::string ChipText;
    // The parsed address area.
    int64_t AreaStart = -1;
    int64_t AreaEnd = -1;
    std::string WrongAreaText = "Wrong address area.";

    QGroupBox* GroupBox3;
    QLabel* Label1;
    QRadioButton* rbAllEditor;
    QRadioButton* rbSelectedArea;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton1;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QPlainTextEdit* Memo1;
    QComboBox* ComboBox1;
    QPushButton* btPrintSetup;
    QLabel* StaticText1;
    QGroupBox* GroupBox2;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QCheckBox* cbShowGrid;
    QCheckBox* CheckBox2;
    QPushButton* SpeedButton2;
    QPushButton* SpeedButton1;

    void ComboBox1Change();
    void CheckBox1Click();
    void RangeClick();
    void FormShow();
    void btPrintSetupClick();
    void Button1Click();
    void SpeedButton2Click();

    // The range chosen by the radio buttons.
    TPrintRange Range() const;
    bool ToFile() const;
    // What PrintDump would print from the view.
    TPrintJob Job(const THexDump& view) const;
    // Prints or writes the chosen range of the view; false when that failed
    // (the failure was shown) or the user would not have a file replaced.
    bool PrintDump(THexDump& view);

    // The printer the dialog prints on (tests point it at a PDF file).
    QPrinter& Printer() { return printer_; }
    // The PDF file the printer target writes where no printer is installed.
    std::string PdfFileName() const;

    // Names the text file (a program path, as the system has it); Edit1
    // shows it.
    void SetFileName(const std::string& path);
    // The text file's name: the one given, or, when Edit1 was changed
    // since, what it reads (*ambiguous set when it shows like several
    // entries of a folder).
    std::string FileName(bool* ambiguous = nullptr) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPrinter printer_{QPrinter::HighResolution};
    // The printer setup dialog chose the PDF file itself.
    bool pdfChosen_ = false;
    // The text file's name as the system has it, and the text Edit1 was
    // given for it: a name typed over that text is taken once, when used.
    std::string fileName_;
    QString shownFileName_;
    // The PDF file the printer setup dialog chose, as the system has it.
    std::string pdfFileName_;

    void BuildControls();
    void ApplyLanguage();
    void ApplyParameters();
    void ShowPrinterName();
    bool PrintToPrinter(const THexDump& view, std::string& error);
    // Takes a name typed into Edit1 as the text file's; false (with the
    // reason) when it shows like several entries of a folder.
    bool TakeFileName(std::string& error);
    // Whether this print writes a file named after the text file.
    bool UsesFileName() const;
};
