// The names the program saves under, against the files on disk: each kind
// of name that two ways of matching names could take for another file,
// saved as a dump, as a dump with its marker file, and as a backup; every
// file below the test's folder is compared byte for byte before and after.
#include "app/MainBackup.h"
#include "buffer/FileServ.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include "DiskSnapshot.h"
#include "TestSupport.h"

#include <QFile>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::SnapshotFolder;
using testsupport::TDiskSnapshot;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

const TBackupMoment moment{"07/12/2026", "14:05:09"};
const std::string Day = "Dumps/Backup/07-12-2026/";
const std::string LongName = std::string(250, 'n') + ".bin";

std::string DumpBytes()
{
    std::string s;
    for (int i = 0; i < 64; ++i)
        s += char(i * 3 + 1);
    return s;
}

std::string MarkerBytes()
{
    std::string s;
    for (int i = 0; i < 64; ++i)
        s += char(i % 8);
    return s;
}

std::string NoteBytes(const std::string& chip)
{
    return "CHIP=" + chip + "\r\n\r\n--  Autobackup file  --\r\n\r\n   Command: Read " + chip +
           "\r\n\r\n   Date: 07/12/2026\r\n   Time: 14:05:09\r\n";
}

// A path as the program holds it: listed by the program (the system's
// bytes), or given by a window.
std::string Listed(const std::string& native) { return NativeNameToCp1251(native); }
std::string FromWindow(const std::string& native) { return QStringToPath(QFile::decodeName(native.c_str())); }

// One change an operation makes: the entry's path below the test folder
// and what it holds afterwards (as SnapshotFolder writes it).
using TChanges = std::vector<std::pair<std::string, std::string>>;

struct TOutcome {
    bool Ok;
    TChanges Changes;
};

struct TNameCase {
    const char* Name;
    std::string Folder; // the working folder below the test folder: the dump's folder and the program folder
    std::string Dump;   // the dump's name in it
    std::function<std::string(const std::string&)> Given; // how the program is given the dump's path
    std::function<void(const std::string& root)> Make;
    std::string Chip;   // the chip of the backup
    TOutcome Save, SaveWithMarkers, Backup;
};

std::string File(const std::string& bytes) { return "file " + bytes; }

TChanges DayFolders(const std::string& folder)
{
    return {{folder + "/Dumps", "folder"}, {folder + "/Dumps/Backup", "folder"},
            {folder + "/Dumps/Backup/07-12-2026", "folder"}};
}

TChanges BackupFiles(const std::string& dayPath, const std::string& base, const std::string& chip)
{
    return {{dayPath + base + ".txt", File(NoteBytes(chip))}, {dayPath + base + ".bin", File(DumpBytes())}};
}

TChanges operator+(TChanges a, const TChanges& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SaveNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previous);
        ResetBufferState();
    }

    std::vector<std::string> boxes;
    MessageBoxHandler previous;
};

