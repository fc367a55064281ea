// The picture viewer (which file it shows, where, Ctrl+click replacing and
// saving a calculator's picture), the sort-mode dialog and the progress
// window of the index rebuild.
#include "ModalAnswer.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "calc/forms/Msg.h"
#include "calc/forms/ShowImage.h"
#include "calc/forms/SortMode.h"
#include "calc/uCreateCalcIndex.h"
#include "engine/Global.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A picture of the given size in one colour, so a test can tell which file shows.
void WritePicture(const std::string& path, int width, int height, Qt::GlobalColor colour, const char* format)
{
    // The picture is one colour with a one-pixel black frame and a word in the centre, so the spot
    // Shown samples, row 3 and half-way across, stays in the fill colour on the 40x30 pictures the
    // tests use.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(0, 0, width - 1, height - 1);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Checksum"));
    p.end();
    // Inside a void helper, ASSERT_TRUE records the failure and returns from the helper only; the
    // calling test carries on to its own checks.
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

// Reads the shown pixmap at row 3, half the label's width across, which is the spot WritePicture
// leaves in the fill colour.
QRgb Shown(const TfmShowImage& viewer)
{
    return viewer.Image1->pixmap().toImage().pixel(viewer.Image1->width() / 2, 3);
}

// JPEG keeps colours only roughly.
bool Near(QRgb a, QRgb b)
{
    // Each channel must be within 23 of the other's: pure blue (0,0,255) read back from a JPEG as
    // (4,2,247) still counts as near.
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
}

// Members are initialised before SetUp runs, so the saved folder and LastCalc are the ones in
// force before the test points the program folder at its temporary directory; TearDown closes the
// viewer and puts both back.
class ShowImageTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    std::string savedFolder_ = ProgramFolder();
    std::string savedLastCalc_ = LastCalc;
    // Declared after dir_, so the viewer is destroyed before the temporary directory goes.
    TfmShowImage viewer_;

    void SetUp() override { SetProgramFolder(dir_.path()); }
    void TearDown() override
    {
        viewer_.close();
        LastCalc = savedLastCalc_;
        SetProgramFolder(savedFolder_);
    }
    void Show(const std::string& path, bool editMode)
    {
        viewer_.EditMode = editMode;
        viewer_.PicturePath = path;
        viewer_.Title = "Tools Crc";
        viewer_.ShowPicture();
    }
    // Plays Ctrl and a left click on the picture; the file dialog picks `file`.
    void CtrlClick(const std::string& file, bool expectDialog)
    {
        // Stays false when no file dialog opens, which is what view mode expects.
        bool dialogSeen = false;
        QObject guard;
        testsupport::AnswerNextModal<QFileDialog>(&guard, [&](QFileDialog& d) {
            dialogSeen = true;
            testsupport::TypeFileName(d, QString::fromStdString(file));
            QMetaObject::invokeMethod(&d, "accept");
        });
        // The click lands at (5,5) of the viewport with Ctrl held; only in edit mode does it open
        // the dialog answered above.
        QTest::mouseClick(viewer_.ScrollBox1->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        EXPECT_EQ(dialogSeen, expectDialog);
    }
};

TEST_F(ShowImageTest, FileIsThePathAsGivenElseBitmapElseJpeg)
{
    const std::string base = dir_.file("pic");
    struct Case {
        std::vector<std::pair<const char*, Qt::GlobalColor>> files;
        bool shown;
        Qt::GlobalColor colour;
    } cases[] = {
        {{}, false, Qt::white},
        {{{".jpg", Qt::blue}}, true, Qt::blue},
        {{{".jpg", Qt::blue}, {".bmp", Qt::red}}, true, Qt::red},
        {{{"", Qt::green}, {".bmp", Qt::red}}, true, Qt::green},
    };
    // All three candidates are removed first, so a file left by an earlier case cannot be the one
    // shown.
    for (const Case& c : cases) {
        for (const char* ext : {"", ".bmp", ".jpg"})
            fs::remove(base + ext);
        // A file with no extension is written as a bitmap; the cases show that the path as given
        // beats .bmp, .bmp beats .jpg, and with no file the picture stays hidden.
        for (const auto& [ext, colour] : c.files)
            WritePicture(base + ext, 40, 30, colour, std::string(ext) == ".jpg" ? "JPG" : "BMP");
        Show(base, false);
        ASSERT_EQ(viewer_.Image1->isVisible(), c.shown);
        if (c.shown)
            EXPECT_TRUE(Near(Shown(viewer_), QColor(c.colour).rgb())) << QColor(Shown(viewer_)).name().toStdString();
        EXPECT_EQ(viewer_.windowTitle(), "Tools Crc");
    }
}

TEST_F(ShowImageTest, SmallPictureIsCentredALargeOneStartsAtTheCorner)
{
    WritePicture(dir_.file("small.bmp"), 40, 30, Qt::red, "BMP");
    WritePicture(dir_.file("large.bmp"), 1500, 1200, Qt::red, "BMP");
    Show(dir_.file("small.bmp"), false);
    const QSize box = viewer_.ScrollBox1->viewport()->size();
    // A small picture is centred: a 400x300 viewport puts a 40x30 picture at (180,135). The large
    // one starts at the corner and makes the box scroll.
    EXPECT_EQ(viewer_.Image1->pos(), QPoint((box.width() - 40) / 2, (box.height() - 30) / 2));
    Show(dir_.file("large.bmp"), false);
    EXPECT_EQ(viewer_.Image1->pos(), QPoint(0, 0));
    EXPECT_GT(viewer_.ScrollBox1->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ShowImageTest, InViewModeSaveIsHiddenAndCtrlClickDoesNothing)
{
    WritePicture(dir_.file("chip.bmp"), 40, 30, Qt::red, "BMP");
    WritePicture(dir_.file("other.bmp"), 40, 30, Qt::blue, "BMP");
    Show(dir_.file("chip.bmp"), false);
    // SpeedButton2 is the save button; in view mode it is hidden, and the Ctrl click leaves
    // PicturePath as it was.
    EXPECT_FALSE(viewer_.SpeedButton2->isVisible());
    CtrlClick(dir_.file("other.bmp"), false);
    EXPECT_EQ(viewer_.PicturePath, dir_.file("chip.bmp"));
}

TEST_F(ShowImageTest, CtrlClickReplacesThePictureAndSaveStoresItForLastCalc)
{
    // The saved file's name is LastCalc with its backslash turned into a space.
    LastCalc = "Tools\\CRC v1.2";
    fs::create_directories(dir_.file("Calculators/Pictures"));
    WritePicture(dir_.file("Calculators/Pictures/Tools CRC v1.2.jpg"), 40, 30, Qt::blue, "JPG");
    WritePicture(dir_.file("picked.bmp"), 60, 50, Qt::red, "BMP");
    Show(ProgramFolder() + "\\Calculators\\Pictures\\Tools CRC v1.2", true);
    ASSERT_TRUE(viewer_.SpeedButton2->isVisible());
    // Save starts disabled in edit mode and is enabled only once a picture has been picked.
    EXPECT_FALSE(viewer_.SpeedButton2->isEnabled());
    CtrlClick(dir_.file("picked.bmp"), true);
    EXPECT_EQ(viewer_.Image1->width(), 60);
    ASSERT_TRUE(viewer_.SpeedButton2->isEnabled());
    SaveScreenshot(viewer_, "calc_picture_viewer");
    QTest::mouseClick(viewer_.SpeedButton2, Qt::LeftButton);
    // After a save the button is disabled again.
    EXPECT_FALSE(viewer_.SpeedButton2->isEnabled());
    EXPECT_TRUE(fs::exists(dir_.file("Calculators/Pictures/Tools CRC v1.2.bmp")));
    // The bitmap is the one shown: the JPEG picture stays beside it.
    EXPECT_TRUE(fs::exists(dir_.file("Calculators/Pictures/Tools CRC v1.2.jpg")));
}

TEST_F(ShowImageTest, FailedSaveIsShownAndSaveStaysEnabled)
{
    LastCalc = "Tools\\Crc";
    WritePicture(dir_.file("picked.bmp"), 60, 50, Qt::red, "BMP");
    Show(dir_.file("nothing"), true);
    CtrlClick(dir_.file("picked.bmp"), true);
    // Removing the picked file before saving makes the save fail.
    fs::remove(dir_.file("picked.bmp"));
    std::string shown;
    // The handler stands in for the message box and keeps its text; the previous handler is put
    // back right after the click.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        shown = text;
        return int{IDOK};
    });
    QTest::mouseClick(viewer_.SpeedButton2, Qt::LeftButton);
    SetMessageBoxHandler(previous);
    EXPECT_NE(shown, "");
    EXPECT_TRUE(viewer_.SpeedButton2->isEnabled());
}

