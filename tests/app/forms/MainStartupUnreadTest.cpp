// Files the program reads at start-up that are there but cannot be read
// whole: a sparse file of terabytes, a FIFO, a file without read permission.
// None stops or hangs the start; each is named to the user, and a settings
// file that was not read is kept at the save.
#include "FifoGuard.h"
#include "MainWindowTest.h"
#include "PermissionsBind.h"

#include "app/ChipSel.h"
#include "app/IniFile.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainFileView.h"
#include "app/forms/filevie.h"
#include "app/forms/uBinList.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCalcCompilerImage.h"

#include <QPlainTextEdit>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // Started with the chip's module, which the catalogue names.
    {"scripts/24C02.chl", "[Parameters]\r\nChipName=Serial EEPROM\\I2C 8 bit address\\24C02\r\n"
                          "[Dump]\r\nEditorMode=0\r\n"},
    {"Languages/ru.lng", "[Parameters]\r\nLanguage=English\r\n"},
    {"layout.ini", ""},
    {"layoutl.dat", ""},
    {"layoutr.dat", ""},
    {"Calculators/index.txt", ""},
};

// Puts a bad file of that kind under the name (a FIFO is left to the
// guard that watches it); false when it cannot be one.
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
        WriteFileBytes(path, "[Parameters]\r\n");
        return ::chmod(path.c_str(), 0200) == 0;
    }
    return false;
}

// What a case does to a name, undone: the file there before comes back as
// it was (or the name goes again) whatever the case did or how it ended.
class TKeptFile {
public:
    explicit TKeptFile(std::string path) : path_(std::move(path))
    {
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            bytes_ = ReadFileBytes(path_);
            mode_ = st.st_mode & 07777;
        }
    }
    ~TKeptFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        if (bytes_) {
            WriteFileBytes(path_, *bytes_);
            ::chmod(path_.c_str(), mode_);
        }
    }
    TKeptFile(const TKeptFile&) = delete;
    TKeptFile& operator=(const TKeptFile&) = delete;

private:
    std::string path_;
    std::optional<std::string> bytes_;
    mode_t mode_ = 0;
};

// Permissions that bind the program while it runs, where the case is a file
// it may not read (root reads any file otherwise); false when even so the
// file can be read, and the case tells nothing.
bool BindPermissions(std::optional<testsupport::TPermissionsBind>& bind, const std::string& path, TBadKind kind)
{
    if (kind != TBadKind::Unreadable)
        return true;
    bind.emplace();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    ::close(fd);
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
            const TKeptFile kept(path);
            if (std::string_view(f.Name) != "TARKU.INI")
                WriteFileBytes(dir_.file("TARKU.INI"), f.Settings);
            std::optional<testsupport::TPermissionsBind> bind;
            if (!PlantBadFile(path, kind) || !BindPermissions(bind, path, kind))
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
        }
    // Each case put back what it planted over: the shipped files are there
    // as shipped.
    for (const TStartFile& f : StartFiles) {
        const std::string shipped = testsupport::DataPath(f.Name);
        if (std::filesystem::exists(shipped))
            EXPECT_EQ(ReadFileBytes(dir_.file(f.Name)), ReadFileBytes(shipped)) << f.Name;
    }
}

// The defaults the program started with are not saved over settings it
// could not read: the file is kept, and the user is told so.
TEST_F(MainStartupUnread, SettingsThatWereNotReadAreKeptAtTheSave)
{
    const std::string path = dir_.file("TARKU.INI");
    for (TBadKind kind : {TBadKind::Sparse, TBadKind::Unreadable}) {
        SCOPED_TRACE(BadKindNames[int(kind)]);
        const TKeptFile kept(path);
        std::optional<testsupport::TPermissionsBind> bind;
        if (!PlantBadFile(path, kind) || !BindPermissions(bind, path, kind))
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
            const TKeptFile kept(path);
            std::optional<testsupport::TPermissionsBind> bind;
            if (!PlantBadFile(path, kind) || !BindPermissions(bind, path, kind))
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
        }
}

} // namespace
