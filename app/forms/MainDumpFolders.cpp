/*
 * Helpers for the dump library's folders and notes: choosing a library folder, creating a
 * subfolder and saving a dump's note. Saving a note runs its checks in order: the dump still
 * exists, the note file has not changed since it was shown, the place can be written, the file is
 * a library note or the user agrees to replace it, and the text fits code page 1251. Only then is
 * the note written and its shown state read back. Each refusal is told in a message box, and
 * callers get a bool, an empty string or a TNoteSave.
 */
#include "app/forms/MainDumpFolders.h"

#include "app/forms/filevie.h"
#include "app/forms/fmAddFolder.h"
#include "app/uBinList.h"
#include "app/uShownNote.h"
#include "engine/Global.h"
#include "platform/BoundedWrite.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/forms/FileDialogFolder.h"

#include <QFileDialog>

#include <cerrno>

// Cancel returns false and leaves LibraryFolder as it was. On success the folder always ends with
// a separator, so "C:\Dumps" is stored as "C:\Dumps\".
bool ChooseLibraryFolder(QWidget* owner, std::string& folder)
{
    QFileDialog dialog(owner);
    SetDialogFolder(dialog, LibraryRoot());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!ExecFileDialog(dialog, {}, folder))
        return false;
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += "\\";
    LibraryFolder = folder;
    return true;
}

// Each stored line is converted from code page 1251, and the lines are joined with '\n' for the
// memo.
QString NoteForMemo(const TShownNote& note)
{
    const TStringList lines = note.Lines();
    QStringList memo;
    for (int i = 0; i < lines.Count(); ++i)
        memo << Cp1251ToQString(lines[i]);
    return memo.join(QLatin1Char('\n'));
}

bool SaveDumpNote(const std::string& noteFile, const TStringList& lines)
{
    int error = 0;
    if (WriteDumpNote(noteFile, lines, &error))
        return true;
    // The message adds the note's size against MaxNoteFileSize, the system's reason and any link
    // refusal.
    ShowMessageBox("Cannot write file \"" + noteFile + "\"" + OverBoundLine(lines.Text().size(), MaxNoteFileSize) +
                       SystemReasonLine(error) + LinkRefusalLine(NativePath(noteFile)),
                   "Tarku", MB_OK | MB_ICONERROR);
    return false;
}

// A refused write place ends the check before any question is asked; known note kinds pass without
// one, and only a file of kind Other needs the user's consent.
bool MayReplaceNoteFile(const std::string& noteFile, const std::string& dumpFile)
{
    const std::string native = NativePath(noteFile);
    // Told as the writer would tell its refusal, with the system's reason.
    if (const TWritePlace place(native); !place.Refused().empty()) {
        ShowMessageBox("The note of \"" + ExtractFileName(dumpFile) + "\" cannot be written." +
                           SystemReasonLine(place.Errno()) + LinkRefusalLine(native),
                       "Tarku", MB_OK | MB_ICONERROR);
        return false;
    }
    if (NoteFileKind(noteFile) != TNoteFileKind::Other)
        return true;
    const std::string question = "\"" + noteFile + "\"" + LinkDescription(native) +
                                 " is no note of the dump library.\r\n" +
                                 "Do you want to replace it with the note of \"" + ExtractFileName(dumpFile) + "\"?";
    return ShowMessageBox(question, "Tarku", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool MayStoreNoteText(const QString& text)
{
    // The question is asked only when some character would be lost; each lost character is listed
    // on its own, separated by spaces.
    const QString lost = NoteCharactersLost(text);
    if (lost.isEmpty())
        return true;
    QStringList each;
    for (const char32_t c : lost.toUcs4())
        each << QString::fromUcs4(&c, 1);
    // The names go into the box marked, so that it shows them as they are.
    const std::string question = "The note holds characters that code page 1251, in which notes are stored, "
                                 "cannot hold: " +
                                 Utf8ToCp1251(each.join(QLatin1Char(' ')).toStdString()) +
                                 "\r\nEach of them would be stored as \"?\". Store the note anyway?";
    return ShowMessageBox(question, "Tarku", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

TNoteSave SaveNoteOfDump(const std::string& dumpFile, const QString& text, TShownNote& shown)
{
    if (DumpGone(dumpFile)) {
        ShowMessageBox(DumpGoneMessage(dumpFile) + "\r\nIts note was not written.", "Tarku", MB_OK | MB_ICONWARNING);
        return TNoteSave::DumpGone;
    }
    // If the memo state belongs to another note file, it is reset, so the change check below does
    // not compare against a different note.
    const std::string note = DumpNoteFile(dumpFile);
    // A memo that showed another note showed nothing of this one.
    if (shown.NoteFile != note)
        shown = TShownNote{note, false, {}, {}};
    if (NoteChangedSinceShown(shown)) {
        const std::string question = "The note \"" + note + "\" was changed since it was shown here.\r\n" +
                                     "Do you want to replace it with this text?\r\n" +
                                     "No shows the note as it is now.";
        const int answer = ShowMessageBox(question, "Tarku", MB_YESNOCANCEL | MB_ICONQUESTION);
        // Yes goes on to write, No returns DiskKept so the note on disk stays and is shown, and
        // Cancel or a closed box saves nothing.
        if (answer == IDNO)
            return TNoteSave::DiskKept;
        if (answer != IDYES)
            return TNoteSave::NotSaved;
    }
    if (!MayReplaceNoteFile(note, dumpFile) || !MayStoreNoteText(text))
        return TNoteSave::NotSaved;
    TStringList lines;
    lines.SetText(QStringToCp1251(text));
    if (!SaveDumpNote(note, lines))
        return TNoteSave::NotSaved;
    // The shown state is read again after writing, so the next change check compares against the
    // text just saved.
    shown = ReadShownNote(note);
    return TNoteSave::Saved;
}

// Cancel, an empty name or a failed creation returns an empty string; success returns the dialog's
// folder name rather than the full path.
std::string CreateFolderUnder(QWidget* owner, const std::string& parent)
{
    TfmCreateFolder dialog(owner);
    dialog.SetParentFolder(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.FolderName().empty())
        return {};
    const std::string folder = dialog.NativeFolder();
    if (ForceDirectories(folder))
        return dialog.FolderName();
    // errno is read right after ForceDirectories, before building the message can change it.
    const int why = errno;
    ShowMessageBox("Cannot create folder \"" + Utf8ToCp1251(folder) + "\"" + SystemReasonLine(why), "Tarku",
                   MB_OK | MB_ICONERROR);
    return {};
}
