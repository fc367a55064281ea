#pragma once
// What the dumps library window and the file window share: the folder
// browser that chooses the library's root, writing a note with a report
// when that fails, and the create-folder dialog's work.
#include "app/uShownNote.h"
#include "platform/StringList.h"

#include <QString>

#include <string>

class QTreeWidgetItem;
class QWidget;
class TFileView;

// The system folder browser starting at the library; on OK the folder,
// with a backslash appended, becomes LibraryFolder and `folder`.
bool ChooseLibraryFolder(QWidget* owner, std::string& folder);
// A dump's note for a memo: its lines, one per memo line.
QString NoteForMemo(const TShownNote& note);
// Writes a dump's note; a failure is reported to the user.
bool SaveDumpNote(const std::string& noteFile, const TStringList& lines);
// Whether the user lets the note of `dumpFile` be written at `noteFile`:
// asked only when a text file there is no note of the library (the user's
// own, which the note would replace); a link there is named with where it
// leads, and one that a write does not follow is told and refused.
bool MayReplaceNoteFile(const std::string& noteFile, const std::string& dumpFile);
// Whether the note's text may be stored as it is: asked only when it holds
// characters code page 1251 cannot store, which are named; No leaves the
// text to be changed.
bool MayStoreNoteText(const QString& text);
// What became of a memo's Save.
enum class TNoteSave {
    Saved,    // the text is the note now
    NotSaved, // declined, or the write failed (reported)
    DiskKept, // the note changed since it was shown and the user kept it:
              // the memo is to show it
    DumpGone  // the dump is no longer there (reported): no note is written
};
// The memo's text written as the dump's note. A dump that is gone gets no
// note; the user is told. When the note changed since `shown` was read,
// the user is asked first whether to replace it; then both questions
// above. `shown` becomes what the note holds after a save.
TNoteSave SaveNoteOfDump(const std::string& dumpFile, const QString& text, TShownNote& shown);
// Asks for a new folder's name under `parent` (no trailing backslash) and
// creates it with every missing parent. The name created; empty when
// cancelled or failed (reported).
std::string CreateFolderUnder(QWidget* owner, const std::string& parent);
