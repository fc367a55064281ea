#include "AppStateGuard.h"
#include "FifoGuard.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "ModalAnswer.h"
#include "PermissionsBind.h"
#include "RefusedPlaces.h"
#include "UnprivilegedUser.h"
#include "app/forms/Main.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainDumpFolders.h"
#include "app/forms/MainFileView.h"
#include "app/forms/MainProgram.h"
#include "app/forms/filevie.h"
#include "app/uBinList.h"
#include "app/forms/fmAddFolder.h"
#include "app/forms/uBinList.h"
#include "app/forms/uSaveFileDescription.h"
#include "buffer/forms/uPrint.h"
#include "buffer/forms/HDump.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QAction>
#include <QDockWidget>
#include <QTabWidget>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <unistd.h>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

const char* const Chip24C02 = "Serial EEPROM\\I2C 8 bit address\\24C02";

std::string Pattern(size_t n, uint8_t seed)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char(uint8_t(seed + i * 7));
    return bytes;
}

// The program on a copy of the data folder with a library:
//   Dumps\tv\dump.bin   256 bytes, note "chip= 24c02 " and a picture
//   Dumps\tv\plain.bin  16 bytes, no note
class MainDumpsTest : public ::testing::Test {
protected:
    testsupport::TAppStateGuard state_;
    TempDir dir_;
    std::string savedFolder_ = ProgramFolder();
    MessageBoxHandler previous_;
    std::vector<std::string> boxes_;
    std::deque<int> answers_;
    QObject guard_;
    TMainForm* form_ = nullptr;
    const std::string dump_ = Pattern(256, 3);

    void SetUp() override
    {
        std::filesystem::copy(testsupport::DataPath(""), dir_.path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(dir_.file("Dumps/tv"));
        WriteFileBytes(dir_.file("Dumps/tv/dump.bin"), dump_);
        WriteFileBytes(dir_.file("Dumps/tv/dump.txt"), "chip= 24c02 \r\nFrom a TV set\r\n");
        QImage picture(48, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(QString::fromStdString(dir_.file("Dumps/tv/dump.bmp"))));
        WriteFileBytes(dir_.file("Dumps/tv/plain.bin"), Pattern(16, 9));
        SetProgramFolder(dir_.path());
        previous_ = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned flags) {
            boxes_.push_back(Cp1251ToUtf8(text));
            if (!answers_.empty()) {
                const int answer = answers_.front();
                answers_.pop_front();
                return answer;
            }
            if ((flags & 0xF) != MB_OK)
                ADD_FAILURE() << "unexpected question: " << text;
            return (flags & 0xF) == MB_OK ? int{IDOK} : int{IDCANCEL};
        });
    }
    void TearDown() override
    {
        if (form_)
            FinishProgram();
        SetMessageBoxHandler(previous_);
        SetProgramFolder(savedFolder_);
    }
    void Start()
    {
        form_ = StartProgram({});
        form_->show();
    }

    // The next modal dialog of type T gets `act`; one still open after the
    // ceiling is rejected and fails the test.
    template <class T>
    void Answer(std::function<void(T&)> act)
    {
        testsupport::AnswerNextModal<T>(&guard_, std::move(act));
    }
    void ChooseFile(const std::string& path, int filter)
    {
        Answer<QFileDialog>([path, filter](QFileDialog& d) {
            d.selectNameFilter(d.nameFilters()[filter - 1]);
            testsupport::TypeFileName(d, QString::fromStdString(path));
            QMetaObject::invokeMethod(&d, "accept");
        });
    }
    std::string Buffer1(size_t n) const
    {
        const auto& data = form_->HexDump1->Buffer().Data;
        return std::string(data.begin(), data.begin() + std::min<size_t>(n, data.size()));
    }
    TFileWindow& Files() const { return *form_->Docks->FileWindow; }
    // The library, opened from the menu, adds a line to tv\dump.bin's note,
    // applies it and closes.
    void EditTvNoteInLibrary()
    {
        Answer<TfmBinList>([](TfmBinList& library) {
            library.TreeView1->SetCurrentFolderName("tv\\dump.bin");
            library.Memo1->appendPlainText(QStringLiteral("Edited in the library"));
            library.SpeedButton3->click();
            library.SpeedButton1->click();
        });
        form_->Command("mmDumps")->trigger();
    }
};

TEST_F(MainDumpsTest, TheLibraryShowsANoteWithItsPictureAndLoadSwitchesTheChip)
{
    Start();
    ASSERT_TRUE(form_->HexDump1->Buffer().EditorMode);
    bool shown = false;
    Answer<TfmBinList>([&](TfmBinList& library) {
        library.TreeView1->SetCurrentFolderName("tv\\dump.bin");
        EXPECT_EQ(library.Memo1->toPlainText().toStdString(), "chip= 24c02 \nFrom a TV set");
        EXPECT_FALSE(library.Image1->isHidden());
        EXPECT_EQ(library.Image1->pixmap().size(), QSize(48, 32));
        EXPECT_TRUE(library.btLoad->isEnabled());
        SaveScreenshot(library, "MainDumpsTest_library");
        // A folder: nothing to load, no note.
        library.TreeView1->SetCurrentFolderName("tv");
        EXPECT_FALSE(library.btLoad->isEnabled());
        EXPECT_TRUE(library.Memo1->toPlainText().isEmpty());
        library.TreeView1->SetCurrentFolderName("tv\\dump.bin");
        shown = true;
        library.btLoad->click();
    });
    form_->Command("mmDumps")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(CurrentChip, Chip24C02);
    EXPECT_FALSE(form_->HexDump1->Buffer().EditorMode);
    EXPECT_EQ(Buffer1(256), dump_);
    EXPECT_EQ(form_->WatchedFileName, dir_.file("Dumps/tv/dump.bin"));
    // Shown with one kind of separator, however the library joined it.
    EXPECT_TRUE(form_->windowTitle().endsWith(QString::fromStdString(" - " + dir_.path() + "/Dumps/tv/dump.bin")))
        << form_->windowTitle().toStdString();
    EXPECT_FALSE(form_->HexDump1->Buffer().Modified);
}

