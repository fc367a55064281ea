#pragma once
// The common places where a save is refused, with the reason the system
// gives, for the tests of each caller that must tell that reason: a folder
// the user may not write (as a user whom permissions bind, and as root,
// whom the safe writer's own rule refuses alike), a folder standing at the
// name, and a folder that does not exist.
#include "UnprivilegedUser.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct TRefusedPlace {
    const char* Name;
    // Makes the fault for a file `name` in `folder` (made, mode 0755, and
    // open to AnotherUser) and gives the path to save to.
    std::function<std::string(const std::string& folder, const std::string& name)> Make;
    int Errno;
    // The save is made as AnotherUser (AsUnprivilegedUser).
    bool PermissionsBind = false;
};

inline std::vector<TRefusedPlace> RefusedPlaces()
{
    const auto readOnly = [](const std::string& folder, const std::string& name) {
        ::chmod(folder.c_str(), 0555);
        return folder + "/" + name;
    };
    return {
        {"a folder the user may not write", readOnly, EACCES, true},
        {"a read-only folder, for root", readOnly, EACCES, false},
        {"a folder at the name",
         [](const std::string& folder, const std::string& name) {
             ::mkdir((folder + "/" + name).c_str(), 0755);
             return folder + "/" + name;
         },
         EISDIR},
        {"a folder that does not exist",
         [](const std::string& folder, const std::string& name) { return folder + "/missing/" + name; }, ENOENT},
    };
}

// Folders that cannot be made under `folder`, with the reason the system
// gives: one whose name a file holds ("plain"), and one in a folder the user
// may not write ("closed/new", to be made as a user whom permissions bind;
// "closed" is left mode 0555 for the test to open again).
struct TUnmadeFolder {
    const char* Folder;
    bool PermissionsBind;
    int Errno;
};
inline std::vector<TUnmadeFolder> UnmadeFolders(const std::string& folder)
{
    ::close(::open((folder + "/plain").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ::mkdir((folder + "/closed").c_str(), 0755);
    ::chmod((folder + "/closed").c_str(), 0555);
    return {{"plain", false, EEXIST}, {"closed/new", true, EACCES}};
}

// The reason as a message's line tells it, computed here as the system
// words it in any locale.
// A read-only file the writer refused is told as the system's EACCES,
// saying the file is read-only.
inline std::string ReasonLine(int error)
{
    if (error == ReadOnlyFileError)
        return "\r\n" + std::string(std::strerror(EACCES)) + ": the file is read-only.";
    return "\r\n" + std::string(std::strerror(error)) + ".";
}

// Runs `save` as the place asks: as AnotherUser or as the user running.
inline std::string SavedAs(const TRefusedPlace& place, const std::function<std::string()>& save)
{
    return place.PermissionsBind ? AsUnprivilegedUser(save) : save();
}

} // namespace testsupport
