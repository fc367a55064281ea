// Every road by which the user points at a file, tried on names a window
// shows alike (a byte that is no UTF-8 beside a real U+FFFD): each reaches
// exactly the file pointed at, byte for byte, and changes no other file.
#include "LookAlikes.h"
#include "MainWindowTest.h"
#include "app/MainRecentFiles.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainFileView.h"
#include "app/forms/filevie.h"
#include "app/forms/fmAddFolder.h"
#include "app/forms/uSaveFileDescription.h"
#include "app/uBinList.h"
#include "buffer/forms/FileServDialogs.h"
#include "buffer/forms/uPrint.h"
#include "engine/Global.h"
#include "engine/forms/uExecute.h"
#include "engine/forms/uPinsTest.h"
#include "platform/forms/FileDialogFolder.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <unistd.h>

namespace {

using testsupport::FolderContents;
using testsupport::TLookAlikes;

// Runs `act` with `folder` as the current folder.
template <typename F>
void InFolder(const std::string& folder, F act)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    act();
    std::filesystem::current_path(before);
}

class LookAlikeNamesTest : public MainTest {
protected:
    std::string Root() const { return dir_.file("look"); }
    std::string At(const std::string& name) const { return Root() + "/" + name; }
    void SetUp() override
    {
        MainTest::SetUp();
        TLookAlikes::Make(Root());
        // Where a relative name was looked for before: the program folder,
        // ignoring case.
        WriteFileBytes(dir_.file("X.BIN"), "program folder's");
    }
    void ExpectUntouched() const { EXPECT_EQ(FolderContents(Root()), TLookAlikes::Made()); }
};

// The command line's bytes name the file, absolute or relative to the
// current folder, exactly.
TEST_F(LookAlikeNamesTest, TheCommandLineNamesItsFile)
{
    WriteFileBytes(At("x.bin"), "current folder's");
    struct Row {
        const char* Argument;
        std::string Reached; // relative to Root()
    };
    const Row rows[] = {
        {"c\xFF.bin", TLookAlikes::FileFF},
        {"c\xEF\xBF\xBD.bin", TLookAlikes::FileFFFD},
        {"d\xFF/a.bin", "d\xFF/a.bin"},
        {"d\xEF\xBF\xBD/b.bin", "d\xEF\xBF\xBD/b.bin"},
        {"./d\xFF/../c\xFF.bin", TLookAlikes::FileFF},
        {"x.bin", "x.bin"},
    };
    for (const Row& row : rows) {
        for (const bool absolute : {false, true}) {
            SCOPED_TRACE(std::string(row.Argument) + (absolute ? " absolute" : " relative"));
            const std::string argument = absolute ? At(row.Argument) : row.Argument;
            InFolder(Root(), [&] { Start({argument}); });
            EXPECT_TRUE(boxes_.empty()) << boxes_.front();
            EXPECT_EQ(Buffer1Bytes(), ReadFileBytes(At(row.Reached)));
            EXPECT_EQ(NativePath(form_->WatchedFileName), At(row.Argument));
            FinishProgram();
            form_ = nullptr;
            boxes_.clear();
        }
    }
    std::filesystem::remove(At("x.bin"));
    ExpectUntouched();
}

// A relative name that is not in the current folder is missing, whatever
// the program folder holds.
TEST_F(LookAlikeNamesTest, ARelativeNameIsNotLookedForInTheProgramFolder)
{
    answerNo_ = true;
    InFolder(Root(), [&] { Start({"x.bin"}); });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("File not found"), std::string::npos) << boxes_[0];
    EXPECT_NE(boxes_[0].find(At("x.bin")), std::string::npos) << boxes_[0];
    EXPECT_EQ(form_->WatchedFileName, "noname.bin");
}