// The tool bar's button is the menu command: enabled with it in
// editor-only mode, and it opens the same library.
TEST_F(MainDumpsTest, TheToolBarButtonOpensTheLibraryAsTheMenuDoes)
{
    Start();
    ASSERT_TRUE(form_->HexDump1->Buffer().EditorMode);
    EXPECT_TRUE(form_->Command("mmDumps")->isEnabled());
    EXPECT_TRUE(form_->Command("tbBinList")->isEnabled());
    bool shown = false;
    Answer<TfmBinList>([&](TfmBinList& library) {
        shown = true;
        library.SpeedButton1->click();
    });
    form_->Command("tbBinList")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(MainDumpsTest, LoadingOverAModifiedBufferAsksFirst)
{
    const struct {
        int answer;
        bool loaded;
    } cases[] = {{IDCANCEL, false}, {IDNO, true}};
    for (const auto& c : cases) {
        Start();
        Files().FileView1->SetCurrentFolderName("tv\\plain.bin");
        form_->HexDump1->Buffer().SetSize(4);
        form_->HexDump1->Buffer().Data[0] = 0x5A;
        form_->HexDump1->Buffer().Modified = true;
        answers_ = {c.answer};
        boxes_.clear();
        Files().N19Click();
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(form_->HexDump1->Buffer().Data[0] == 0x5A, !c.loaded);
        EXPECT_EQ(form_->HexDump1->Buffer().Modified, !c.loaded);
        FinishProgram();
        form_ = nullptr;
        ResetAppState();
    }
}

TEST_F(MainDumpsTest, TheFileWindowLoadsADumpWithTheChipItsNoteNames)
{
    WriteFileBytes(dir_.file("TARKU.INI"), "[Parameters]\r\nChipName=Serial Flash\\SPI\\25F10\r\n[Dump]\r\nEditorMode=0\r\n");
    Start();
    ASSERT_EQ(CurrentChip, "Serial Flash\\SPI\\25F10");
    Files().FileView1->SetCurrentFolderName("tv\\dump.bin");
    EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), "chip= 24c02 \nFrom a TV set");
    EXPECT_EQ(DumpFileName, dir_.file("Dumps/tv/dump.bin"));
    Files().ppFileViewPopup();
    EXPECT_TRUE(Files().N19->isEnabled());
    Files().N19Click();
    EXPECT_EQ(CurrentChip, Chip24C02);
    EXPECT_EQ(Buffer1(256), dump_);
    EXPECT_TRUE(form_->windowTitle().endsWith(QString::fromStdString(" - " + dir_.path() + "/Dumps/tv/dump.bin")))
        << form_->windowTitle().toStdString();
}

TEST_F(MainDumpsTest, AddingWritesTheDumpAndItsNote)
{
    Start();
    form_->HexDump1->Buffer().SetSize(8);
    for (int i = 0; i < 8; ++i)
        form_->HexDump1->Buffer().Data[size_t(i)] = uint8_t(0xA0 + i);
    form_->HexDump1->Buffer().Modified = true;
    ChooseFile(dir_.file("Dumps/tv/added"), 2);
    bool described = false;
    Answer<TfmAddFileDescription>([&](TfmAddFileDescription& d) {
        EXPECT_EQ(d.Memo1->toPlainText().toStdString(), "CHIP=Editor");
        d.Memo1->appendPlainText(QStringLiteral("Added by the test"));
        SaveScreenshot(d, "MainDumpsTest_description");
        described = true;
        d.Button2->click();
    });
    form_->Command("Addfiletodumplibrary1")->trigger();
    ASSERT_TRUE(described);
    EXPECT_EQ(ReadFileBytes(dir_.file("Dumps/tv/added.bin")), "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7");
    EXPECT_EQ(ReadFileBytes(dir_.file("Dumps/tv/added.txt")), "CHIP=Editor\r\nAdded by the test\r\n");
    EXPECT_EQ(form_->WatchedFileName, dir_.file("Dumps/tv/added.bin"));
    EXPECT_FALSE(form_->HexDump1->Buffer().Modified);
}

TEST_F(MainDumpsTest, CancellingTheNoteWritesOnlyTheDump)
{
    Start();
    form_->HexDump1->Buffer().SetSize(2);
    ChooseFile(dir_.file("Dumps/second"), 1);
    Answer<TfmAddFileDescription>([](TfmAddFileDescription& d) { d.Button1->click(); });
    form_->Command("Addfiletodumplibrary1")->trigger();
    EXPECT_TRUE(FileExists(dir_.file("Dumps/second.hex")));
    EXPECT_FALSE(FileExists(dir_.file("Dumps/second.txt")));
}