// A FIFO chosen as the picture, with a picture's extension or none, is
// named in the message with why it is not saved; nothing is written.
TEST_F(ShowImageTest, AFifoChosenAsThePictureIsToldNotSaved)
{
    LastCalc = "Tools\\Crc";
    for (const char* name : {"pipe.bmp", "pipe"}) {
        SCOPED_TRACE(name);
        // A named pipe with no writer would block an open for reading; the expected message says
        // the file was not read.
        ASSERT_EQ(mkfifo(dir_.file(name).c_str(), 0600), 0);
        Show(dir_.file("nothing"), true);
        CtrlClick(dir_.file(name), true);
        ASSERT_TRUE(viewer_.SpeedButton2->isEnabled());
        std::vector<std::string> shown;
        const MessageBoxHandler previous =
            SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
                shown.push_back(text);
                return int{IDOK};
            });
        QTest::mouseClick(viewer_.SpeedButton2, Qt::LeftButton);
        SetMessageBoxHandler(previous);
        EXPECT_EQ(shown, std::vector<std::string>{"The file \"" + dir_.file(name) +
                                                  "\" is not a regular file, and was not read"});
        EXPECT_TRUE(viewer_.SpeedButton2->isEnabled());
        // Not even the pictures folder is created; closing the viewer lets the next name start
        // from a fresh show.
        EXPECT_FALSE(fs::exists(dir_.file("Calculators/Pictures")));
        viewer_.close();
    }
}

