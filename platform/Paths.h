#pragma once
// Program-relative Windows-style paths ("Scripts\scripts.cfg") and the
// program folder. Paths here are code page 1251 strings, characters the page
// lacks marked (Cp1251.h); NativePath gives the path the file system takes.
#include <QString>
#include <QUrl>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The folder of the executable, without a trailing separator.
const std::string& ProgramFolder();
// Sets the program folder (start-up and tests).
void SetProgramFolder(const std::string& folder);
// Sets the program folder from the running executable's location.
void InitProgramFolder();

// "\" and "/" both separate components; a relative path is taken from the
// program folder. Each component of a relative path, and of an absolute
// path each one after its first "\" (what the program joined to a folder),
// that does not exist as written is matched without regard to case against
// the folder's entries, since files written for a case-insensitive system
// mix "Scripts" and "scripts"; a path with "/" only (from a window) names
// its file exactly. Components that
// match nothing stay as written, so new files can be made too. Only the
// page's letters match another case: a character the page lacks and a
// kept byte that is no UTF-8 (Cp1251.h) match only themselves, so a path
// never reaches a file other than the one it names.
std::string NativePath(const std::string& path);

// NativePath for several paths looked up together (a picture tried by each
// of its extensions): a folder listed to match a component is listed once
// for all of them, so the resolver is meant to live only as long as such a
// lookup.
class TNativePathResolver {
public:
    std::string Resolve(const std::string& path);

private:
    // The folder entry a component names without regard to case, empty
    // when none.
    std::string findEntry(const std::string& folder, const std::string& component);

    struct TEntry {
        std::string Native;              // as the system has it
        std::optional<std::string> Page; // in the page, once compared
    };
    std::map<std::string, std::vector<TEntry>> listings_;
};

// A path a window gives (a file dialog, an edit): nothing of it is lost,
// unlike a text read with QStringToCp1251, and a backslash in it is a
// character of its name, as the system has it. A component with the
// replacement mark U+FFFD is the one entry of its folder that a window
// shows so (a name with bytes that are no UTF-8, or that very name), when
// exactly one is; when several are, none is guessed: the text is kept as
// written and *ambiguous set.
std::string QStringToPath(const QString& path, bool* ambiguous = nullptr);
// The same, `name` taken as one entry of the system's folder `folder`.
std::string QStringToPathIn(const std::string& folder, const QString& name, bool* ambiguous = nullptr);

// What a window is told of a name from it that shows like several entries
// of its folder (QStringToPath's *ambiguous).
std::string ShownAlikeText(const std::string& path);

// A program path as a window and the class library take it (a dialog's
// start folder, a label): a byte of a name that is no UTF-8 shows as U+FFFD.
QString PathToQString(const std::string& path);

// A name the system gave as bytes (a command line argument), in `path`: a
// relative one is taken from the current folder, and nothing of it is lost.
// false for a relative name while the current folder cannot be had (it was
// removed): no other folder stands in for it.
bool SystemArgumentToPath(const std::string& argument, std::string& path);

// The local file a dropped URL names, from the URL's encoded bytes, which
// hold a name's bytes that are no UTF-8 where its text does not; empty for
// a URL that names no local file.
std::string LocalUrlToPath(const QUrl& url);

// A path as a window shows it: every separator the one the system uses.
std::string DisplayPath(const std::string& path);

// Windows-style name parts; both separators are recognised.
std::string ExtractFileName(const std::string& path);
// The folder part with its trailing separator.
std::string ExtractFilePath(const std::string& path);
// The extension with its dot, empty when there is none.
std::string ExtractFileExt(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& ext);

// A text made fit to be one file name component on any file system the
// program may write to (its own disk, a memory stick, a network share):
// every separator, every character such a system refuses (: * ? " < > |)
// and every control character, NUL included, becomes "-".
std::string ValidFileName(const std::string& name);