TEST_F(MainDumpsTest, AddingNeverReplacesANoteOrATextFileUnasked)
{
    // The note of x.hex is x.txt, the note of x.bin beside it too; a dump
    // named after the user's readme.txt would write over it.
    const std::string binNote = "CHIP=24C02\r\nFrom a TV set\r\n";
    const std::string readme = "Read me first\r\n";
    const struct {
        const char* name;
        const char* existing; // nullptr: no text file of that name
        int answer;           // to the question; 0: none is asked
        bool saved;           // the note dialog's Save, else Cancel
        const char* shown;    // in the note dialog; nullptr: no dialog
        std::string after;    // the text file afterwards ("" when none)
    } cases[] = {
        {"new", nullptr, 0, true, "CHIP=Editor", "CHIP=Editor\r\nadded\r\n"},
        {"namesake kept", binNote.c_str(), 0, false, "CHIP=24C02\nFrom a TV set", binNote},
        {"namesake edited", binNote.c_str(), 0, true, "CHIP=24C02\nFrom a TV set",
         "CHIP=24C02\r\nFrom a TV set\r\nadded\r\n"},
        {"readme kept", readme.c_str(), IDNO, true, nullptr, readme},
        {"readme replaced", readme.c_str(), IDYES, true, "CHIP=Editor", "CHIP=Editor\r\nadded\r\n"},
    };
    WriteFileBytes(dir_.file("Dumps/x.bin"), dump_);
    Start();
    form_->HexDump1->Buffer().SetSize(2);
    for (const auto& c : cases) {
        std::filesystem::remove(dir_.file("Dumps/x.hex"));
        std::filesystem::remove(dir_.file("Dumps/x.txt"));
        if (c.existing)
            WriteFileBytes(dir_.file("Dumps/x.txt"), c.existing);
        if (c.answer)
            answers_ = {c.answer};
        boxes_.clear();
        ChooseFile(dir_.file("Dumps/x"), 1);
        std::string shown;
        bool described = false;
        if (c.shown)
            Answer<TfmAddFileDescription>([&](TfmAddFileDescription& d) {
                shown = d.Memo1->toPlainText().toStdString();
                described = true;
                if (!c.saved) {
                    d.Button1->click();
                    return;
                }
                d.Memo1->appendPlainText(QStringLiteral("added"));
                d.Button2->click();
            });
        form_->Command("Addfiletodumplibrary1")->trigger();
        EXPECT_TRUE(FileExists(dir_.file("Dumps/x.hex"))) << c.name;
        EXPECT_EQ(boxes_.size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer && !boxes_.empty())
            EXPECT_NE(boxes_[0].find("x.txt\" is no note of the dump library"), std::string::npos) << boxes_[0];
        EXPECT_EQ(described, c.shown != nullptr) << c.name;
        if (c.shown)
            EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(FileExists(dir_.file("Dumps/x.txt")) ? ReadFileBytes(dir_.file("Dumps/x.txt")) : "", c.after)
            << c.name;
        EXPECT_TRUE(answers_.empty()) << c.name;
        answers_.clear();
    }
}

TEST_F(MainDumpsTest, CreateFolderKeepsEveryNameApartAndSaysWhatItRefuses)
{
    std::filesystem::create_directories(dir_.file("Dumps/tv/TV"));
    const std::string exists = "Папка с таким именем уже существует";
    const std::string bad = "Имя папки содержит недопустимые символы";
    const struct {
        const char* typed;
        std::string message; // empty: made
    } cases[] = {
        {"Ωmega", ""}, {"Σmega", ""}, {"中", ""},  {"😀", ""},      {"Ωmega", exists}, {"TV", exists},
        {"tv", ""},    {".", bad},    {"..", bad}, {"../up", bad}, {"Папка", ""},
    };
    Start();
    for (const auto& c : cases) {
        Files().FileView1->SetCurrentFolderName("tv");
        bool refused = false;
        Answer<TfmCreateFolder>([&](TfmCreateFolder& d) {
            d.Edit1->setText(QString::fromUtf8(c.typed));
            boxes_.clear();
            d.Button1->click();
            refused = d.isVisible();
            if (refused)
                d.reject();
        });
        Files().N24Click();
        EXPECT_EQ(refused, !c.message.empty()) << c.typed;
        EXPECT_EQ(boxes_, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.typed;
        if (c.message.empty())
            EXPECT_TRUE(DirectoryExists(dir_.file("Dumps/tv/") + c.typed)) << c.typed;
    }
    // Each made folder is a folder of its own, shown in the tree.
    std::set<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("Dumps/tv")))
        if (entry.is_directory())
            made.insert(entry.path().filename().string());
    EXPECT_EQ(made, (std::set<std::string>{"Ωmega", "Σmega", "中", "😀", "TV", "tv", "Папка"}));
    Files().FileView1->SetCurrentFolderName(Utf8ToCp1251("tv\\Σmega"));
    Files().FileView1->UpdateCurrentFolder();
    EXPECT_EQ(Files().FileView1->CurrentFolderName(), Utf8ToCp1251("tv\\Σmega"));
    EXPECT_FALSE(DirectoryExists(dir_.file("up")));
}

