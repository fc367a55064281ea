// The buffer commands that take a second file: compare, XOR with a file,
// copy an area from a file, and saving the selection as a file.
#include "app/forms/MainEdit.h"

#include "app/MainEdit.h"
#include "app/forms/Main.h"
#include "buffer/FileServ.h"
#include "buffer/forms/FileServDialogs.h"
#include "buffer/forms/HDump.h"
#include "buffer/forms/uFileForCompare.h"
#include "buffer/forms/uInsertFromFile.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/forms/FileDialogFolder.h"

#include <QFileDialog>
#include <QRadioButton>

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The reason a reader gave, on a line of its own after the main text.
std::string WithReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + "\n" + reason;
}

} // namespace

// Made on first use and kept, parented to the form, so later compares reuse the same dialog with
// the file name it holds from before.
TfmFileForCompare* TMainEdit::CompareForm()
{
    if (!compare_) {
        compare_ = new TfmFileForCompare(&form_);
        compare_->setObjectName("fmFileForCompare");
    }
    return compare_;
}

// Made once and reused in the same way as the compare dialog.
TfmInsertFromFile* TMainEdit::InsertFromFileForm()
{
    if (!insertFromFile_) {
        insertFromFile_ = new TfmInsertFromFile(&form_);
        insertFromFile_->setObjectName("fmInsertFromFile");
    }
    return insertFromFile_;
}

void TMainEdit::CompareClick(THexDump& view)
{
    TfmFileForCompare* dialog = CompareForm();
    // A cancelled dialog and an accepted one without a file name both end the command before
    // anything is read.
    if (dialog->exec() != QDialog::Accepted || dialog->CompareFileName.empty())
        return;
    const std::string name = dialog->CompareFileName;
    std::vector<uint8_t> image;
    std::string reason;
    // The file is read to the view's size; when the reader gives a reason, it goes on a second
    // line under the file's name.
    if (!LoadFileImage(NativePath(name), view.GetSize(), image, reason)) {
        ShowMessageBox(WithReason("Error open file " + Quoted(name), reason), "Compare", MB_OK | MB_ICONWARNING);
        return;
    }
    const int64_t mismatches = CompareWithImage(view.Buffer(), image);
    image = {};
    // The view is repainted before the count is shown, so the compare's result is visible while
    // the box waits.
    view.Paint();
    ShowMessageBox("Mismatch: " + std::to_string(mismatches), "Compare", MB_OK | MB_ICONINFORMATION);
}

void TMainEdit::XorWithFileClick(THexDump& view)
{
    // An empty buffer has nothing to XOR, so no dialog is shown.
    if (view.Buffer().Empty())
        return;
    const std::string folder = ExtractFilePath(XorFileName);
    // The dialog opens in the last XOR file's folder while that folder exists; otherwise it opens
    // in Dumps under the program folder.
    const std::string start =
        !folder.empty() && DirectoryExists(NativePath(folder)) ? folder : ProgramFolder() + "\\Dumps";
    QFileDialog dialog(&form_);
    SetDialogFolder(dialog, start);
    dialog.setObjectName("XorFileDialog");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(DialogFilters("*.bin|*.bin"));
    // On OK the chosen file is in XorFileName. The next call starts in its folder.
    if (!ExecFileDialog(dialog, {}, XorFileName))
        return;
    XorWithFileNamed(view, XorFileName);
}

void TMainEdit::XorWithFileNamed(THexDump& view, const std::string& fileName)
{
    // Any failure of the XOR is shown as a file that could not be opened. Only a success repaints.
    if (!XorWithFile(view.Buffer(), NativePath(fileName))) {
        ShowMessageBox("Error open file " + Quoted(fileName), "XOR with file", MB_OK | MB_ICONWARNING);
        return;
    }
    view.Paint();
}

void TMainEdit::SaveSelectionClick(THexDump& view)
{
    const auto range = SelectionRange(view.Buffer());
    // Without a selection nothing is saved. The view's word mode goes to the save with the range.
    if (range)
        SaveArrayRange(view.Buffer(), range->First, view.Edit().WordMode, range->Last);
}

void TMainEdit::CopyFromFileClick(THexDump& view)
{
    const auto range = SelectionRange(view.Buffer());
    if (!range)
        return;
    TfmInsertFromFile* dialog = InsertFromFileForm();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const std::string name = dialog->SourceFileName();
    if (name.empty())
        return;
    // The first button copies to the selection's start, the second to 0, and otherwise the
    // dialog's address is used. For example, a selection from 0x100 with the first button gives
    // 0x100.
    const int64_t offset = dialog->RadioButton1->isChecked()   ? range->First
                           : dialog->RadioButton2->isChecked() ? 0
                                                               : dialog->CustomAddress;
    switch (CopyAreaFromFile(view.Buffer(), NativePath(name), offset)) {
    case TCopyFromFile::Ok:
        view.Paint();
        break;
    case TCopyFromFile::Missing:
        ShowMessageBox("File " + Quoted(name) + " not found", "Copy from file", MB_OK | MB_ICONWARNING);
        break;
    case TCopyFromFile::TooSmall:
        ShowMessageBox("File " + Quoted(name) + " too small", "Copy from file", MB_OK | MB_ICONWARNING);
        break;
    // This outcome shows no message.
    case TCopyFromFile::NoSelection:
        break;
    }
}
