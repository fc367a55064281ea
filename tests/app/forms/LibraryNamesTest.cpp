// The dumps library and the names of the user's files: each name the
// library lists is the file it shows, loads, notes and applies to, byte for
// byte, whatever other file's name differs from it only in case or shows
// alike, and wherever a link leads. Notes the code page cannot hold, and
// text files that are no notes, are replaced only when the user says so.
#include "FolderContents.h"
#include "MainWindowTest.h"
#include "Screenshot.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainFileView.h"
#include "app/forms/filevie.h"
#include "app/forms/uBinList.h"
#include "app/forms/uSaveFileDescription.h"
#include "app/uBinList.h"
#include "engine/Global.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

namespace fs = std::filesystem;

// Selects the node reached by these texts from the top level down, opening
// the folders on the way; nullptr when one is not there.
QTreeWidgetItem* SelectNode(TFileView& tree, const std::vector<QString>& texts)
{
    QTreeWidgetItem* node = nullptr;
    for (size_t level = 0; level < texts.size(); ++level) {
        QTreeWidgetItem* next = nullptr;
        const int count = node ? node->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = node ? node->child(i) : tree.topLevelItem(i);
            if (child->text(0) == texts[level])
                next = child;
        }
        if (!next)
            return nullptr;
        node = next;
        if (level + 1 < texts.size())
            tree.expandItem(node);
    }
    tree.setCurrentItem(node);
    return node;
}

// A dump of the library with the note and picture it shows.
struct TNameRow {
    const char* Name;
    // Makes the library in lib/Dumps, with anything outside it in lib/outside.
    std::function<void(const std::string& lib)> Make;
    std::vector<QString> Node; // the texts of its nodes, from the top level down
    const char* Note;          // the note shown (lines joined by "\n")
    const char* Dump;          // the bytes loaded
    int PictureWidth;          // of the picture shown, 0: none
    const char* Written;       // the file a note is written into, below lib/
};

