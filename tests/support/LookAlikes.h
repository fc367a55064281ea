#pragma once
// Names that a window shows alike: a name holding a byte that is no UTF-8
// (shown with U+FFFD) beside a name that holds a real U+FFFD, for files and
// folders. Every road by which the user points at a file is tried on these:
// it must reach exactly the file pointed at, and change nothing else.
#include "FolderContents.h"
#include "TestSupport.h"

#include <QString>
#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

struct TLookAlikes {
    static constexpr const char* FileFF = "c\xFF.bin";               // c, byte 0xFF
    static constexpr const char* FileFFFD = "c\xEF\xBF\xBD.bin";     // c, U+FFFD
    static constexpr const char* FolderFF = "d\xFF";                 // d, byte 0xFF
    static constexpr const char* FolderFFFD = "d\xEF\xBF\xBD";       // d, U+FFFD

    // Both show as this text.
    static QString Shown(const char* name) { return QString::fromUtf8(name); }

    // Makes the four names in `folder`, each file and each folder's two
    // dumps with bytes of their own.
    static void Make(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        for (const char* file : {FileFF, FileFFFD})
            WriteFileBytes(folder + "/" + file, Bytes(file));
        for (const char* sub : {FolderFF, FolderFFFD}) {
            std::filesystem::create_directories(folder + "/" + sub);
            for (const char* dump : {"a.bin", "b.bin"})
                WriteFileBytes(folder + "/" + sub + "/" + dump, Bytes(std::string(sub) + "/" + dump));
        }
    }

    // The bytes of the file made under this name relative to the folder.
    static std::string Bytes(const std::string& name) { return "dump of " + name; }

    // What a folder holds once Make made it there and nothing changed it.
    static std::map<std::string, std::string> Made()
    {
        TempDir made;
        Make(made.path());
        return FolderContents(made.path());
    }
};

} // namespace testsupport