// Mended: with the current folder removed, a relative name was taken from
// the program folder, ignoring case. It opens nothing, and the user is
// told why.
TEST_F(LookAlikeNamesTest, WithTheCurrentFolderGoneARelativeNameOpensNothing)
{
    std::filesystem::create_directories(dir_.file("gone"));
    InFolder(dir_.file("gone"), [&] {
        std::filesystem::remove(dir_.file("gone"));
        Start({"x.bin"});
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("current folder is unknown"), std::string::npos) << boxes_[0];
    EXPECT_NE(boxes_[0].find("x.bin"), std::string::npos) << boxes_[0];
    EXPECT_EQ(form_->WatchedFileName, "noname.bin");
    EXPECT_NE(Buffer1Bytes(), "program folder's");
}

// Mended: "--" was taken for the file's name. After it every argument is a
// name, one that starts with "-" too; "--" alone names nothing.
TEST_F(LookAlikeNamesTest, AfterTwoDashesEveryArgumentIsAName)
{
    WriteFileBytes(At("-x.bin"), "dash");
    const struct {
        std::vector<std::string> Arguments;
        const char* Reached; // relative to Root(); nullptr: none
    } rows[] = {
        {{"--", "-x.bin"}, "-x.bin"},
        {{"--", TLookAlikes::FileFF}, TLookAlikes::FileFF},
        {{"--"}, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.back());
        InFolder(Root(), [&] { Start(row.Arguments); });
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        if (row.Reached) {
            EXPECT_EQ(Buffer1Bytes(), ReadFileBytes(At(row.Reached)));
            EXPECT_EQ(NativePath(form_->WatchedFileName), At(row.Reached));
        }
        else
            EXPECT_EQ(form_->WatchedFileName, "noname.bin");
        FinishProgram();
        form_ = nullptr;
        boxes_.clear();
    }
    std::filesystem::remove(At("-x.bin"));
    ExpectUntouched();
}

// A dropped URL's encoded bytes name the file.
TEST_F(LookAlikeNamesTest, ADropNamesItsFile)
{
    Start();
    for (const char* name : {TLookAlikes::FileFF, TLookAlikes::FileFFFD, "d\xFF/a.bin", "d\xEF\xBF\xBD/a.bin"}) {
        SCOPED_TRACE(name);
        const QUrl url = QUrl::fromEncoded(QByteArray("file://") + QByteArray(At(name).c_str()).toPercentEncoding("/"));
        QMimeData data;
        data.setUrls({url});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        answers_.push_back(IDYES);
        QApplication::sendEvent(form_, &drop);
        QCoreApplication::sendPostedEvents(form_, QEvent::MetaCall);
        EXPECT_TRUE(answers_.empty());
        EXPECT_EQ(Buffer1Bytes(), ReadFileBytes(At(name)));
        EXPECT_EQ(NativePath(form_->WatchedFileName), At(name));
    }
    ExpectUntouched();
}

// A recent file, kept as program text, names its file.
TEST_F(LookAlikeNamesTest, ARecentFileNamesItsFile)
{
    Start();
    for (const char* name : {TLookAlikes::FileFF, TLookAlikes::FileFFFD, "d\xFF/b.bin", "d\xEF\xBF\xBD/b.bin"}) {
        SCOPED_TRACE(name);
        RecentFiles.Clear();
        AddRecentFile(RecentFiles, NativeNameToCp1251(At(name)));
        form_->OpenRecentFile(0);
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        EXPECT_EQ(Buffer1Bytes(), ReadFileBytes(At(name)));
        EXPECT_EQ(NativePath(form_->WatchedFileName), At(name));
    }
    ExpectUntouched();
}

// The file window with the fixture for its library: each item is the
// file or folder it was listed from, before and after a refresh, and the
// commands act on that one.
class LookAlikeFileWindowTest : public LookAlikeNamesTest {
protected:
    void SetUp() override
    {
        LookAlikeNamesTest::SetUp();
        Start();
        LibraryFolder = NativeNameToCp1251(Root());
        Files().RefreshTree();
    }
    TFileWindow& Files() const { return *form_->Docks->FileWindow; }
    TFileView& Tree() const { return *Files().FileView1; }
    // The item listed under the system's name, opening the folders on the
    // way (the path below the root).
    QTreeWidgetItem* Select(const std::string& path)
    {
        Tree().SelectFile(NativeNameToCp1251(At(path)));
        QTreeWidgetItem* item = Tree().currentItem();
        EXPECT_NE(item, nullptr) << path;
        if (item)
            EXPECT_EQ(NativePath(Tree().NodeFileName(item)), At(path));
        return item;
    }
    // The system's names of the item's children.
    std::vector<std::string> Listed(const QTreeWidgetItem* item) const
    {
        std::vector<std::string> names;
        for (int i = 0; item && i < item->childCount(); ++i)
            names.push_back(ExtractFileName(NativePath(Tree().NodeFileName(item->child(i)))));
        return names;
    }
};

TEST_F(LookAlikeFileWindowTest, EachFolderListsItsOwnDumps)
{
    for (const char* folder : {TLookAlikes::FolderFF, TLookAlikes::FolderFFFD}) {
        SCOPED_TRACE(folder);
        QTreeWidgetItem* item = Select(folder);
        ASSERT_NE(item, nullptr);
        Tree().expandItem(item);
        EXPECT_TRUE(TFileView::IsFolder(item));
        EXPECT_EQ(Listed(item), (std::vector<std::string>{"a.bin", "b.bin"}));
        for (int i = 0; i < item->childCount(); ++i) {
            const std::string dump = std::string(folder) + "/" + (i ? "b.bin" : "a.bin");
            Tree().setCurrentItem(item->child(i));
            EXPECT_FALSE(TFileView::IsFolder(item->child(i)));
            EXPECT_EQ(NativePath(DumpFileName), At(dump));
            Files().N19Click();
            EXPECT_EQ(Buffer1Bytes(), TLookAlikes::Bytes(dump));
        }
    }
    ExpectUntouched();
}

// After a refresh the selection is the same file, and Load takes it.
TEST_F(LookAlikeFileWindowTest, TheSelectionSurvivesARefreshByItsName)
{
    for (const std::string path : {std::string(TLookAlikes::FileFF), std::string(TLookAlikes::FileFFFD),
                                   std::string(TLookAlikes::FolderFF) + "/b.bin",
                                   std::string(TLookAlikes::FolderFFFD) + "/a.bin"}) {
        SCOPED_TRACE(path);
        ASSERT_NE(Select(path), nullptr);
        Files().RefreshTree();
        ASSERT_NE(Tree().currentItem(), nullptr);
        EXPECT_EQ(NativePath(Tree().CurrentFileName()), At(path));
        Files().N19Click();
        EXPECT_EQ(Buffer1Bytes(), TLookAlikes::Bytes(path));
        EXPECT_EQ(NativePath(DumpFileName), At(path));
    }
    ExpectUntouched();
}

// Create folder makes the new folder in the folder selected (or the folder
// of the file selected), and selects it.
TEST_F(LookAlikeFileWindowTest, CreateFolderGoesIntoTheFolderSelected)
{
    for (const std::string selected : {std::string(TLookAlikes::FolderFF), std::string(TLookAlikes::FolderFF) + "/a.bin",
                                       std::string(TLookAlikes::FolderFFFD)}) {
        SCOPED_TRACE(selected);
        const std::string folder = selected.substr(0, selected.find('/'));
        ASSERT_NE(Select(selected), nullptr);
        testsupport::AnswerNextModal<TfmCreateFolder>(&guard_, [](TfmCreateFolder& d) {
            d.Edit1->setText(QStringLiteral("new"));
            d.Button1->click();
        });
        Files().N24Click();
        auto expected = TLookAlikes::Made();
        expected[folder + "/new"] = "folder";
        EXPECT_EQ(FolderContents(Root()), expected);
        ASSERT_NE(Tree().currentItem(), nullptr);
        EXPECT_EQ(NativePath(Tree().NodeFileName(Tree().currentItem())), At(folder + "/new"));
        std::filesystem::remove(At(folder + "/new"));
    }
}

// Save editor in this folder: the dialog's answer within the selected
// folder is written there.
TEST_F(LookAlikeFileWindowTest, SaveHereWritesIntoTheFolderSelected)
{
    for (const std::string folder : {TLookAlikes::FolderFF, TLookAlikes::FolderFFFD}) {
        SCOPED_TRACE(folder);
        ASSERT_NE(Select(folder + "/a.bin"), nullptr);
        Files().N19Click();
        AnswerFileDialog([&](QFileDialog& d) {
            d.selectNameFilter(d.nameFilters()[1]);
            testsupport::TypeFileName(d, QStringLiteral("saved.bin"));
            QMetaObject::invokeMethod(&d, "accept");
        });
        testsupport::AnswerNextModal<TfmAddFileDescription>(&guard_, [](TfmAddFileDescription& d) { d.reject(); });
        Files().N17Click();
        auto expected = TLookAlikes::Made();
        expected[folder + "/saved.bin"] = "file:" + TLookAlikes::Bytes(folder + "/a.bin");
        EXPECT_EQ(FolderContents(Root()), expected);
        // The saved dump's folder is selected.
        ASSERT_NE(Tree().currentItem(), nullptr);
        EXPECT_EQ(NativePath(Tree().NodeFileName(Tree().currentItem())), At(folder));
        std::filesystem::remove(At(folder + "/saved.bin"));
    }
}

// Compare and XOR read the dump selected: against itself it matches
// throughout and XORs to zeros, where its look-alike would not.
TEST_F(LookAlikeFileWindowTest, CompareAndXorReadTheFileSelected)
{
    for (const std::string path :
         {std::string(TLookAlikes::FileFF), std::string(TLookAlikes::FileFFFD),
          std::string(TLookAlikes::FolderFF) + "/a.bin", std::string(TLookAlikes::FolderFFFD) + "/a.bin"}) {
        SCOPED_TRACE(path);
        ASSERT_NE(Select(path), nullptr);
        Files().N19Click();
        ASSERT_EQ(Buffer1Bytes(), TLookAlikes::Bytes(path));
        boxes_.clear();
        Files().N21Click();
        EXPECT_EQ(boxes_, std::vector<std::string>{"Mismatch: 0"});
        boxes_.clear();
        Files().XOR2Click();
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        EXPECT_EQ(Buffer1Bytes(), std::string(TLookAlikes::Bytes(path).size(), '\0'));
        form_->HexDump1->Buffer().Modified = false;
    }
    ExpectUntouched();
}

// A file dialog opened in a folder whose name shows alike with another's
// answers with that folder; an answer that shows alike with several files
// is refused with a word why, and the dialog asks again.
TEST_F(LookAlikeNamesTest, FileDialogAnswersNameTheFileShown)
{
    Start();
    for (const char* folder : {TLookAlikes::FolderFF, TLookAlikes::FolderFFFD}) {
        SCOPED_TRACE(folder);
        QFileDialog dialog(form_);
        SetDialogFolder(dialog, NativeNameToCp1251(At(folder)));
        Choose("new.bin", 2);
        std::string chosen;
        int index = 1;
        ASSERT_TRUE(RunSaveDialog(dialog, "HEX files (*.hex)|*.hex|BIN files (*.bin)|*.bin", 1, {}, chosen, index));
        EXPECT_EQ(NativePath(chosen), At(std::string(folder) + "/new.bin"));
    }
    // Typed whole: c\uFFFD.bin shows like both c files.
    QFileDialog dialog(form_);
    SetDialogFolder(dialog, NativeNameToCp1251(Root()));
    Choose(At(TLookAlikes::FileFFFD), 2);
    Cancel();
    std::string chosen;
    int index = 1;
    EXPECT_FALSE(RunSaveDialog(dialog, "HEX files (*.hex)|*.hex|BIN files (*.bin)|*.bin", 1, {}, chosen, index));
    EXPECT_EQ(dialogs_, 4);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("shows alike"), std::string::npos) << boxes_[0];
    ExpectUntouched();
}