class LibraryNamesTest : public MainTest {
protected:
    std::string Lib(const std::string& name = "") const { return dir_.file("lib/" + name); }
    static void Picture(const std::string& path, int width)
    {
        QImage picture(width, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
        WriteFileBytes(path, bytes.toStdString());
    }
    void Remake(const TNameRow& row)
    {
        fs::remove_all(Lib());
        fs::create_directories(Lib("Dumps"));
        fs::create_directories(Lib("outside"));
        row.Make(Lib());
        LibraryFolder = Lib("Dumps") + "\\";
    }
    TFileWindow& Files() const { return *form_->Docks->FileWindow; }

    std::vector<TNameRow> Rows() const
    {
        const auto write = [](const std::string& path, const std::string& bytes) {
            fs::create_directories(fs::path(path).parent_path());
            WriteFileBytes(path, bytes);
        };
        return {
            {"case twins",
             [=](const std::string& lib) {
                 write(lib + "Dumps/X.BIN", "BIG");
                 write(lib + "Dumps/X.TXT", "CHIP=X1\r\nbig one\r\n");
                 Picture(lib + "Dumps/X.BMP", 40);
                 write(lib + "Dumps/x.bin", "small");
             },
             {"x.bin"}, "", "small", 0, "Dumps/x.txt"},
            {"folders twins by case",
             [=](const std::string& lib) {
                 write(lib + "Dumps/TV/a.bin", "UPPER");
                 write(lib + "Dumps/TV/a.txt", "CHIP=X1\r\nupper\r\n");
                 Picture(lib + "Dumps/TV/a.bmp", 12);
                 write(lib + "Dumps/tv/a.bin", "lower");
             },
             {"tv", "a.bin"}, "", "lower", 0, "Dumps/tv/a.txt"},
            {"a byte that is no UTF-8",
             [=](const std::string& lib) {
                 write(lib + "Dumps/c\xFF.bin", "FF");
                 write(lib + "Dumps/c\xFF.txt", "CHIP=X1\r\nff\r\n");
                 Picture(lib + "Dumps/c\xFF.bmp", 24);
                 write(lib + "Dumps/c?.bin", "QQ");
                 write(lib + "Dumps/c?.txt", "CHIP=25F10\r\nquestion\r\n");
                 Picture(lib + "Dumps/c?.bmp", 36);
             },
             {QString::fromUtf8("c\xEF\xBF\xBD.bin")}, "CHIP=X1\nff", "FF", 24, "Dumps/c\xFF.txt"},
            {"a link to a file outside",
             [=](const std::string& lib) {
                 write(lib + "outside/real.bin", "REAL");
                 write(lib + "outside/real.txt", "CHIP=X1\r\nreal\r\n");
                 fs::create_symlink("../outside/real.bin", lib + "Dumps/l.bin");
                 fs::create_symlink("../outside/real.txt", lib + "Dumps/l.txt");
             },
             {"l.bin"}, "CHIP=X1\nreal", "REAL", 0, "outside/real.txt"},
            // A linked folder is not listed at all (filevieTest).
        };
    }
};

// Choosing in the library window and in the file window shows the note and
// picture of exactly that name and loads exactly that dump; Apply and Save
// write its note and nothing else.
TEST_F(LibraryNamesTest, EachNameIsTheFileTheLibraryShowsLoadsAndNotes)
{
    Start();
    const std::string note = "CHIP=25F10\r\nnew\r\n";
    for (const TNameRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        Remake(row);
        auto before = testsupport::FolderContents(Lib());
        auto after = before;
        // Through a link the note is written into the file it leads to; the
        // link stays.
        after[row.Written] = "file:" + note;
        {
            TfmBinList library;
            ASSERT_NE(SelectNode(*library.TreeView1, row.Node), nullptr);
            EXPECT_EQ(library.Memo1->toPlainText().toStdString(), row.Note);
            EXPECT_EQ(!library.Image1->isHidden(), row.PictureWidth != 0);
            if (row.PictureWidth) {
                EXPECT_EQ(library.Image1->pixmap().width(), row.PictureWidth);
            }
            ASSERT_TRUE(library.btLoad->isEnabled());
            SaveScreenshot(library, "LibraryNamesTest_" + QString(row.Name).replace(' ', '_').toStdString());
            library.btLoad->click();
            form_->LoadDumpFromLibrary(NativePath(library.Choice.DumpFile), library.ChipName, true);
            EXPECT_EQ(Buffer1Bytes(), row.Dump);
            EXPECT_EQ(testsupport::FolderContents(Lib()), before);

            library.Memo1->setPlainText(QStringLiteral("CHIP=25F10\nnew"));
            library.SpeedButton3->click();
            EXPECT_EQ(testsupport::FolderContents(Lib()), after);
        }

        Remake(row);
        Files().FileView1->SetRootDir(LibraryRoot());
        ASSERT_NE(SelectNode(*Files().FileView1, row.Node), nullptr);
        EXPECT_EQ(Files().Memo1->toPlainText().toStdString(), row.Note);
        form_->HexDump1->Buffer().Modified = false;
        Files().N19Click();
        EXPECT_EQ(Buffer1Bytes(), row.Dump);
        Files().Memo1->setPlainText(QStringLiteral("CHIP=25F10\nnew"));
        Files().Button1Click();
        EXPECT_EQ(testsupport::FolderContents(Lib()), after);
    }
}

// One rule for Add file to library, Apply and the file window's Save: a
// text file of the note's name that is no note is the user's, replaced only
// when the user says so, and characters code page 1251 cannot hold are named
// before the note is written, to be changed or stored as "?".
TEST_F(LibraryNamesTest, TheUsersTextAndCharactersLostAreReplacedOnlyWhenAsked)
{
    const std::string readme = "my own readme, not a note\r\n";
    const std::string utf8Note = "CHIP=24C02\nЗаметка ü";
    const struct {
        const char* name;
        const char* existing; // the text file there before; nullptr: none
        std::string typed;    // UTF-8
        std::deque<int> answers;
        const char* question; // the start of the question asked; nullptr: none
        std::string after;    // the text file afterwards, "" when none
    } cases[] = {
        {"readme kept", readme.c_str(), "CHIP=24C02\nmine", {IDNO}, "\"", readme},
        {"readme replaced", readme.c_str(), "CHIP=24C02\nmine", {IDYES}, "\"", "CHIP=24C02\r\nmine\r\n"},
        {"characters kept to change", nullptr, utf8Note, {IDNO}, "The note holds characters", ""},
        {"characters stored anyway", nullptr, utf8Note, {IDYES}, "The note holds characters",
         Utf8ToCp1251("CHIP=24C02\r\nЗаметка ?\r\n")},
        {"a note replaced unasked", "CHIP=24C02\r\nold\r\n", "CHIP=24C02\nnew", {}, nullptr, "CHIP=24C02\r\nnew\r\n"},
    };
    Start();
    for (const int window : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (window ? " (file window)" : " (library)"));
            fs::remove_all(dir_.file("Dumps"));
            fs::create_directories(dir_.file("Dumps"));
            LibraryFolder.clear();
            WriteFileBytes(dir_.file("Dumps/r.bin"), "R");
            if (c.existing)
                WriteFileBytes(dir_.file("Dumps/r.txt"), c.existing);
            boxes_.clear();
            answers_ = c.answers;
            if (window) {
                Files().FileView1->SetRootDir(LibraryRoot());
                ASSERT_NE(SelectNode(*Files().FileView1, {"r.bin"}), nullptr);
                Files().Memo1->setPlainText(QString::fromStdString(c.typed));
                Files().Button1Click();
            } else {
                TfmBinList library;
                ASSERT_NE(SelectNode(*library.TreeView1, {"r.bin"}), nullptr);
                library.Memo1->setPlainText(QString::fromStdString(c.typed));
                library.SpeedButton3->click();
            }
            EXPECT_TRUE(answers_.empty());
            ASSERT_EQ(boxes_.size(), c.question ? 1u : 0u);
            if (c.question) {
                EXPECT_EQ(boxes_[0].rfind(c.question, 0), 0u) << boxes_[0];
                if (c.existing == nullptr) {
                    EXPECT_NE(boxes_[0].find("ü"), std::string::npos) << boxes_[0];
                }
            }
            EXPECT_EQ(fs::exists(dir_.file("Dumps/r.txt")) ? ReadFileBytes(dir_.file("Dumps/r.txt")) : "", c.after);
        }
}

// Add file to library names the characters before the note is written; No
// gives the note dialog back to change them.
TEST_F(LibraryNamesTest, AddingANoteNamesTheCharactersItCannotHoldAndLetsThemBeChanged)
{
    Start();
    form_->HexDump1->Buffer().SetSize(2);
    fs::create_directories(dir_.file("Dumps"));
    Choose(dir_.file("Dumps/added"), 2);
    int shown = 0;
    for (const char* note : {"CHIP=24C02\nЗаметка ü", "CHIP=24C02\nЗаметка u"})
        testsupport::AnswerNextModal<TfmAddFileDescription>(&guard_, [&shown, note](TfmAddFileDescription& d) {
            ++shown;
            d.Memo1->setPlainText(QString::fromUtf8(note));
            d.Button2->click();
        });
    answers_ = {IDNO};
    form_->Command("Addfiletodumplibrary1")->trigger();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("ü"), std::string::npos) << boxes_[0];
    EXPECT_EQ(ReadFileBytes(dir_.file("Dumps/added.txt")), Utf8ToCp1251("CHIP=24C02\r\nЗаметка u\r\n"));
}

} // namespace