TEST(SortModeTest, FirstShowPicksFoldersFirstAndLaterShowsKeepTheChoice)
{
    TfmSortMode dialog;
    // On the first show RadioButton1 is checked; choosing RadioButton2 and pressing SpeedButton1
    // ends the dialog with 1.
    int result = testsupport::RunModalAnswered(dialog, [&] {
        EXPECT_TRUE(dialog.RadioButton1->isChecked());
        SaveScreenshot(dialog, "calc_sort_mode");
        dialog.RadioButton2->setChecked(true);
        dialog.SpeedButton1->click();
    });
    EXPECT_EQ(result, 1);
    // The same dialog shown again still has RadioButton2 checked, and SpeedButton2 returns 2.
    result = testsupport::RunModalAnswered(dialog, [&] {
        EXPECT_TRUE(dialog.RadioButton2->isChecked());
        EXPECT_FALSE(dialog.RadioButton1->isChecked());
        dialog.SpeedButton2->click();
    });
    EXPECT_EQ(result, 2);
}

TEST(MsgTest, ShowsTheRebuildStepsOnlyWhileItShows)
{
    testsupport::TempDir dir;
    const std::string saved = ProgramFolder();
    SetProgramFolder(dir.path());
    TfmMsg progress;
    progress.show();
    // With the window visible, rebuilding the index of an empty program folder leaves the last
    // step in Panel1 and "Root" in Panel2.
    ASSERT_TRUE(CreateCalculatorsIndex());
    EXPECT_EQ(progress.Panel1->text(), "Sort index...");
    EXPECT_EQ(progress.Panel2->text(), "Root");
    SaveScreenshot(progress, "calc_index_progress");
    progress.hide();
    progress.Panel1->clear();
    // While hidden, the window gets no text: Panel1, cleared above, stays empty.
    ASSERT_TRUE(CreateCalculatorsIndex());
    EXPECT_EQ(progress.Panel1->text(), "");
    SetProgramFolder(saved);
}

} // namespace