TEST_F(MainDumpsTest, CompareAndXorWithALibraryFileMarkAndModify)
{
    Start();
    TDumpBuffer& buffer = form_->HexDump1->Buffer();
    // 20 bytes over the 16-byte plain.bin: its first 16 equal but byte 3.
    buffer.SetSize(20);
    const std::string plain = Pattern(16, 9);
    for (int i = 0; i < 20; ++i)
        buffer.Data[size_t(i)] = i < 16 ? uint8_t(plain[size_t(i)]) : 0x42;
    buffer.Data[3] ^= 0x01;
    Files().FileView1->SetCurrentFolderName("tv\\plain.bin");
    boxes_.clear();
    Files().N21Click();
    ASSERT_EQ(boxes_.size(), 1u);
    // Byte 3 and the four bytes past the file's end (against 0xFF).
    EXPECT_EQ(boxes_[0], "Mismatch: 5");
    EXPECT_FALSE(buffer.MatchBits().Get(3));
    EXPECT_TRUE(buffer.MatchBits().Get(4));
    EXPECT_FALSE(buffer.Modified);

    Files().XOR2Click();
    EXPECT_TRUE(buffer.Modified);
    EXPECT_EQ(buffer.Data[3], 0x01);
    EXPECT_FALSE(buffer.MatchBits().Get(3));
    EXPECT_EQ(buffer.Data[0], 0x00);
    EXPECT_TRUE(buffer.MatchBits().Get(0));
    // Past the file's end nothing is inverted.
    EXPECT_EQ(buffer.Data[16], 0x42);
    EXPECT_EQ(buffer.Data[19], 0x42);
}

TEST_F(MainDumpsTest, AnUnreadableLibraryFileIsReported)
{
    Start();
    form_->HexDump1->Buffer().SetSize(4);
    WriteFileBytes(dir_.file("Dumps/tv/broken.hex"), ":0400000001020304FF\r\n");
    Files().FileView1->SetRootDir(Files().FileView1->RootDir());
    Files().FileView1->SetCurrentFolderName("tv\\broken.hex");
    ASSERT_EQ(DumpFileName, dir_.file("Dumps/tv/broken.hex"));
    boxes_.clear();
    Files().XOR2Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind("Error open file \"", 0), 0u) << boxes_[0];
    EXPECT_FALSE(form_->HexDump1->Buffer().Modified);
}

// A FIFO among the dumps shows in the trees as a file that cannot be
// loaded, and nothing the user does with it opens it for reading, nor a
// FIFO where a dump's note or picture would be: its open would wait for a
// writer. Should one wait, the guard plays the writer after its ceiling
// and the test fails instead of hanging.
TEST_F(MainDumpsTest, AFifoAmongTheDumpsIsShownButNeverRead)
{
    testsupport::TFifoGuard fifos({dir_.file("Dumps/tv/pipe.bin"), dir_.file("Dumps/tv/pipe.hex"),
                                   dir_.file("Dumps/tv/plain.txt"), dir_.file("Dumps/tv/plain.bmp")});
    Start();
    TDumpBuffer& buffer = form_->HexDump1->Buffer();
    buffer.SetSize(4);
    buffer.Data[0] = 0x5A;
    for (const char* dump : {"tv\\pipe.bin", "tv\\pipe.hex"}) {
        Files().FileView1->SetCurrentFolderName(dump);
        ASSERT_NE(Files().FileView1->currentItem(), nullptr) << dump;
        Files().ppFileViewPopup();
        EXPECT_FALSE(Files().N19->isEnabled()) << dump;
        EXPECT_FALSE(Files().N21->isEnabled()) << dump;
        EXPECT_FALSE(Files().XOR2->isEnabled()) << dump;
        Files().N19Click();
        Files().N21Click();
        Files().XOR2Click();
        EXPECT_EQ(buffer.Data[0], 0x5A) << dump;
        EXPECT_FALSE(buffer.Modified) << dump;
    }
    // The dump beside a FIFO note and picture loads without either.
    Files().FileView1->SetCurrentFolderName("tv\\plain.bin");
    EXPECT_TRUE(Files().Memo1->toPlainText().isEmpty());
    Files().N19Click();
    EXPECT_EQ(Buffer1(16), Pattern(16, 9));

    bool shown = false;
    Answer<TfmBinList>([&](TfmBinList& library) {
        for (const char* dump : {"tv\\pipe.bin", "tv\\pipe.hex"}) {
            library.TreeView1->SetCurrentFolderName(dump);
            EXPECT_NE(library.TreeView1->currentItem(), nullptr) << dump;
            EXPECT_FALSE(library.btLoad->isEnabled()) << dump;
        }
        library.TreeView1->SetCurrentFolderName("tv\\plain.bin");
        EXPECT_TRUE(library.btLoad->isEnabled());
        EXPECT_TRUE(library.Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(library.Image1->isHidden());
        shown = true;
        library.SpeedButton1->click();
    });
    form_->Command("mmDumps")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(fifos.Hung());
}

TEST_F(MainDumpsTest, CreateFolderRefusesBadNamesAndMakesGoodOnes)
{
    Start();
    Files().FileView1->SetCurrentFolderName("tv");
    bool refused = false;
    Answer<TfmCreateFolder>([&](TfmCreateFolder& d) {
        EXPECT_FALSE(d.Button1->isEnabled());
        d.Edit1->setText(QStringLiteral("a/b"));
        EXPECT_TRUE(d.Button1->isEnabled());
        boxes_.clear();
        d.Button1->click();
        refused = d.isVisible() && boxes_.size() == 1;
        SaveScreenshot(d, "MainDumpsTest_create_folder");
        d.Edit1->setText(QStringLiteral("new one"));
        d.Button1->click();
    });
    Files().N24Click();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(DirectoryExists(dir_.file("Dumps/tv/new one")));
}

// A folder that cannot be made says why, as the system does: a file at its
// name, and a folder the user may not write (permissions bind root here
// too). Mended: only the name was told.
TEST_F(MainDumpsTest, AFolderThatCannotBeMadeSaysWhy)
{
    WriteFileBytes(dir_.file("Dumps/tv/taken"), "a file where the folder belongs");
    const struct {
        const char* Typed;
        bool ReadOnlyParent;
        int Errno;
    } cases[] = {
        {"taken", false, EEXIST},
        {"new", true, EACCES},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Files().FileView1->SetCurrentFolderName("tv");
        Answer<TfmCreateFolder>([&](TfmCreateFolder& d) {
            d.Edit1->setText(QString::fromUtf8(c.Typed));
            d.Button1->click();
        });
        boxes_.clear();
        {
            std::optional<testsupport::TPermissionsBind> bind;
            if (c.ReadOnlyParent) {
                ::chmod(dir_.file("Dumps/tv").c_str(), 0555);
                bind.emplace();
            }
            Files().N24Click();
        }
        ::chmod(dir_.file("Dumps/tv").c_str(), 0755);
        EXPECT_EQ(boxes_, std::vector<std::string>{"Cannot create folder \"" + dir_.file("Dumps/tv/") + c.Typed +
                                                   "\"" + testsupport::ReasonLine(c.Errno)});
        EXPECT_FALSE(DirectoryExists(dir_.file("Dumps/tv/") + c.Typed));
    }
}

// A note that cannot be written says why, as the system does, wherever the
// save is refused. Mended: only the name was told.
TEST(DumpNoteSave, ANoteNotWrittenSaysWhy)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    TStringList lines;
    lines.SetText("CHIP=24C02");
    int n = 0;
    for (const testsupport::TRefusedPlace& place : testsupport::RefusedPlaces()) {
        SCOPED_TRACE(place.Name);
        const std::string folder = dir.file(std::to_string(n++));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string note = place.Make(folder, "dump.txt");
        const std::string told = testsupport::SavedAs(place, [&] {
            std::string box;
            const MessageBoxHandler before =
                SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
                    box = text;
                    return int{IDOK};
                });
            const bool saved = SaveDumpNote(note, lines);
            SetMessageBoxHandler(before);
            return saved ? "saved" : box;
        });
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(told, "Cannot write file \"" + note + "\"" + testsupport::ReasonLine(place.Errno));
    }
}

