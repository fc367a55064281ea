// Files the program reads at start-up that are there but cannot be read
// whole: a sparse file of terabytes, a FIFO, a file without read permission.
// None stops or hangs the start; each is named to the user, and a settings
// file that was not read is kept at the save.
#include "FifoGuard.h"
#include "MainWindowTest.h"

#include "app/ChipSel.h"
#include "app/IniFile.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainFileView.h"
#include "app/forms/filevie.h"
#include "app/forms/uBinList.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCalcCompilerImage.h"

#include <QPlainTextEdit>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Entry24C02 = "Serial EEPROM\\I2C 8 bit address\\24C02";
constexpr off_t Huge = off_t(2) << 40;

enum class TBadKind { Sparse, Fifo, Unreadable };
const char* const BadKindNames[] = {"sparse 2 TB", "FIFO", "unreadable"};

struct TStartFile {
    const char* Name;
    // Settings the program starts with, so that it reads the file.
    const char* Settings;
};
const TStartFile StartFiles[] = {
    {"TARKU.INI", ""},
    {"scripts/scripts.cfg", ""},
    {"scripts/24C02.chl", "ChipName="},
    {"Languages/ru.lng", "Language=English"},
    {"layout.ini", ""},
    {"layoutl.dat", ""},
    {"layoutr.dat", ""},
    {"Calculators/index.txt", ""},
};

// Puts a bad file of that kind under the name (a FIFO is left to the
// guard that watches it); false when it cannot be one (a file without read
// permission does not stop root).
bool PlantBadFile(const std::string& path, TBadKind kind)
{
    std::filesystem::remove(path);
    switch (kind) {
    case TBadKind::Sparse:
        WriteFileBytes(path, "");
        return ::truncate(path.c_str(), Huge) == 0;
    case TBadKind::Fifo:
        return true;
    case TBadKind::Unreadable:
        if (::geteuid() == 0)
            return false;
        WriteFileBytes(path, "[Parameters]\r\n");
        return ::chmod(path.c_str(), 0200) == 0;
    }
    return false;
}

class MainStartupUnread : public MainTest {
protected:
    std::string AllBoxes() const
    {
        std::string all;
        for (const std::string& box : boxes_)
            all += box + "\n";
        return all;
    }
};

TEST_F(MainStartupUnread, EveryFileReadAtStartIsToldByNameWhenItCannotBeRead)
{
    for (const TStartFile& f : StartFiles)
        for (TBadKind kind : {TBadKind::Sparse, TBadKind::Fifo, TBadKind::Unreadable}) {
            const std::string cell = std::string(f.Name) + " " + BadKindNames[int(kind)];
            SCOPED_TRACE(cell);
            const std::string path = dir_.file(f.Name);
            const std::string original = std::filesystem::exists(path) ? ReadFileBytes(path) : std::string();
            std::string settings = "[Parameters]\r\n" + std::string(f.Settings);
            if (std::string_view(f.Settings) == "ChipName=")
                settings += Entry24C02;
            if (std::string_view(f.Name) != "TARKU.INI")
                WriteFileBytes(dir_.file("TARKU.INI"), settings + "\r\n");
            if (!PlantBadFile(path, kind))
                continue;
            {
                testsupport::TFifoGuard guard(kind == TBadKind::Fifo ? std::vector<std::string>{path}
                                                                      : std::vector<std::string>{});
                boxes_.clear();
                Start();
                // Module warnings come once the window shows.
                QCoreApplication::processEvents();
                EXPECT_TRUE(form_->isVisible());
                EXPECT_NE(AllBoxes().find(path), std::string::npos) << "not named in:\n" << AllBoxes();
                FinishProgram();
                form_ = nullptr;
                EXPECT_FALSE(guard.Hung());
            }
            std::filesystem::remove(path);
            if (!original.empty())
                WriteFileBytes(path, original);
        }
}

// The defaults the program started with are not saved over settings it
// could not read: the file is kept, and the user is told so.
TEST_F(MainStartupUnread, SettingsThatWereNotReadAreKeptAtTheSave)
{
    const std::string path = dir_.file("TARKU.INI");
    for (TBadKind kind : {TBadKind::Sparse, TBadKind::Unreadable}) {
        SCOPED_TRACE(BadKindNames[int(kind)]);
        if (!PlantBadFile(path, kind))
            continue;
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        Start();
        boxes_.clear();
        EXPECT_FALSE(SaveSettings());
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find(path), std::string::npos) << boxes_[0];
        EXPECT_NE(boxes_[0].find("kept"), std::string::npos) << boxes_[0];
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_ino, before.st_ino);
        FinishProgram();
        form_ = nullptr;
    }
}

// The commands that read such a file: each tells which file it could not
// read, and nothing stops or hangs.
TEST_F(MainStartupUnread, EveryCommandThatReadsAFileTellsByNameWhenItCannotBeRead)
{
    std::filesystem::create_directories(dir_.file("Dumps/tv"));
    WriteFileBytes(dir_.file("Dumps/tv/noted.bin"), std::string(256, '\x5A'));
    struct TCommand {
        const char* What;
        const char* File; // the file planted, in the program folder
        bool FifoOnly;    // a large dump has size rules of its own
        std::function<void()> Act;
    };
    const TCommand commands[] = {
        {"a note selected in the file window", "Dumps/tv/noted.txt", false,
         [this] { form_->Docks->FileWindow->FileView1->SetCurrentFolderName("tv\\noted.bin"); }},
        {"a note selected in the library", "Dumps/tv/noted.txt", false,
         [] {
             TfmBinList library;
             library.TreeView1->SetCurrentFolderName("tv\\noted.bin");
         }},
        {"Load selected file", "Dumps/tv/pipe.bin", true,
         [this] {
             TFileWindow& files = *form_->Docks->FileWindow;
             files.FileView1->SetCurrentFolderName("tv\\pipe.bin");
             files.N19Click();
         }},
        {"a catalogue chosen in the chip selection", "scripts/chosen.cfg", false,
         [] {
             ConfigFile = "chosen.cfg";
             BuildChipList();
         }},
        {"a calculator opened", "Calculators/chosen.cal", false,
         [this] {
             std::string error;
             int length = 0;
             CompileCalculator("Calculators\\chosen.cal", CalcImage(), error, length);
             boxes_.push_back(Cp1251ToUtf8(error));
         }},
    };
    for (TBadKind kind : {TBadKind::Sparse, TBadKind::Fifo, TBadKind::Unreadable})
        for (const TCommand& c : commands) {
            if (c.FifoOnly && kind != TBadKind::Fifo)
                continue;
            SCOPED_TRACE(std::string(c.What) + " " + BadKindNames[int(kind)]);
            const std::string path = dir_.file(c.File);
            if (!PlantBadFile(path, kind))
                continue;
            testsupport::TFifoGuard guard(kind == TBadKind::Fifo ? std::vector<std::string>{path}
                                                                  : std::vector<std::string>{});
            Start();
            boxes_.clear();
            c.Act();
            EXPECT_NE(AllBoxes().find(path), std::string::npos) << "not named in:\n" << AllBoxes();
            FinishProgram();
            form_ = nullptr;
            EXPECT_FALSE(guard.Hung());
            std::filesystem::remove(path);
        }
}

} // namespace
