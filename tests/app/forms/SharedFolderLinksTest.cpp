// Every name the program writes, planted as a link in a folder that all
// users share (mode 1777): another user's link is not followed, the user is
// told which link leads where, and the file it leads to stays as it was;
// the user's own link is followed as anywhere else, but for a file saved
// with another into one folder only (a marker file with its dump).
#include "app/IniFile.h"
#include "app/MainBackup.h"
#include "app/MainDock.h"
#include "app/forms/MainDumpFolders.h"
#include "buffer/FileServ.h"
#include "buffer/FileServFiles.h"
#include "buffer/forms/uPrintCanvas.h"
#include "buffer/uPrint.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCreateCalcIndex.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "vprog/SocketImage.h"

#include "AppStateGuard.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// A file of root's (or the user's) outside the shared folder, of a chip's
// size so that a chip image may be linked to it.
const std::string Precious(256, 'p');

TDumpBuffer DumpOf(uint8_t id)
{
    TDumpBuffer b;
    b.EditorMode = true;
    b.SetSize(256);
    std::fill(b.Data.begin(), b.Data.begin() + 256, id);
    std::fill(b.Markers.begin(), b.Markers.begin() + 256, id);
    b.UseMarkersFile = true;
    return b;
}

struct TWrittenName {
    const char* What;
    // Below the program folder, which is the shared folder.
    const char* Planted;
    // The link leads to a folder (else to a file).
    bool Folder;
    // The user is asked before a file there is replaced.
    bool Asks;
    // Writes as the program does; `told` gets what the user is told
    // besides message boxes.
    std::function<void(const std::string& program, std::string& told)> Write;
    // Written with another file that belongs to it (a marker file with its
    // dump), which is saved into one folder only: the user's own link into
    // another folder is refused too.
    bool OneFolder = false;
};

void SaveNote(const std::string& program, std::string&)
{
    const std::string note = NativeNameToCp1251(program + "/Dumps/x.txt");
    TStringList lines;
    lines.Add("CHIP=24C02");
    if (MayReplaceNoteFile(note, NativeNameToCp1251(program + "/Dumps/x.bin")))
        SaveDumpNote(note, lines);
}

void CompileListing(const std::string&, std::string& told)
{
    int length = 0;
    CompileCalculator(testsupport::FixturePath("calc/checksum.cal"), CalcImage(), told, length);
}

