// Every road by which the user points at a file, tried on names a window
// shows alike (a byte that is no UTF-8 beside a real U+FFFD): each reaches
// exactly the file pointed at, byte for byte, and changes no other file.
#include "LookAlikes.h"
#include "MainWindowTest.h"

#include <QDropEvent>
#include <QMimeData>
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

} // namespace
