// The dump views' file dialogs: answered, once they show, by the user's part.
#include "Screenshot.h"
#include "buffer/forms/FileServDialogs.h"

#include "BufferStateGuard.h"
#include "TestSupport.h"
#include "ModalAnswer.h"
#include "OpenWatch.h"
#include "buffer/FileServ.h"
#include "buffer/forms/HDump.h"
#include "engine/Global.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Cp1251.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// What the dialogs answered in one test; the fixture drops what is left.
QObject* TestAnswers = nullptr;

// The next modal file dialog gets `act`; one still open after the ceiling
// is rejected and fails the test instead of hanging it.
void AnswerDialog(std::function<void(QFileDialog&)> act)
{
    testsupport::AnswerNextModal<QFileDialog>(TestAnswers, std::move(act));
}

void Choose(const std::string& path, int filter)
{
    AnswerDialog([path, filter](QFileDialog& d) {
        d.selectNameFilter(d.nameFilters()[filter - 1]);
        testsupport::TypeFileName(d, QString::fromStdString(path));
        QMetaObject::invokeMethod(&d, "accept");
    });
}

// The filters as the dialog shows them, and the one chosen.
QStringList ShownFilters(QFileDialog& d)
{
    QStringList shown;
    if (auto* combo = d.findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
    return shown;
}

QString ShownFilter(QFileDialog& d)
{
    auto* combo = d.findChild<QComboBox*>("fileTypeCombo");
    return combo ? combo->currentText() : QString();
}

// The dialogs start in the save folder and remember their choices in the
// settings.
class FileServDialogs : public ::testing::Test {
protected:
    void SetUp() override { TestAnswers = &answers; }
    void TearDown() override { TestAnswers = nullptr; }
    testsupport::TBufferStateGuard state;
    QObject answers;
};

TEST_F(FileServDialogs, FiltersFromTheirTexts)
{
    EXPECT_EQ(DialogFilters(SaveRangeFilter), (QStringList{"Binary files (*.bin)", "Text dump (*.txt)"}));
    EXPECT_EQ(DialogFilters(OpenBufferFilter).size(), 5);
}

TEST_F(FileServDialogs, EachDialogStartsInTheSaveFolderWithItsFilter)
{
    TempDir dir;
    SaveDirectory = dir.path();
    THexDump view;
    view.SetSize(16);
    struct Seen {
        QStringList filters;
        QString selected;
        QString folder;
        bool defaultBin = false;
    };
    auto look = [](Seen& seen) {
        AnswerDialog([&seen](QFileDialog& d) {
            seen = {ShownFilters(d), ShownFilter(d), d.directory().absolutePath(),
                    d.defaultSuffix() == "bin"};
            d.reject();
        });
    };
    const QStringList binHexAny = {"Binary files (*.bin)", "Intel HEX files (*.hex)", "Any files (*.*)"};
    std::string name;

    Seen open;
    OpenFileExtension = 4;
    look(open);
    // A preset name in another folder (a new buffer's "noname.bin" lies in
    // the program folder) does not take the dialog away from the save folder.
    name = "/usr/noname.bin";
    OpenBufferDialog(view, name);
    EXPECT_EQ(open.filters, (QStringList{"Binary files (*.bin)", "Intel HEX files (*.hex)",
                                         "Motorola S-records (*.s19)", "EEF files (*.eef)", "Any files (*.*)"}));
    EXPECT_EQ(open.selected, "EEF files (*.eef)");
    EXPECT_EQ(open.folder.toStdString(), dir.path());

    Seen save;
    SaveFileExtension = 3;
    look(save);
    SaveBufferDialog(view, name);
    EXPECT_EQ(save.filters, (QStringList{"Binary files (*.bin)", "Intel HEX files (*.hex)",
                                         "Motorola S19 files (*.s19)", "EEF files (*.eef)"}));
    EXPECT_EQ(save.selected, "Motorola S19 files (*.s19)");
    // The filter's extension is added by the program before it asks about
    // overwriting, not by the dialog.
    EXPECT_FALSE(save.defaultBin);

    Seen select;
    look(select);
    SelectDumpFileName(name);
    EXPECT_EQ(select.filters, binHexAny);
    EXPECT_EQ(select.folder.toStdString(), dir.path());

    Seen range;
    look(range);
    SaveArrayRange(view.Buffer(), 0, false, 15);
    EXPECT_EQ(range.filters, (QStringList{"Binary files (*.bin)", "Text dump (*.txt)"}));
    EXPECT_FALSE(range.defaultBin);
}

// Each dialog lists the folder it starts in, and a folder whose name the
// user types into its name field (the field completes from a list of that
// folder), without opening the files in it: the class library would read
// each file's first bytes to tell its type, and a read of a file such as
// /proc/kmsg never ends. The dialog is looked at once its list holds every
// file (their types are taken as they are added), whatever its filter.
TEST_F(FileServDialogs, EachDialogListsAFolderWithoutOpeningTheFilesInIt)
{
    TempDir dir;
    const std::vector<std::string> files = {"data", "dump.bin", "dump.hex", "notes.txt", "readme"};
    std::filesystem::create_directories(dir.file("typed"));
    for (const std::string& file : files) {
        WriteFileBytes(dir.file(file), "\x7F" "ELF, or a text of some lines\n");
        WriteFileBytes(dir.file("typed/" + file), "\x7F" "ELF, or a text of some lines\n");
    }
    SaveDirectory = dir.path();
    THexDump view;
    view.SetSize(16);
    std::string name;
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"open", [&] { OpenBufferDialog(view, name); }},
        {"save", [&] { SaveBufferDialog(view, name); }},
        {"select a dump", [&] { SelectDumpFileName(name); }},
        {"save a range", [&] { SaveArrayRange(view.Buffer(), 0, false, 15); }},
    };
    for (const bool typed : {false, true}) {
        const std::string listedFolder = typed ? dir.file("typed") : dir.path();
        const QString folder = QString::fromStdString(listedFolder);
        // The start folder also lists the folder that is typed.
        const int rows = int(files.size()) + (typed ? 0 : 1);
        for (const auto& [kind, run] : dialogs) {
            const std::string what = std::string(kind) + (typed ? ", a folder typed" : ", its folder");
            testsupport::TOpenWatch watch(listedFolder);
            bool listed = false;
            AnswerDialog([&](QFileDialog& d) {
                d.setNameFilters({"All (*)"});
                if (typed) {
                    auto* field = d.findChild<QLineEdit*>("fileNameEdit");
                    ASSERT_NE(field, nullptr);
                    field->setFocus();
                    QTest::keyClicks(field, "typed/");
                }
                auto* model = d.findChild<QFileSystemModel*>();
                listed = model && QTest::qWaitFor(
                                      [&] { return model->rowCount(model->index(folder)) == rows; }, testsupport::ModalCeilingMs / 2);
                d.reject();
            });
            run();
            EXPECT_TRUE(listed) << what;
            EXPECT_EQ(watch.Opened(), std::vector<std::string>{}) << what;
        }
    }
}

