#pragma once
// What a folder holds, byte for byte, for tests that check that an
// operation changed exactly the files it should.
#include <filesystem>
#include <map>
#include <string>

#include "TestSupport.h"

namespace testsupport {

// Everything below `folder`, links not followed: each path relative to it
// mapped to "file:" and the bytes, "link:" and where the link leads,
// "folder" or "special".
inline std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> contents;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        // Not fs::relative, which would name a link by where it leads.
        const std::string name = it->path().lexically_relative(fs::path(folder)).string();
        if (it->is_symlink())
            contents[name] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            contents[name] = "folder";
        else if (it->is_regular_file())
            contents[name] = "file:" + ReadFileBytes(it->path().string());
        else
            contents[name] = "special"; // a FIFO, socket or device file, never opened
    }
    return contents;
}

} // namespace testsupport