// Another user's link at a note's name in a shared folder is refused as
// the writer refuses it: with the system's reason, and where it leads.
// Mended: the reason was left out.
TEST(DumpNoteSave, AnotherUsersLinkAtTheNoteSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the links of another user are planted only when the tests run as root";
    testsupport::TempDir shared, outside;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(outside.path().c_str(), 0755), 0);
    WriteFileBytes(outside.file("target"), "root's own");
    const std::string note = shared.file("dump.txt");
    ASSERT_TRUE(testsupport::LinkAsAnotherUser(outside.file("target"), note));
    std::vector<std::string> boxes;
    const MessageBoxHandler before = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return int{IDYES};
    });
    EXPECT_FALSE(MayReplaceNoteFile(note, shared.file("dump.bin")));
    SetMessageBoxHandler(before);
    EXPECT_EQ(boxes, std::vector<std::string>{"The note of \"dump.bin\" cannot be written." +
                                              testsupport::ReasonLine(EACCES) + LinkRefusalLine(note)});
    EXPECT_EQ(ReadFileBytes(outside.file("target")), "root's own");
}

TEST_F(MainDumpsTest, RussianTextsOfTheLibraryAndTheFileWindow)
{
    WriteFileBytes(dir_.file("TARKU.INI"), Utf8ToCp1251("[Parameters]\r\nLanguage=Russian(Русский)\r\n"));
    Start();
    TMainDock& docks = *form_->Docks;
    docks.pnFileView->setFloating(false);
    form_->addDockWidget(Qt::LeftDockWidgetArea, docks.pnFileView);
    docks.pnFileView->show();
    docks.CalcPanel->setFloating(false);
    form_->addDockWidget(Qt::RightDockWidgetArea, docks.CalcPanel);
    docks.CalcPanel->show();
    Files().FileView1->SetCurrentFolderName("tv\\dump.bin");
    EXPECT_EQ(Files().PageControl1->tabText(0).toStdString(), "Файлы");
    EXPECT_EQ(Files().N17->text().toStdString(), "Сохранить файл в эту папку");
    SaveScreenshot(*form_, "MainDumpsTest_docked_ru");
    bool shown = false;
    Answer<TfmBinList>([&](TfmBinList& library) {
        EXPECT_EQ(library.windowTitle().toStdString(), "Библиотека дампов");
        library.TreeView1->SetCurrentFolderName("tv\\dump.bin");
        library.PageControl1->setCurrentIndex(1);
        SaveScreenshot(library, "MainDumpsTest_library_picture_ru");
        shown = true;
        library.SpeedButton1->click();
    });
    form_->Command("mmDumps")->trigger();
    EXPECT_TRUE(shown);
    // Closed without a choice: nothing is loaded.
    EXPECT_TRUE(form_->HexDump1->Buffer().EditorMode);
}