// "Any files (*.*)" lists every file of the folder, a name without a dot
// and a FIFO too, in each dialog that offers it; a filter of an extension
// lists that extension's files alone.
TEST_F(FileServDialogs, AnyFilesListsEveryFile)
{
    TempDir dir;
    WriteFileBytes(dir.file("dump.bin"), "abc");
    WriteFileBytes(dir.file("noext"), "abc");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    SaveDirectory = dir.path();
    THexDump view;
    std::string name;
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"open", [&] { OpenBufferDialog(view, name); }},
        {"select a dump", [&] { SelectDumpFileName(name); }},
    };
    const QString folder = QString::fromStdString(dir.path());
    for (const auto& [kind, run] : dialogs) {
        SCOPED_TRACE(kind);
        QStringList binaries, any;
        AnswerDialog([&](QFileDialog& d) {
            auto* model = d.findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            const auto listed = [&](int rows) {
                (void)QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) == rows; },
                                testsupport::ModalCeilingMs / 4);
                QStringList names;
                for (int row = 0; row < model->rowCount(model->index(folder)); ++row)
                    names << model->index(row, 0, model->index(folder)).data().toString();
                names.sort();
                return names;
            };
            d.selectNameFilter(d.nameFilters().first());
            binaries = listed(1);
            d.selectNameFilter(d.nameFilters().last());
            EXPECT_EQ(ShownFilter(d), "Any files (*.*)");
            any = listed(3);
            SaveScreenshot(d, std::string("any_files_") + (kind[0] == 'o' ? "open" : "select"));
            d.reject();
        });
        run();
        EXPECT_EQ(binaries, QStringList{"dump.bin"});
        EXPECT_EQ(any, (QStringList{"dump.bin", "noext", "pipe"}));
    }
}

