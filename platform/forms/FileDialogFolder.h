#pragma once
// A file dialog's folder and answer as the system names them. The dialog
// holds names as text, which shows a byte that is no UTF-8 as U+FFFD: the
// folder it was opened in is kept by its own name, and an answer whose
// name shows alike with other files is refused instead of guessed.

#include <string>

class QFileDialog;

// Opens the dialog in the program path `folder`.
void SetDialogFolder(QFileDialog& dialog, const std::string& folder);

// Runs the dialog until the user cancels (false, `path` untouched) or
// answers with a name that stands for one file, given in `path` as a
// program path: in the folder the dialog was opened in (as the window shows
// that folder), that very folder; a name shown as the name the dialog
// offered (`offered`, program text, may be empty), that name. An answer
// whose name shows like several entries of its folder is refused with a
// message, and the dialog asks again.
bool ExecFileDialog(QFileDialog& dialog, const std::string& offered, std::string& path);