// Every dialog that offers the buffer's file (its name shows a byte that is
// no UTF-8 as U+FFFD) answers, in that file's own folder, with that file;
// in another folder, with the file there that shows so. Mended: the
// offered bytes were taken in any folder, so a save wrote a new file
// beside the one chosen, unasked, and an open missed the file listed.
TEST_F(LookAlikeNamesTest, ADialogAnswerIsTheFileShownInTheFolderChosen)
{
    const std::string other = dir_.file("other");
    const std::string offered = At(TLookAlikes::FileFF);
    struct Road {
        const char* Name;
        bool Saves;   // the chosen file is saved over, after the replace question
        bool Offers;  // the dialog offers the buffer's file
        int Buffer;
    };
    const Road roads[] = {
        {"buffer 1 Open", false, true, 1},   {"buffer 2 Open", false, true, 2},
        {"buffer 1 Save", true, false, 1},   {"buffer 2 Save", true, true, 2},
        {"save before replace", true, true, 1},
    };
    for (const Road& road : roads) {
        for (const bool inOther : {true, false}) {
            SCOPED_TRACE(std::string(road.Name) + (inOther ? " in another folder" : " in the file's folder"));
            std::filesystem::remove_all(Root());
            TLookAlikes::Make(Root());
            std::filesystem::remove_all(other);
            std::filesystem::create_directories(other);
            WriteFileBytes(other + "/" + TLookAlikes::FileFFFD, "other's");
            if (road.Buffer == 2) {
                StartWithTwoBuffers();
                form_->Buffer2FileName = NativeNameToCp1251(offered);
            }
            else
                Start({offered});
            THexDump& view = road.Buffer == 2 ? *form_->HexDump2 : *form_->HexDump1;
            form_->TabControl1->setCurrentIndex(road.Buffer == 2 ? 1 : 0);
            SaveDirectory = NativeNameToCp1251(other);
            // Written over a file, the buffer's bytes show that it was.
            view.Buffer().Data[0] = 'X';
            view.Buffer().Modified = road.Saves;
            const std::string bytes(view.Buffer().Data.begin(), view.Buffer().Data.begin() + view.Buffer().GetSize());

            // The user picks the name shown as c\uFFFD.bin.
            const std::string picked = (inOther ? other : Root()) + "/" + TLookAlikes::FileFFFD;
            const std::string reached = !inOther && road.Offers ? offered : picked;
            const bool refused = !inOther && !road.Offers; // both c files show so
            if (std::string(road.Name) == "save before replace")
                answers_.push_back(IDYES);
            Choose(picked, 1);
            if (refused)
                Cancel();
            else if (road.Saves)
                answers_.push_back(IDYES);
            if (std::string(road.Name) == "save before replace")
                Cancel(); // the open that follows the save
            Trigger(road.Saves && std::string(road.Name) != "save before replace" ? "mnFileSave" : "mnFileRead");
            EXPECT_TRUE(answers_.empty());

            auto inRoot = TLookAlikes::Made();
            std::map<std::string, std::string> inOtherFolder{{TLookAlikes::FileFFFD, "file:other's"}};
            if (refused) {
                ASSERT_EQ(boxes_.size(), 1u);
                EXPECT_NE(boxes_[0].find("shows alike"), std::string::npos) << boxes_[0];
            }
            else if (road.Saves) {
                (reached == offered ? inRoot[TLookAlikes::FileFF] : inOtherFolder[TLookAlikes::FileFFFD]) =
                    "file:" + bytes;
                ASSERT_FALSE(boxes_.empty()) << "no replace question";
                EXPECT_NE(boxes_.back().find(ExtractFileName(reached) + " already exists"), std::string::npos)
                    << boxes_.back();
            }
            else {
                const std::string file = ReadFileBytes(reached);
                EXPECT_EQ(std::string(view.Buffer().Data.begin(), view.Buffer().Data.begin() + file.size()), file);
                EXPECT_EQ(NativePath(road.Buffer == 2 ? form_->Buffer2FileName : form_->WatchedFileName), reached);
            }
            EXPECT_EQ(FolderContents(Root()), inRoot);
            EXPECT_EQ(FolderContents(other), inOtherFolder);
            FinishProgram();
            form_ = nullptr;
            boxes_.clear();
            answers_.clear();
        }
    }
}