// The visible tree as a user reads it: one line a node, two blanks a level,
// "/" after a folder (an empty one too), "*" before the selected node.
std::string TreeText(TFileView& tree)
{
    std::string text;
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* node, int level) {
        const bool folder =
            node->childCount() > 0 ||
            node->icon(0).pixmap(16).toImage() == tree.style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16).toImage() ||
            node->icon(0).pixmap(16).toImage() == tree.style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16).toImage();
        text += std::string(size_t(2 * level), ' ') + (node == tree.currentItem() ? "*" : "") +
                node->text(0).toStdString() + (folder ? "/" : "") + "\n";
        if (node->isExpanded())
            for (int i = 0; i < node->childCount(); ++i)
                add(node->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        add(tree.topLevelItem(i), 0);
    return text;
}

// The file window after the program wrote into the library, as a user sees
// it: a dump added at the top, a print into the library's Print folder, a
// folder created beside the selected top-level dump, and a dump another
// program wrote while the window was hidden.
TEST_F(MainDumpsTest, TheFileWindowShowsTheLibraryAsItIsOnDisk)
{
    Start();
    TMainDock& docks = *form_->Docks;
    docks.pnFileView->setFloating(false);
    form_->addDockWidget(Qt::LeftDockWidgetArea, docks.pnFileView);
    form_->Command("mmFilewindow")->trigger();
    ASSERT_TRUE(Files().isVisible());
    TFileView& tree = *Files().FileView1;
    const std::string backup = DirectoryExists(dir_.file("Dumps/Backup")) ? "Backup/\n" : "";
    tree.SetCurrentFolderName("tv\\dump.bin");
    EXPECT_EQ(TreeText(tree), backup + "tv/\n  *dump.bin\n  plain.bin\n");

    form_->HexDump1->SetSize(8);
    ChooseFile(dir_.file("Dumps/top"), 2);
    Answer<TfmAddFileDescription>([](TfmAddFileDescription& d) { d.Button1->click(); });
    form_->Command("Addfiletodumplibrary1")->trigger();
    ASSERT_TRUE(FileExists(dir_.file("Dumps/top.bin")));
    EXPECT_EQ(TreeText(tree), backup + "tv/\n  *dump.bin\n  plain.bin\ntop.bin\n");

    Answer<TfmPrint>([&](TfmPrint& d) {
        d.ComboBox1->setCurrentIndex(1);
        d.rbAllEditor->setChecked(true);
        d.Edit1->setText(QString::fromStdString(dir_.file("Dumps/Print/printed.txt")));
        d.SpeedButton2->click();
    });
    form_->Command("Print1")->trigger();
    ASSERT_TRUE(FileExists(dir_.file("Dumps/Print/printed.txt")));
    EXPECT_EQ(TreeText(tree), backup + "Print/\ntv/\n  *dump.bin\n  plain.bin\ntop.bin\n");

    // With a dump at the top selected, the folder goes beside it: at the top.
    tree.SetCurrentFolderName("top.bin");
    Answer<TfmCreateFolder>([](TfmCreateFolder& d) {
        d.Edit1->setText(QStringLiteral("made"));
        d.Button1->click();
    });
    Files().N24Click();
    EXPECT_TRUE(DirectoryExists(dir_.file("Dumps/made")));
    EXPECT_FALSE(DirectoryExists(dir_.file("Dumps/tv/made")));
    EXPECT_EQ(TreeText(tree), backup + "Print/\n*made/\ntv/\n  dump.bin\n  plain.bin\ntop.bin\n");
    // With a folder selected, into it.
    tree.SetCurrentFolderName("tv");
    Answer<TfmCreateFolder>([](TfmCreateFolder& d) {
        d.Edit1->setText(QStringLiteral("inner"));
        d.Button1->click();
    });
    Files().N24Click();
    EXPECT_TRUE(DirectoryExists(dir_.file("Dumps/tv/inner")));
    EXPECT_EQ(TreeText(tree), backup + "Print/\nmade/\ntv/\n  *inner/\n  dump.bin\n  plain.bin\ntop.bin\n");

    // Save editor in this folder: into the selected folder, shown open.
    ChooseFile(dir_.file("Dumps/tv/inner/saved"), 2);
    Answer<TfmAddFileDescription>([](TfmAddFileDescription& d) { d.Button1->click(); });
    Files().N17Click();
    EXPECT_TRUE(FileExists(dir_.file("Dumps/tv/inner/saved.bin")));
    EXPECT_EQ(TreeText(tree),
              backup + "Print/\nmade/\ntv/\n  *inner/\n    saved.bin\n  dump.bin\n  plain.bin\ntop.bin\n");

    // Hidden, then shown again: what changed meanwhile is there.
    docks.pnFileView->hide();
    WriteFileBytes(dir_.file("Dumps/tv/outside.bin"), "x");
    form_->Command("mmFilewindow")->trigger();
    EXPECT_EQ(TreeText(tree), backup + "Print/\nmade/\ntv/\n  *inner/\n    saved.bin\n  dump.bin\n  outside.bin\n"
                                       "  plain.bin\ntop.bin\n");
    SaveScreenshot(*form_, "MainDumpsTest_file_window_after_changes");
}

} // namespace

namespace {

const char* const TvNote = "chip= 24c02 \r\nFrom a TV set\r\n";
const char* const LibraryNote = "chip= 24c02 \r\nFrom a TV set\r\nEdited in the library\r\n";

// The file window docked and shown, with tv\dump.bin selected.
void ShowFileWindowAt(TMainForm& form, const char* dump)
{
    TMainDock& docks = *form.Docks;
    docks.pnFileView->setFloating(false);
    form.addDockWidget(Qt::LeftDockWidgetArea, docks.pnFileView);
    if (!docks.FileWindow->isVisible())
        form.Command("mmFilewindow")->trigger();
    docks.FileWindow->FileView1->SetCurrentFolderName(dump);
}

} // namespace

