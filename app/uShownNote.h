#pragma once
// A dump's note as a window showed it. The library window and the file
// window both show a note in a memo and write it back on Save; either, or
// another program, may change the note in between. Whoever saves compares
// what the note file holds now with what was shown, so that a note changed
// since it was shown is never replaced unasked.
#include "platform/StringList.h"

#include <string>

// The bound a dump's note is read within, and within which it is written
// (BoundedWrite.h).
constexpr uint64_t MaxNoteFileSize = MaxTextFileSize;

struct TShownNote {
    std::string NoteFile; // empty: no note shown
    bool Existed = false; // a file could be read there
    std::string Bytes;    // what it held
    std::string Unread;   // what to tell of a file there that was not read

    // The note's lines as shown.
    TStringList Lines() const;
};

// Reads the note file as it is now.
TShownNote ReadShownNote(const std::string& noteFile);
// Whether the note file holds something else now than when it was shown:
// other text, or it came or went. A note rewritten with the same text has
// not changed: replacing it loses nothing.
bool NoteChangedSinceShown(const TShownNote& shown);

// Whether the dump a window shows (a program path) is gone: nothing has its
// name any more, as when another program removed or renamed it. A name
// that holds something other than a dump (a FIFO, a folder) is not gone.
bool DumpGone(const std::string& dumpFile);
// Says that the dump is gone, naming it.
std::string DumpGoneMessage(const std::string& dumpFile);