const TWrittenName WrittenNames[] = {
    {"settings", "TARKU.INI", false, false, [](const std::string&, std::string&) { SaveSettings(); }},
    {"settings under another case", "tarku.ini", false, false,
     [](const std::string&, std::string&) { SaveSettings(); }},
    {"layout", "layout.ini", false, false,
     [](const std::string& program, std::string& told) {
         const std::string file = program + "/" + LayoutIniFile;
         if (!WriteDockSizes(file, 100, 100, 50, 50))
             told = LinkRefusalLine(file);
     }},
    {"calculator index", "Calculators/index.ini", false, false,
     [](const std::string&, std::string& told) {
         TStringList notes;
         CreateCalculatorsIndex(&notes);
         told = notes.Text();
     }},
    {"calculator listing", "asource.asm", false, false, CompileListing},
    {"calculator listing under another case", "ASOURCE.ASM", false, false, CompileListing},
    {"print to a text file", "Dumps/Print/x.txt", false, false,
     [](const std::string& program, std::string& told) {
         WritePrintFile(program + "/Dumps/Print/x.txt", false, DumpOf(1), {}, told);
     }},
    {"print to PDF", "Dumps/Print/x.pdf", false, true,
     [](const std::string& program, std::string& told) {
         const std::string pdf = program + "/Dumps/Print/x.pdf";
         if (!FileExists(pdf) || AskReplaceFile(pdf))
             PrintToPdfFile(pdf, QPrinter(), DumpOf(1), {}, told);
     }},
    {"note", "Dumps/x.txt", false, true, SaveNote},
    {"marker file", "Dumps/y.bin.mrk", false, true,
     [](const std::string& program, std::string&) { SaveToFile(DumpOf(7), program + "/Dumps/y.bin"); }, true},
    {"backup folder", "Dumps/Backup", true, false,
     [](const std::string& program, std::string&) {
         const std::vector<uint8_t> data(16, 5);
         AutoBackup({NativeNameToCp1251(program), "24C02", "Read", data}, {"07/12/2026", "14:05:09"});
     }},
    {"chip image", "24C02.bin", false, false,
     [](const std::string& program, std::string& told) {
         TChipImage image(256, 0xFF, program + "/24C02.bin");
         const uint8_t erased[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         if (!image.Claim() || !image.Change(0, erased, sizeof erased))
             told = image.Failure();
     }},
};

enum class TPlanted { AnotherUsersLink, AnotherUsersDanglingLink, OwnLink };

class SharedFolderLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned flags) {
            told_ += text + "\n";
            return (flags & 0xF) == MB_YESNO ? int{IDYES} : int{IDOK};
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previous_);
        SetProgramFolder(savedFolder_);
    }

    // What became of the link's target, the file or folder outside.
    static std::string Outside(const std::string& target, bool folder)
    {
        if (!fs::exists(fs::symlink_status(target)))
            return "missing";
        if (!folder)
            return ReadFileBytes(target) == Precious ? "unchanged" : "changed";
        return fs::is_empty(target) ? "unchanged" : "changed";
    }

    // Plants the link and writes: what became of its target, and whether the
    // user was told of the link and where it leads.
    std::string Run(const TWrittenName& name, TPlanted planted)
    {
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const std::string program = dir.file("shared");
        for (const char* folder : {"", "/Dumps", "/Dumps/Print", "/Calculators"}) {
            fs::create_directories(program + folder);
            ::chmod((program + folder).c_str(), 01777);
        }
        SetProgramFolder(NativeNameToCp1251(program));
        fs::create_directories(dir.file("outside"));
        const std::string target = dir.file(planted == TPlanted::AnotherUsersDanglingLink ? "outside/missing"
                                            : name.Folder                                 ? "outside/folder"
                                                                                          : "outside/victim");
        if (planted != TPlanted::AnotherUsersDanglingLink) {
            if (name.Folder)
                fs::create_directories(target);
            else
                WriteFileBytes(target, Precious);
        }
        const std::string link = program + "/" + name.Planted;
        if (planted == TPlanted::OwnLink)
            fs::create_symlink(target, link);
        else if (!testsupport::LinkAsAnotherUser(target, link))
            return "skipped";
        told_.clear();
        std::string told;
        {
            testsupport::TAppStateGuard state;
            name.Write(program, told);
        }
        told_ += told;
        const bool named = told_.find("\"" + link + "\" is a link to \"" + target + "\"") != std::string::npos;
        const bool asked = told_.find(" (a link to \"" + target + "\")") != std::string::npos;
        return Outside(target, name.Folder) + (named ? ", told" : ", not told") +
               (asked ? ", asked naming the link" : "");
    }

    std::string told_;
    std::string savedFolder_ = ProgramFolder();
    MessageBoxHandler previous_;
};

TEST_F(SharedFolderLinks, AnotherUsersLinkIsNotFollowedAndTheUsersOwnIs)
{
    const struct {
        TPlanted planted;
        const char* expected;
    } columns[] = {
        {TPlanted::AnotherUsersLink, "unchanged, told"},
        {TPlanted::AnotherUsersDanglingLink, "missing, told"},
        {TPlanted::OwnLink, "changed, not told"},
    };
    bool skipped = false;
    for (const TWrittenName& name : WrittenNames)
        for (const auto& column : columns) {
            SCOPED_TRACE(std::string(name.What) + ", column " + std::to_string(int(column.planted)));
            const std::string seen = Run(name, column.planted);
            skipped = skipped || seen == "skipped";
            if (seen != "skipped") {
                const bool own = column.planted == TPlanted::OwnLink;
                const bool asked = name.Asks && own;
                const std::string expected = own && name.OneFolder ? "unchanged, not told" : column.expected;
                EXPECT_EQ(seen, expected + std::string(asked ? ", asked naming the link" : "")) << told_;
            }
        }
    if (skipped)
        GTEST_SKIP() << "another user's links are planted only when the tests run as root";
}

} // namespace