// A note edited in the library while the file window shows it: once the
// library closes, the file window shows the library's text, and a note
// changed on disk while shown is never replaced unasked.
TEST_F(MainDumpsTest, TheFileWindowShowsANoteChangedElsewhere)
{
    Start();
    ShowFileWindowAt(*form_, "tv\\dump.bin");
    ASSERT_TRUE(Files().isVisible());
    ASSERT_EQ(Files().Memo1->toPlainText().toStdString(), "chip= 24c02 \nFrom a TV set");
    EditTvNoteInLibrary();
    ASSERT_EQ(ReadFileBytes(dir_.file("Dumps/tv/dump.txt")), LibraryNote);
    EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), "chip= 24c02 \nFrom a TV set\nEdited in the library");
    EXPECT_FALSE(Files().Button1->isEnabled());

    // Another program writes the note while the window is hidden.
    form_->Docks->pnFileView->hide();
    WriteFileBytes(dir_.file("Dumps/tv/dump.txt"), "CHIP=24C02\r\nFrom elsewhere\r\n");
    form_->Command("mmFilewindow")->trigger();
    EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), "CHIP=24C02\nFrom elsewhere");
    // And while it is shown, as the user comes back to the program.
    WriteFileBytes(dir_.file("Dumps/tv/dump.txt"), "CHIP=24C02\r\nFrom elsewhere again\r\n");
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form_, &activate);
    EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), "CHIP=24C02\nFrom elsewhere again");
    EXPECT_TRUE(boxes_.empty());
}

// The file window's memo holds an edit when the library changes the note:
// its Save asks first. No shows the library's text and keeps it, Yes
// writes the memo's, Cancel leaves both.
TEST_F(MainDumpsTest, SavingANoteChangedSinceItWasShownAsksFirst)
{
    const struct {
        int answer;
        const char* disk;  // the note afterwards
        const char* memo;  // the file window's memo afterwards
        bool saveEnabled;  // an edit still to save
    } cases[] = {
        {IDNO, LibraryNote, "chip= 24c02 \nFrom a TV set\nEdited in the library", false},
        {IDYES, "chip= 24c02 \r\nFrom a TV set\r\nEdited in the file window\r\n",
         "chip= 24c02 \nFrom a TV set\nEdited in the file window", false},
        {IDCANCEL, LibraryNote, "chip= 24c02 \nFrom a TV set\nEdited in the file window", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        WriteFileBytes(dir_.file("Dumps/tv/dump.txt"), TvNote);
        Start();
        ShowFileWindowAt(*form_, "tv\\dump.bin");
        Files().Memo1->appendPlainText(QStringLiteral("Edited in the file window"));
        ASSERT_TRUE(Files().Button1->isEnabled());
        EditTvNoteInLibrary();
        ASSERT_EQ(ReadFileBytes(dir_.file("Dumps/tv/dump.txt")), LibraryNote);
        // The edit is the user's: it stays until they save or drop it.
        EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), "chip= 24c02 \nFrom a TV set\nEdited in the file window");

        boxes_.clear();
        answers_ = {c.answer};
        Files().Button1->click();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find("was changed since it was shown"), std::string::npos) << boxes_[0];
        EXPECT_EQ(ReadFileBytes(dir_.file("Dumps/tv/dump.txt")), c.disk);
        EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), c.memo);
        EXPECT_EQ(Files().Button1->isEnabled(), c.saveEnabled);

        // Shown again: the note on disk, unless an edit is still pending.
        form_->Docks->pnFileView->hide();
        form_->Command("mmFilewindow")->trigger();
        EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), c.memo);
        FinishProgram();
        form_ = nullptr;
        ResetAppState();
    }
}

// The library's Apply keeps the same rule against a note changed on disk
// while the library showed it.
TEST_F(MainDumpsTest, TheLibraryAsksBeforeReplacingANoteChangedSinceShown)
{
    Start();
    bool shown = false;
    Answer<TfmBinList>([&](TfmBinList& library) {
        library.TreeView1->SetCurrentFolderName("tv\\dump.bin");
        WriteFileBytes(dir_.file("Dumps/tv/dump.txt"), "CHIP=24C02\r\nFrom elsewhere\r\n");
        library.Memo1->appendPlainText(QStringLiteral("Edited in the library"));
        answers_ = {IDNO};
        library.SpeedButton3->click();
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(library.Memo1->toPlainText().toStdString(), "CHIP=24C02\nFrom elsewhere");
        // Shown now: Apply writes without asking.
        library.Memo1->appendPlainText(QStringLiteral("Second"));
        library.SpeedButton3->click();
        EXPECT_EQ(boxes_.size(), 1u);
        shown = true;
        library.SpeedButton1->click();
    });
    form_->Command("mmDumps")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ReadFileBytes(dir_.file("Dumps/tv/dump.txt")), "CHIP=24C02\r\nFrom elsewhere\r\nSecond\r\n");
}

