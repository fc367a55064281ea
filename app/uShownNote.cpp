/*
 * Reads a dump's note as it stands and compares it with the copy a window showed. ReadShownNote
 * serves both the first read and the later reread, so NoteChangedSinceShown compares like with
 * like.
 */
#include "app/uShownNote.h"

#include "platform/Files.h"
#include "platform/Paths.h"

TStringList TShownNote::Lines() const
{
    TStringList lines;
    lines.SetText(Bytes);
    return lines;
}

TShownNote ReadShownNote(const std::string& noteFile)
{
    TShownNote note;
    note.NoteFile = noteFile;
    if (!noteFile.empty()) {
        const std::string path = NativePath(noteFile);
        const TReadOutcome read = ReadWholeFile(path, note.Bytes, MaxNoteFileSize);
        note.Existed = bool(read);
        note.Unread = UnreadFileText(path, read, MaxNoteFileSize);
    }
    // A failed read keeps no partial bytes, so two failed reads compare equal.
    if (!note.Existed)
        note.Bytes.clear();
    return note;
}

bool NoteChangedSinceShown(const TShownNote& shown)
{
    if (shown.NoteFile.empty())
        return false;
    const TShownNote now = ReadShownNote(shown.NoteFile);
    return now.Existed != shown.Existed || now.Bytes != shown.Bytes;
}

bool DumpGone(const std::string& dumpFile)
{
    // A window that shows no dump has nothing gone.
    return !dumpFile.empty() && !NameTaken(NativePath(dumpFile));
}

std::string DumpGoneMessage(const std::string& dumpFile)
{
    return "The dump \"" + dumpFile + "\" is no longer there: another program removed or renamed it.";
}