// A print to a text file or, with no printer, to a PDF file goes into the
// folder chosen in the dialog, whose name shows alike with another's.
// Mended: the print window read the name back from its text, so the PDF
// went into the look-alike folder and the text file was refused.
TEST_F(LookAlikeNamesTest, APrintGoesIntoTheFolderChosen)
{
    Start();
    for (const bool toFile : {true, false}) {
        for (const char* folder : {TLookAlikes::FolderFF, TLookAlikes::FolderFFFD}) {
            SCOPED_TRACE(std::string(toFile ? "text file in " : "PDF in ") + folder);
            PrintFolder = NativeNameToCp1251(At(folder)) + "/";
            testsupport::AnswerNextModal<TfmPrint>(&guard_, [&](TfmPrint& d) {
                d.ComboBox1->setCurrentIndex(toFile ? 1 : 0);
                d.Printer().setOutputFormat(QPrinter::PdfFormat);
                Choose("print.txt", 1);
                d.Button1->click();
                d.SpeedButton2->click();
            });
            Trigger("Print1");
            const std::string printed = std::string(folder) + (toFile ? "/print.txt" : "/print.pdf");
            auto contents = FolderContents(Root());
            ASSERT_EQ(contents.count(printed), 1u);
            if (toFile)
                EXPECT_NE(contents[printed].find(" \r\n"), std::string::npos) << contents[printed];
            else
                EXPECT_EQ(contents[printed].substr(0, 10), "file:%PDF-");
            contents.erase(printed);
            EXPECT_EQ(contents, TLookAlikes::Made());
            std::filesystem::remove(At(printed));
        }
    }
}