// A dump another program removes or renames (with its note) while the file
// window shows it: loading it from the menu or by a double click, comparing
// with it, XOR with it and saving its note each say that it is gone, naming
// it, change no buffer, write no note where it was, and show the tree as it
// is now.
TEST_F(MainDumpsTest, ADumpGoneWhileTheFileWindowShowsItIsReportedAndTheTreeFollows)
{
    const std::string gone = "The dump \"" + dir_.file("Dumps/tv/gone.bin") +
                             "\" is no longer there: another program removed or renamed it.";
    // The item chosen from the file window's popup: offered, since the
    // window has not seen the dump go.
    const auto choose = [this](QAction* TFileWindow::*item) {
        return [this, item] {
            Files().ppFileViewPopup();
            EXPECT_TRUE((Files().*item)->isEnabled());
            (Files().*item)->trigger();
        };
    };
    const struct {
        const char* name;
        std::function<void()> act;
        std::string message;
    } actions[] = {
        {"Load selected file", choose(&TFileWindow::N19), gone},
        {"double click", [this] { emit Files().FileView1->itemDoubleClicked(Files().FileView1->currentItem(), 0); },
         gone},
        {"Compare with this file", choose(&TFileWindow::N21), gone},
        {"XOR with this file", choose(&TFileWindow::XOR2), gone},
        {"Save of the note",
         [this] {
             Files().Memo1->appendPlainText(QStringLiteral("Typed meanwhile"));
             Files().Button1->click();
         },
         gone + "\r\nIts note was not written."},
    };
    Start();
    ShowFileWindowAt(*form_, "tv\\plain.bin");
    TDumpBuffer& buffer = form_->HexDump1->Buffer();
    // How the dump went: with its note, or alone, its note left behind.
    const struct {
        const char* name;
        const char* movedTo; // nullptr: removed
        bool noteToo;
    } ways[] = {{"removed alone", nullptr, false}, {"removed", nullptr, true}, {"renamed", "moved", true}};
    const std::string note = "CHIP=24C02\r\nSoon gone\r\n";
    for (const auto& w : ways)
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(a.name) + ", " + w.name);
            WriteFileBytes(dir_.file("Dumps/tv/gone.bin"), Pattern(32, 5));
            WriteFileBytes(dir_.file("Dumps/tv/gone.txt"), note);
            Files().RefreshTree();
            Files().FileView1->SetCurrentFolderName("tv\\gone.bin");
            ASSERT_EQ(DumpFileName, dir_.file("Dumps/tv/gone.bin"));
            ASSERT_EQ(Files().Memo1->toPlainText().toStdString(), "CHIP=24C02\nSoon gone");
            buffer.SetSize(4);
            buffer.Data.assign(4, 0x5A);
            buffer.Modified = false;
            const auto go = [&](const std::string& ext) {
                if (w.movedTo)
                    std::filesystem::rename(dir_.file("Dumps/tv/gone" + ext),
                                            dir_.file("Dumps/tv/" + std::string(w.movedTo) + ext));
                else
                    std::filesystem::remove(dir_.file("Dumps/tv/gone" + ext));
            };
            go(".bin");
            if (w.noteToo)
                go(".txt");
            boxes_.clear();
            a.act();
            EXPECT_EQ(boxes_, std::vector<std::string>{a.message});
            EXPECT_EQ(Buffer1(8), std::string(4, '\x5A'));
            EXPECT_FALSE(buffer.Modified);
            // No note was written where the dump was.
            if (w.noteToo) {
                EXPECT_FALSE(NameTaken(dir_.file("Dumps/tv/gone.txt")));
            } else {
                EXPECT_EQ(ReadFileBytes(dir_.file("Dumps/tv/gone.txt")), note);
            }
            const std::string tree = TreeText(*Files().FileView1);
            EXPECT_EQ(tree.find("gone.bin"), std::string::npos) << tree;
            EXPECT_EQ(tree.find("moved.bin") != std::string::npos, w.movedTo != nullptr) << tree;
            EXPECT_TRUE(DumpFileName.empty()) << DumpFileName;
            EXPECT_TRUE(Files().Memo1->toPlainText().isEmpty());
            std::filesystem::remove(dir_.file("Dumps/tv/gone.txt"));
            std::filesystem::remove(dir_.file("Dumps/tv/moved.bin"));
            std::filesystem::remove(dir_.file("Dumps/tv/moved.txt"));
        }
}

// The library's Apply writes no note for a dump that is gone either, and
// shows its tree without it.
TEST_F(MainDumpsTest, TheLibraryWritesNoNoteForADumpGoneWhileShown)
{
    Start();
    bool shown = false;
    Answer<TfmBinList>([&](TfmBinList& library) {
        library.TreeView1->SetCurrentFolderName("tv\\dump.bin");
        std::filesystem::remove(dir_.file("Dumps/tv/dump.bin"));
        std::filesystem::remove(dir_.file("Dumps/tv/dump.txt"));
        library.Memo1->appendPlainText(QStringLiteral("Typed meanwhile"));
        library.SpeedButton3->click();
        EXPECT_EQ(boxes_, std::vector<std::string>{"The dump \"" + dir_.file("Dumps/tv/dump.bin") +
                                                   "\" is no longer there: another program removed or renamed "
                                                   "it.\r\nIts note was not written."});
        EXPECT_EQ(TreeText(*library.TreeView1).find("dump.bin"), std::string::npos);
        EXPECT_FALSE(library.btLoad->isEnabled());
        shown = true;
        library.SpeedButton1->click();
    });
    form_->Command("mmDumps")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(NameTaken(dir_.file("Dumps/tv/dump.txt")));
}
