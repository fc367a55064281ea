#pragma once
// Journals of saves cut short written by hand, as a save would write them
// or not, into a place that shows what their recovery touched: for the
// tests of what a journal found may make the program do.
#include "../buffer/DumpSaves.h"
#include "FolderContents.h"
#include "TestSupport.h"
#include "buffer/FileServ.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace handjournals {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

inline constexpr int64_t Size = 4096;
inline constexpr const char* Journal = ".x.tarku~pair";
inline constexpr uid_t Other = 65534;

// A file a journal names, its identities taken (by stat) from the files at
// `newFrom` and `folderFrom` (from the journal's folder; empty: none).
struct THandFile {
    std::string Target, Temp, Backup;
    std::string NewFrom, FolderFrom;
};

inline std::string identityField(const std::string& folder, const std::string& from)
{
    struct stat st {};
    if (from.empty() || ::stat((folder + "/" + from).c_str(), &st) != 0)
        return std::string("0") + '\0' + "0" + '\0';
    return std::to_string(st.st_dev) + '\0' + std::to_string(st.st_ino) + '\0';
}

// A journal as a save writes it (version 2: names from its folder), or as
// earlier builds did (version 1: only the new file's identity).
inline std::string JournalText(int version, const std::string& folder, const std::vector<THandFile>& files,
                               const std::vector<std::string>& copies)
{
    std::string text = "tarku~pair " + std::to_string(version) + "\n";
    const auto field = [&](const std::string& s) { text += s, text += '\0'; };
    field(std::to_string(files.size()));
    for (const THandFile& f : files) {
        field(f.Target), field(f.Temp), field(f.Backup);
        text += identityField(folder, f.NewFrom);
        if (version == 2)
            text += identityField(folder, "") + identityField(folder, f.FolderFrom);
    }
    field(std::to_string(copies.size()));
    for (const std::string& c : copies)
        field(c);
    field("end");
    return text;
}

// top/pair holds the pair (save 1), a temporary of a save that was never
// renamed (".t.tarku~"), a link "lnk" to ../out; top/out holds the files
// that no journal in pair may touch.
struct TPlace {
    TempDir top;
    std::string pair = top.file("pair"), out = top.file("out"), dump = pair + "/y.bin";
    TPlace()
    {
        ::chmod(top.path().c_str(), 0755);
        fs::create_directory(pair);
        fs::create_directory(out);
        std::string error;
        EXPECT_TRUE(SaveDumpFile(SaveOf(1, Size), dump, "", error)) << error;
        WriteFileBytes(pair + "/.t.tarku~", "new markers");
        WriteFileBytes(out + "/victim", "victim");
        WriteFileBytes(out + "/other", "other");
        fs::create_directory_symlink("../out", pair + "/lnk");
    }
};

// Every file below `folder`, by its bytes and what it is (inode), links
// not followed.
inline std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& [name, what] : testsupport::FolderContents(folder)) {
        struct stat st {};
        ::lstat((folder + "/" + name).c_str(), &st);
        tree[name] = what + " inode " + std::to_string(st.st_ino) + " owner " + std::to_string(st.st_uid);
    }
    return tree;
}

// A dump's bytes, inode and owner, and those of its marker file.
inline std::string PairOf(const std::string& dump)
{
    std::string text;
    for (const std::string& file : {dump, dump + ".mrk"}) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            text += "no file\n";
        else
            text += ReadFileBytes(file) + " inode " + std::to_string(st.st_ino) + " owner " +
                    std::to_string(st.st_uid) + "\n";
    }
    return text;
}

} // namespace handjournals