TEST_F(SaveNames, EveryOperationWritesExactlyTheFileItNames)
{
    const TNameCase cases[] = {
        {"case twins", "w", "A.BIN", FromWindow,
         [](const std::string& r) {
             WriteFileBytes(r + "/w/a.bin", "old a");
             WriteFileBytes(r + "/w/A.BIN", "old A");
             fs::create_directories(r + "/w/" + Day);
             WriteFileBytes(r + "/w/" + Day + "24c02 14-05-09.bin", "twin");
         },
         "24C02",
         {true, {{"w/A.BIN", File(DumpBytes())}}},
         {true, {{"w/A.BIN", File(DumpBytes())}, {"w/A.BIN.mrk", File(MarkerBytes())}}},
         {true, BackupFiles("w/" + Day, "24C02 14-05-09", "24C02")}},
        {"a byte that is no UTF-8", "p\xFF", "c\xFF.bin", Listed,
         [](const std::string& r) {
             fs::create_directories(r + "/p?");
             WriteFileBytes(r + "/p?/c?.bin", "twin folder");
             WriteFileBytes(r + "/p\xFF/c\xFF.bin", "old ff");
             WriteFileBytes(r + "/p\xFF/c?.bin", "old q");
         },
         "24C02",
         {true, {{"p\xFF/c\xFF.bin", File(DumpBytes())}}},
         {true, {{"p\xFF/c\xFF.bin", File(DumpBytes())}, {"p\xFF/c\xFF.bin.mrk", File(MarkerBytes())}}},
         {true, DayFolders("p\xFF") + BackupFiles("p\xFF/" + Day, "24C02 14-05-09", "24C02")}},
        {"a name with a backslash", "b\\s", "a\\b.bin", FromWindow,
         [](const std::string& r) {
             fs::create_directories(r + "/b\\s");
             fs::create_directories(r + "/b/s/a");
             fs::create_directories(r + "/b/s/Dumps/Backup");
             WriteFileBytes(r + "/b/s/a/B.BIN", "twin");
         },
         "Serial\\24C02",
         {true, {{"b\\s/a\\b.bin", File(DumpBytes())}}},
         {true, {{"b\\s/a\\b.bin", File(DumpBytes())}, {"b\\s/a\\b.bin.mrk", File(MarkerBytes())}}},
         {true, DayFolders("b\\s") + BackupFiles("b\\s/" + Day, "24C02 14-05-09", "24C02")}},
        {"a name of 250 bytes and \".mrk\"", "w", LongName, Listed,
         [](const std::string& r) { WriteFileBytes(r + "/w/" + LongName, "8 bytes!"); },
         std::string(250, 'n'),
         {true, {{"w/" + LongName, File(DumpBytes())}}},
         {false, {}},
         {false, DayFolders("w")}},
        {"a link to a file outside", "w", "l.bin", FromWindow,
         [](const std::string& r) {
             fs::create_directories(r + "/out");
             WriteFileBytes(r + "/out/x.bin", "outside");
             fs::create_directories(r + "/w/" + Day);
             fs::create_symlink(r + "/out/x.bin", r + "/w/l.bin");
             fs::create_symlink(r + "/out/x.bin", r + "/w/" + Day + "24C02 14-05-09.bin");
         },
         "24C02",
         // A dump and its marker file are saved into one folder: the dump a
         // link into another, its marker file is the one beside the file it
         // leads to, made there only with markers.
         {true, {{"out/x.bin", File(DumpBytes())}}},
         {true, {{"out/x.bin", File(DumpBytes())}, {"out/x.bin.mrk", File(MarkerBytes())}}},
         {true, BackupFiles("w/" + Day, "24C02 14-05-09 (2)", "24C02")}},
        {"a link to a file outside, beside a marker file", "w", "l.bin", FromWindow,
         [](const std::string& r) {
             fs::create_directories(r + "/out");
             WriteFileBytes(r + "/out/x.bin", "outside");
             WriteFileBytes(r + "/w/l.bin.mrk", "markers a load of l.bin reads");
             fs::create_directories(r + "/w/" + Day);
             fs::create_symlink(r + "/out/x.bin", r + "/w/l.bin");
         },
         "24C02",
         // That marker file and the dump cannot be saved as one: neither
         // is written, with markers or without.
         {false, {}},
         {false, {}},
         {true, BackupFiles("w/" + Day, "24C02 14-05-09", "24C02")}},
        {"a dangling link and a folder", "w", "d.bin", FromWindow,
         [](const std::string& r) {
             fs::create_directories(r + "/w/" + Day + "24C02 14-05-09 (2).txt");
             fs::create_symlink(r + "/out/none.bin", r + "/w/d.bin");
             fs::create_symlink(r + "/out/none.bin", r + "/w/" + Day + "24C02 14-05-09.bin");
         },
         "24C02",
         {true, {{"w/d.bin", File(DumpBytes())}}},
         {true, {{"w/d.bin", File(DumpBytes())}, {"w/d.bin.mrk", File(MarkerBytes())}}},
         {true, BackupFiles("w/" + Day, "24C02 14-05-09 (3)", "24C02")}},
        {"a linked folder", "w", "lf/x.bin", FromWindow,
         [](const std::string& r) {
             fs::create_directories(r + "/out/f");
             fs::create_directories(r + "/w");
             WriteFileBytes(r + "/out/f/x.bin", "old");
             fs::create_symlink(r + "/out/f", r + "/w/lf");
             fs::create_symlink(r + "/out/f", r + "/w/Dumps");
         },
         "24C02",
         {true, {{"out/f/x.bin", File(DumpBytes())}}},
         {true, {{"out/f/x.bin", File(DumpBytes())}, {"out/f/x.bin.mrk", File(MarkerBytes())}}},
         {true, TChanges{{"out/f/Backup", "folder"}, {"out/f/Backup/07-12-2026", "folder"}} +
                    BackupFiles("out/f/Backup/07-12-2026/", "24C02 14-05-09", "24C02")}},
    };
    const std::string data = DumpBytes(), markers = MarkerBytes();
    for (const TNameCase& c : cases) {
        for (int op = 0; op < 3; ++op) {
            const char* opName[] = {"save dump", "save dump with markers", "backup"};
            SCOPED_TRACE(std::string(c.Name) + ", " + opName[op]);
            TempDir dir;
            const std::string root = dir.path();
            fs::create_directories(root + "/" + c.Folder);
            c.Make(root);
            TDiskSnapshot expected = SnapshotFolder(root);
            const TOutcome& outcome = op == 0 ? c.Save : op == 1 ? c.SaveWithMarkers : c.Backup;
            for (const auto& [path, what] : outcome.Changes)
                expected[path] = what;
            boxes.clear();
            bool ok = false;
            if (op < 2) {
                TDumpBuffer b;
                b.EditorMode = true;
                b.SetSize(64);
                std::copy(data.begin(), data.end(), b.Data.begin());
                std::copy(markers.begin(), markers.end(), b.Markers.begin());
                b.UseMarkersFile = op == 1;
                std::string fileName;
                ok = SaveBufferChosen(b, c.Given(root + "/" + c.Folder + "/" + c.Dump), 1, fileName);
            } else {
                const std::vector<uint8_t> bytes(data.begin(), data.end());
                ok = AutoBackup({c.Given(root + "/" + c.Folder), c.Chip, "Read", bytes}, moment);
            }
            EXPECT_EQ(ok, outcome.Ok);
            EXPECT_EQ(boxes.size(), outcome.Ok ? 0u : 1u);
            EXPECT_EQ(SnapshotFolder(root), expected);
        }
    }
}

} // namespace
