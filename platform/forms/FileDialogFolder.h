#pragma once
// A file dialog's folder and answer as the system names them. The dialog
// holds names as text, which shows a byte that is no UTF-8 as U+FFFD: the
// folder it was opened in is kept by its own name, and an answer whose
// name shows alike with other files is refused instead of guessed.

#include <QString>
#include <string>

class QFileDialog;
class QObject;

// Every file list under `dialog` (a file dialog's own, a name field's
// completion) tells a file's type and icon by its name and kind only. The
// class library reads a file's first bytes to tell its type, and reading a
// file such as /proc/kmsg waits for ever: no file is opened to be listed.
// SetDialogFolder and ExecFileDialog do so for the dialogs they are given.
void TypeFilesByName(QObject& dialog);
// The same for every dialog of the application as it shows, for the file
// dialogs the class library makes itself (a print dialog's file chooser).
void TypeFilesByNameInEveryDialog();

// Opens the dialog in the program path `folder`.
void SetDialogFolder(QFileDialog& dialog, const std::string& folder);

// The system's name, as a program path, of a dialog's answer `selected`
// (the window's text of a path). The dialog was opened in the system's
// folder `startFolder` (may be empty) and offered the file `offered` (a
// program path, or a bare name that names no folder; may be empty). A
// folder the window shows as the start folder or as the offered file's
// folder is that very folder. Only in the offered file's own folder does
// its name as shown stand for the offered file; anywhere else a name is
// the one entry of its folder that shows so. false when a name of the
// answer shows like several entries of its folder (the user was told so).
bool DialogAnswerToPath(const std::string& startFolder, const std::string& offered, const QString& selected,
                        std::string& path);

// Runs the dialog until the user cancels (false, `path` untouched) or
// answers with a name that stands for one file (DialogAnswerToPath, the
// dialog's folder as SetDialogFolder set it), given in `path`; an answer
// that does not is refused with a message, and the dialog asks again.
bool ExecFileDialog(QFileDialog& dialog, const std::string& offered, std::string& path);