// A FIFO or a device chosen in Browse (of Compare with file, Copy area
// from file) is told for what it is, and no name is taken.
TEST_F(FileServDialogs, SelectDumpFileNameTellsAFileThatIsNoRegularFile)
{
    TempDir dir;
    SaveDirectory = dir.path();
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::vector<std::string> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        shown.push_back(text);
        return int{IDOK};
    });
    for (const std::string& path : {dir.file("pipe"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        shown.clear();
        std::string name = "old";
        Choose(path, 3);
        SelectDumpFileName(name);
        EXPECT_EQ(name, "");
        EXPECT_EQ(shown, std::vector<std::string>{"The file \"" + path + "\" is not a regular file, and was not read."});
    }
    SetMessageBoxHandler(previous);
}

// A save that failed, in a folder no file can be made in, leaves the save
// folder as it was: the next dialog starts where the last save went.
TEST_F(FileServDialogs, AFailedSaveLeavesTheSaveFolder)
{
    TempDir dir;
    WriteFileBytes(dir.file("file"), "a file, no folder");
    SaveDirectory = dir.path();
    THexDump view;
    view.SetSize(16);
    std::vector<std::string> messages;
    auto old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        messages.push_back(text);
        return int(IDOK);
    });
    std::string name;
    Choose(dir.file("file/x.bin"), 1);
    EXPECT_FALSE(SaveBufferDialog(view, name));
    EXPECT_FALSE(messages.empty()) << "the failure is told";
    EXPECT_EQ(SaveDirectory, dir.path());
    QString next;
    AnswerDialog([&](QFileDialog& d) {
        next = d.directory().absolutePath();
        d.reject();
    });
    SaveBufferDialog(view, name);
    EXPECT_EQ(next.toStdString(), dir.path());
    SetMessageBoxHandler(old);
}

