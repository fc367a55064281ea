#pragma once
// Journals that real saves cut short left, changed in one field, in a place
// that shows what their recovery touched: for the tests of what a journal
// found may make the program do.
#include "../buffer/DumpSaves.h"
#include "../platform/CutCommits.h"
#include "CutSaveJournals.h"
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
inline constexpr uid_t Other = 65534;

// top/pair holds the pair (save 1) and a link "lnk" to ../out; top/out
// holds the files that no journal in pair may touch.
struct TPlace {
    TempDir top;
    std::string pair = top.file("pair"), out = top.file("out"), dump = pair + "/y.bin";
    // The name of the journal a case is about (CutSave's).
    std::string journal;
    TPlace()
    {
        ::chmod(top.path().c_str(), 0755);
        fs::create_directory(pair);
        fs::create_directory(out);
        std::string error;
        EXPECT_TRUE(SaveDumpFile(SaveOf(1, Size), dump, "", error)) << error;
        WriteFileBytes(out + "/victim", "victim");
        WriteFileBytes(out + "/other", "other");
        fs::create_directory_symlink("../out", pair + "/lnk");
    }
};

// What a real save of the pair cut short left in its folder, from its
// journal: of the dump (0) and its marker file (1), the temporary and the
// second name of the old file ("" where there was none).
struct TCut {
    std::string Temp[2], Kept[2];
};

// A save of save 2 over the pair (or of a new pair, `overOld` false)
// killed at the rename of its marker file, the dump renamed, or
// (`betweenTheRenames` false) at the dump's, nothing renamed: its journal
// becomes the place's journal.
inline void CutSave(TPlace& p, TCut& cut, bool betweenTheRenames = true, bool overOld = true)
{
    if (!overOld)
        fs::remove(p.dump), fs::remove(p.dump + ".mrk");
    const std::string bytes(size_t(Size), '\2');
    ASSERT_NO_FATAL_FAILURE(
        CommitKilledAtRenameInto(betweenTheRenames ? p.dump + ".mrk" : p.dump, p.dump, bytes, bytes));
    p.journal = testsupport::JournalNameIn(p.pair);
    ASSERT_FALSE(p.journal.empty()) << "no journal";
    TJournal j;
    ASSERT_TRUE(ReadJournal(p.pair + "/" + p.journal, j));
    ASSERT_EQ(j.Files.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        cut.Temp[k] = BaseName(j.Files[k].Temp);
        cut.Kept[k] = j.Files[k].Backup.empty() ? "" : BaseName(j.Files[k].Backup);
    }
}

// The place's journal changed by `change` to its fields, its times kept.
template <typename Change>
void EditJournal(const TPlace& p, Change change)
{
    testsupport::ChangeJournal(p.pair, p.journal, [&](const std::string& text) {
        testsupport::TJournalFields fields(text);
        change(fields);
        return fields.Text();
    });
}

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