// Pictures whose names hold a byte that is no UTF-8 are shown.
TEST_F(LookAlikeNamesTest, APictureNamedWithAByteThatIsNoUtf8IsShown)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir_.file("p.bmp")), "BMP"));
    std::filesystem::rename(dir_.file("p.bmp"), At("p\xFF.bmp"));
    Start();
    fmExecute->PinsTest->LoadPicture(At("p\xFF.bmp"));
    EXPECT_EQ(fmExecute->PinsTest->Image1->pixmap().size(), QSize(6, 4));
}

// Save: the dialog starts in the save folder, whose name shows alike with
// another's; "already exists, replace?" is asked for, and Yes replaces, the
// file of that very folder.
TEST_F(LookAlikeNamesTest, SaveReplacesTheFileOfTheFolderItStartedIn)
{
    for (const char* folder : {TLookAlikes::FolderFF, TLookAlikes::FolderFFFD}) {
        SCOPED_TRACE(folder);
        Start({At(TLookAlikes::FileFF)});
        SaveDirectory = NativeNameToCp1251(At(folder));
        Choose("b.bin", 2);
        answers_.push_back(IDYES);
        Trigger("mnFileSave");
        EXPECT_TRUE(answers_.empty());
        auto expected = TLookAlikes::Made();
        expected[std::string(folder) + "/b.bin"] = "file:" + TLookAlikes::Bytes(TLookAlikes::FileFF);
        EXPECT_EQ(FolderContents(Root()), expected);
        FinishProgram();
        form_ = nullptr;
        std::filesystem::remove_all(Root());
        TLookAlikes::Make(Root());
    }
}

} // namespace