TEST_F(FileServDialogs, OpenCancelledIsNoSuccess)
{
    THexDump view;
    view.SetSize(16);
    std::string fileName = "keep.bin";
    bool cancelled = false;
    AnswerDialog([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(OpenBufferDialog(view, fileName, &cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(fileName, "keep.bin");
}

TEST_F(FileServDialogs, OpenLoadsAndSaveWritesTheChosenFormat)
{
    TempDir dir;
    SaveDirectory = dir.path();
    WriteFileBytes(dir.file("in.hex"), ":0300000041424337\n:00000001FF\n");
    THexDump view;
    view.resize(600, 300);
    view.Buffer().EditorMode = true;
    view.SetSize(100);
    std::string fileName;
    bool cancelled = true;
    Choose(dir.file("in.hex"), 2);
    ASSERT_TRUE(OpenBufferDialog(view, fileName, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(fileName, dir.file("in.hex"));
    EXPECT_EQ(view.GetSize(), 3);
    EXPECT_EQ(OpenFileExtension, 2);
    EXPECT_EQ(view.Edit().TopIndex, 0);
    SaveScreenshot(view, "opened_view");

    Choose(dir.file("out"), 3);
    ASSERT_TRUE(SaveBufferDialog(view, fileName));
    EXPECT_EQ(fileName, dir.file("out.s19"));
    EXPECT_EQ(testsupport::ReadFileBytes(fileName), "S106000041424333\r\n");
    EXPECT_EQ(SaveFileExtension, 3);

    AnswerDialog([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(SaveBufferDialog(view, fileName));
}

TEST_F(FileServDialogs, TheOverwriteQuestionIsAskedForTheNameThatIsWritten)
{
    TempDir dir;
    SaveDirectory = dir.path();
    WriteFileBytes(dir.file("fw_v1.bin"), "unrelated");
    WriteFileBytes(dir.file("x.bin"), "old x");
    THexDump view;
    view.Buffer().EditorMode = true;
    view.SetSize(4);
    std::vector<std::string> asked;
    int answer = IDNO;
    auto old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        asked.push_back(text);
        // No goes back to the dialog: the user then cancels it.
        if (answer == IDNO)
            AnswerDialog([](QFileDialog& d) { d.reject(); });
        return answer;
    });

    std::string fileName;
    Choose(dir.file("fw_v1.2"), 1);
    ASSERT_TRUE(SaveBufferDialog(view, fileName));
    EXPECT_EQ(fileName, dir.file("fw_v1.2.bin"));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("fw_v1.bin")), "unrelated");

    // A typed ".bin" under the remembered EEF filter stays a binary file,
    // and the question names it.
    SaveFileExtension = 4;
    Choose(dir.file("x.bin"), 4);
    EXPECT_FALSE(SaveBufferDialog(view, fileName));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("x.bin already exists.", 0), 0u) << asked[0];
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("x.bin")), "old x");
    answer = IDYES;
    Choose(dir.file("x.bin"), 4);
    ASSERT_TRUE(SaveBufferDialog(view, fileName));
    EXPECT_EQ(fileName, dir.file("x.bin"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("x.bin")).size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.eef")));

    // The default name of date, time and chip survives whole.
    std::string dated = "10-12-2026  15.46.07 24C02";
    SaveFileExtension = 1;
    AnswerDialog([](QFileDialog& d) { QMetaObject::invokeMethod(&d, "accept"); });
    ASSERT_TRUE(SaveBufferDialog(view, dated));
    EXPECT_EQ(dated, dir.file("10-12-2026  15.46.07 24C02.bin"));
    EXPECT_TRUE(std::filesystem::exists(dated));
    SetMessageBoxHandler(old);
}

// What a save asks before it replaces a file: a name that differs only by
// case is a file of its own, and a marker file is a dump's only when the
// dump is there too.
TEST_F(FileServDialogs, ASaveAsksOnlyAboutFilesItReplaces)
{
    const struct {
        const char* Name;
        std::vector<const char*> Existing; // each holding "old"
        const char* Typed;
        int Filter;
        int Answer;
        std::vector<std::string> Asked; // the start of each question
        bool Saved;
        std::vector<const char*> Kept; // still "old" afterwards
        std::vector<const char*> Written;
        bool Markers = true; // the buffer saves its markers
    } cases[] = {
        // Yes to any question: the save dialog then never opens again.
        {"a name that differs by case", {"x.hex", "x.hex.mrk"}, "X", 2, IDYES, {}, true, {"x.hex", "x.hex.mrk"},
         {"X.hex", "X.hex.mrk"}},
        {"a marker beside no dump, kept", {"m.bin.mrk"}, "m", 1, IDNO, {"m.bin.mrk already exists."}, false,
         {"m.bin.mrk"}, {}},
        {"a marker beside no dump, replaced", {"m.bin.mrk"}, "m", 1, IDYES, {"m.bin.mrk already exists."}, true,
         {}, {"m.bin", "m.bin.mrk"}},
        {"a dump and its marker", {"d.bin", "d.bin.mrk"}, "d.bin", 1, IDYES, {"d.bin already exists."}, true, {},
         {"d.bin", "d.bin.mrk"}},
        // Saved without markers, the dump would take those of that file,
        // which the save replaces with the buffer's markers.
        {"a marker beside no dump, kept from a dump without markers", {"m.bin.mrk"}, "m", 1, IDNO,
         {"m.bin.mrk already exists."}, false, {"m.bin.mrk"}, {}, false},
        {"a marker beside no dump, replaced by a dump without markers", {"m.bin.mrk"}, "m", 1, IDYES,
         {"m.bin.mrk already exists."}, true, {}, {"m.bin", "m.bin.mrk"}, false},
        {"a dump and its marker, saved without markers", {"d.bin", "d.bin.mrk"}, "d.bin", 1, IDYES,
         {"d.bin already exists."}, true, {}, {"d.bin", "d.bin.mrk"}, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        SaveDirectory = dir.path();
        for (const char* name : c.Existing)
            WriteFileBytes(dir.file(name), "old");
        THexDump view;
        view.Buffer().EditorMode = true;
        view.Buffer().UseMarkersFile = c.Markers;
        view.SetSize(4);
        std::vector<std::string> asked;
        auto old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
            asked.push_back(text);
            return c.Answer;
        });
        std::string fileName;
        Choose(dir.file(c.Typed), c.Filter);
        EXPECT_EQ(SaveBufferDialog(view, fileName), c.Saved) << c.Name;
        EXPECT_EQ(fileName.empty(), !c.Saved) << c.Name;
        SetMessageBoxHandler(old);
        ASSERT_EQ(asked.size(), c.Asked.size()) << c.Name;
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ(asked[i].rfind(c.Asked[i], 0), 0u) << c.Name << ": " << asked[i];
        for (const char* name : c.Kept)
            EXPECT_EQ(testsupport::ReadFileBytes(dir.file(name)), "old") << c.Name << ": " << name;
        for (const char* name : c.Written) {
            ASSERT_TRUE(std::filesystem::exists(dir.file(name))) << c.Name << ": " << name;
            EXPECT_NE(testsupport::ReadFileBytes(dir.file(name)), "old") << c.Name << ": " << name;
        }
        // A marker file of the dump saved holds the buffer's markers.
        if (c.Saved && std::filesystem::exists(fileName + ".mrk")) {
            EXPECT_EQ(testsupport::ReadFileBytes(fileName + ".mrk"), std::string(4, '\0')) << c.Name;
        }
    }
}

TEST_F(FileServDialogs, SelectDumpFileNameAndSaveRange)
{
    TempDir dir;
    SaveDirectory = dir.path();
    WriteFileBytes(dir.file("src.bin"), "abc");
    std::string name = "old";
    Choose(dir.file("src.bin"), 1);
    SelectDumpFileName(name);
    EXPECT_EQ(name, dir.file("src.bin"));
    AnswerDialog([](QFileDialog& d) {
        SaveScreenshot(d, "select_dialog");
        d.reject();
    });
    SelectDumpFileName(name);
    EXPECT_EQ(name, "");

    TDumpBuffer b;
    b.SetSize(32);
    Choose(dir.file("range"), 2);
    ASSERT_TRUE(SaveArrayRange(b, 0, false, 31));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("range.txt")), MakeTextDump(b, 0, 31, false));
}

} // namespace

