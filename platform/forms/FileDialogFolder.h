#pragma once
// A file dialog's folder and answer as the system names them. The dialog
// holds names as text, which shows a byte that is no UTF-8 as U+FFFD: the
// folder it was opened in is kept by its own name, and an answer whose
// name shows alike with other files is refused instead of guessed.
#include <QString>

#include <string>

class QFileDialog;

// Opens the dialog in the program path `folder`.
void SetDialogFolder(QFileDialog& dialog, const std::string& folder);

// The answer `selected` of the dialog as a program path: in the folder it
// was opened in (as the window shows that folder), that very folder; a
// name shown as the name the dialog offered (`offered`, program text, may
// be empty), that name. false when a name of it shows like several entries
// of its folder: the user was told so, to choose again.
bool DialogAnswerToPath(const QFileDialog& dialog, const QString& selected, const std::string& offered,
                        std::string& path);