// The name the dialog gives is the file written, exactly: a typed backslash
// is a character of the name (no question about "a/B.BIN"), and an offered
// name with a byte that is no UTF-8, which the dialog shows as U+FFFD, is
// that file even beside one whose name is U+FFFD itself.
TEST_F(FileServDialogs, TheChosenNameIsTheFileWritten)
{
    TempDir dir;
    SaveDirectory = dir.path();
    std::filesystem::create_directories(dir.file("a"));
    WriteFileBytes(dir.file("a/B.BIN"), "twin");
    WriteFileBytes(dir.file("c\xFF.bin"), "old raw");
    WriteFileBytes(dir.file("c\xEF\xBF\xBD.bin"), "old literal");
    THexDump view;
    view.Buffer().EditorMode = true;
    view.SetSize(4);
    std::vector<std::string> asked;
    auto old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        asked.push_back(text);
        return IDYES;
    });

    std::string fileName;
    Choose(dir.file("a\\b.bin"), 1);
    ASSERT_TRUE(SaveBufferDialog(view, fileName));
    EXPECT_TRUE(asked.empty()) << asked.front();
    EXPECT_EQ(NativePath(fileName), dir.file("a\\b.bin"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("a\\b.bin")).size(), 4u);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("a/B.BIN")), "twin");

    fileName = NativeNameToCp1251(dir.file("c\xFF.bin"));
    AnswerDialog([](QFileDialog& d) { QMetaObject::invokeMethod(&d, "accept"); });
    ASSERT_TRUE(SaveBufferDialog(view, fileName));
    EXPECT_EQ(fileName, NativeNameToCp1251(dir.file("c\xFF.bin")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Cp1251ToQString(asked[0]).left(6), QString::fromUtf8("c\xEF\xBF\xBD.bin"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("c\xFF.bin")).size(), 4u);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("c\xEF\xBF\xBD.bin")), "old literal");
    SetMessageBoxHandler(old);
}

// An offered name holding U+FEFF (a zero-width no-break space) beside a
// byte that is no UTF-8 shows whole, and that name as the dialog lists it
// is the offered file, even beside a file whose name shows alike. Mended:
// the U+FEFF was lost on screen, so the name as listed matched neither as
// the offered file nor alone, and the save was refused.
TEST_F(FileServDialogs, AnOfferedNameWithAZeroWidthNoBreakSpaceIsTheFileWritten)
{
    TempDir dir;
    SaveDirectory = dir.path();
    const std::string offered = dir.file("c\xFF\xEF\xBB\xBF.bin");
    const std::string alike = dir.file("c\xEF\xBF\xBD\xEF\xBB\xBF.bin");
    WriteFileBytes(offered, "old raw");
    WriteFileBytes(alike, "old literal");
    const QString listed = QStringLiteral("c") + QChar(QChar::ReplacementCharacter) + QChar(0xFEFF) + ".bin";
    THexDump view;
    view.Buffer().EditorMode = true;
    view.SetSize(4);
    std::vector<std::string> told;
    auto old = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        told.push_back(text);
        return IDYES;
    });
    QString shown;
    AnswerDialog([&](QFileDialog& d) {
        if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit"))
            shown = edit->text();
        testsupport::TypeFileName(d, listed);
        QMetaObject::invokeMethod(&d, "accept");
    });
    AnswerDialog([](QFileDialog& d) { d.reject(); }); // the dialog asked again after a refusal
    std::string fileName = NativeNameToCp1251(offered);
    const bool saved = SaveBufferDialog(view, fileName);
    SetMessageBoxHandler(old);
    EXPECT_TRUE(saved);
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(fileName, NativeNameToCp1251(offered));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("already exists"), std::string::npos) << told[0];
    EXPECT_EQ(testsupport::ReadFileBytes(offered).size(), 4u);
    EXPECT_EQ(testsupport::ReadFileBytes(alike), "old literal");
}
