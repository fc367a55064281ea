// A calculator with the real program: it follows buffer 1 through a device
// read, File Open and typing, its Apply writes buffer 1, and closing the
// main window during an endless calculator run ends the run.
#include "AppStateGuard.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "ModalAnswer.h"
#include "app/forms/Main.h"
#include "app/forms/MainProgram.h"
#include "buffer/forms/HDump.h"
#include "calc/forms/Templ.h"
#include "calc/uCalcMachine.h"
#include "engine/forms/uExecute.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "vprog/Socket.h"
#include "vprog/VirtualUsb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using testsupport::WriteFileBytes;

constexpr const char* Entry24C02 = "Serial EEPROM\\I2C 8 bit address\\24C02";
// Only a window or run nobody ends waits this long.
constexpr int CeilingMs = 30000;

// Byte i is i * seed + 3 cut to one byte, so with seed 7 byte 1 is 10, the value the device-read
// check expects.
std::string Pattern(int size, int seed)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(i * seed + 3);
    return bytes;
}

class MainCalcTest : public ::testing::Test {
protected:
    testsupport::TAppStateGuard state_;
    testsupport::TempDir dir_;
    // Taken when the fixture is built, before SetUp moves the program folder, so TearDown can put
    // it back.
    std::string savedFolder_ = ProgramFolder();
    MessageBoxHandler previous_;
    QObject guard_; // timers of this test die with it
    TMainForm* form_ = nullptr;

    void SetUp() override
    {
        // The program runs on a copy of the data folder, so everything it writes lands in the
        // temporary folder.
        std::filesystem::copy(testsupport::DataPath(""), dir_.path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(dir_.file("Calculators"));
        // The two calculators are opened later by the paths "Calculators\checksum.cal" and
        // "Calculators\endless.cal".
        for (const char* name : {"checksum.cal", "endless.cal"})
            std::filesystem::copy_file(testsupport::FixturePath(std::string("calc/") + name),
                                       dir_.file(std::string("Calculators/") + name));
        SetProgramFolder(dir_.path());
        // Questions (save before load or exit) are answered No.
        previous_ = SetMessageBoxHandler([](const std::string&, const std::string&, unsigned flags) {
            // The low four bits of flags pick the buttons: only a plain OK box gets IDOK, and any
            // other set of buttons gets IDNO.
            return (flags & 0xF) == MB_OK ? int{IDOK} : int{IDNO};
        });
    }
    void TearDown() override
    {
        // form_ is set only by Start, so a test that never started the program does not finish it.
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

    // The next file dialog opens `path` (filter 1: binary).
    void Choose(const std::string& path)
    {
        testsupport::AnswerNextModal<QFileDialog>(&guard_, [path](QFileDialog& dialog) {
            dialog.selectNameFilter(dialog.nameFilters()[0]);
            testsupport::TypeFileName(dialog, QString::fromStdString(path));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    }

    // A module run: the run window is closed once the run is done.
    void RunDevice(const char* item)
    {
        // Polls every 5 ms while trigger() runs the module. It clicks Cancel only once the
        // button's caption is the run's close text, so the run window closes as soon as the run is
        // done.
        auto* closer = new QTimer(&guard_);
        QObject::connect(closer, &QTimer::timeout, [] {
            if (fmExecute && fmExecute->isVisible() &&
                QStringToCp1251(fmExecute->btCancel->text()) == fmExecute->Run.CloseText)
                fmExecute->btCancel->click();
        });
        closer->start(5);
        // A local single-shot ceiling that records a failure if the run is still going after 120
        // s. It dies when this function returns, so it cannot fire in a later step.
        QTimer ceiling;
        ceiling.setSingleShot(true);
        QObject::connect(&ceiling, &QTimer::timeout, [] {
            ADD_FAILURE() << "run never ended";
            fmExecute->Run.Tag = -1;
        });
        ceiling.start(120000);
        QAction* action = form_->mmDevice->findChild<QAction*>(item);
        // On failure this returns early and closer is not deleted here; it then lives until guard_
        // dies.
        ASSERT_NE(action, nullptr);
        action->trigger();
        delete closer;
    }

    // What the checksum calculator shows for buffer 1: the byte sum of
    // 0..end, as 4 hexadecimal digits.
    std::string ExpectedSum(int64_t end) const
    {
        const TDumpBuffer& b = form_->HexDump1->Buffer();
        unsigned sum = 0;
        // Sums bytes 0 through end, clipped to the buffer's size.
        for (int64_t i = 0; i <= end && i < b.GetSize(); ++i)
            sum += b.Data[size_t(i)];
        char text[16];
        // Only the low byte of the sum is printed, padded to four digits: a sum of 0x1234 gives
        // "Sum: 0034".
        std::snprintf(text, sizeof text, "Sum: %04X", sum & 0xFF);
        return text;
    }
    static std::string Shown()
    {
        const auto it = CalcControls.find("L2");
        // Returns "" when no control is named L2 or its pointer is null.
        return it == CalcControls.end() || !it->second ? "" : qobject_cast<QLabel*>(it->second.data())->text().toStdString();
    }
};

TEST_F(MainCalcTest, AChecksumFollowsBuffer1AndApplyWritesIt)
{
    WriteFileBytes(dir_.file("24C02.bin"), Pattern(256, 7));
    TSocketSetup setup;
    setup.Chip = "24C02";
    setup.Image = dir_.file("24C02.bin");
    // An empty string from InsertChip means the chip and its image were placed.
    ASSERT_EQ(InsertChip(TheVirtualProgrammer().Lines(), setup, nullptr), "");
    Start();
    form_->LoadModule(Entry24C02);
    // The module load sizes buffer 1 to the chip's 256 bytes.
    ASSERT_EQ(form_->HexDump1->GetSize(), 256);
    const int64_t end = 255; // FINISH := BUFSIZE - 1 when it shows

    OpenCalculator("Calculators\\checksum.cal");
    ASSERT_TRUE(CalcBuilt);
    ASSERT_TRUE(fmTemplate->isVisible());
    EXPECT_EQ(Shown(), ExpectedSum(end)) << "ONSHOW";

    RunDevice("mnREAD");
    EXPECT_EQ(form_->HexDump1->Buffer().Data[1], uint8_t(1 * 7 + 3)) << "the chip was read";
    EXPECT_EQ(Shown(), ExpectedSum(end)) << "after the device read";
    const std::string afterRead = Shown();

    std::string in = Pattern(256, 13);
    in[5] = 0; // the sums of these two patterns agree in their low 16 bits
    WriteFileBytes(dir_.file("in.bin"), in);
    Choose(dir_.file("in.bin"));
    form_->Command("mnFileRead")->trigger();
    EXPECT_EQ(form_->HexDump1->Buffer().Data[1], uint8_t(13 + 3)) << "the file was read";
    EXPECT_EQ(Shown(), ExpectedSum(end)) << "after File Open";
    EXPECT_NE(Shown(), afterRead);

    const std::string beforeTyping = Shown();
    form_->HexDump1->setFocus();
    // The two hex digits typed at the cursor replace byte 0 with 0xC4.
    QTest::keyClicks(form_->HexDump1, "C4");
    EXPECT_EQ(form_->HexDump1->Buffer().Data[0], 0xC4) << "typed";
    EXPECT_EQ(Shown(), ExpectedSum(end)) << "after typing";
    EXPECT_NE(Shown(), beforeTyping);

    auto* write = qobject_cast<QCheckBox*>(CalcControls["B3"].data());
    ASSERT_NE(write, nullptr);
    write->setChecked(true);
    // Taken before Apply, because Apply overwrites byte end and would change the sum.
    const std::string sum = ExpectedSum(end);
    // Cleared so the check below shows that Apply itself marked the buffer modified.
    form_->HexDump1->Buffer().Modified = false;
    fmTemplate->BitBtn1->click();
    // substr(5) skips "Sum: ", and the remaining digits are read as hexadecimal.
    EXPECT_EQ(form_->HexDump1->Buffer().Data[end], uint8_t(std::stoul(sum.substr(5), nullptr, 16)))
        << "Apply wrote the sum at the end";
    EXPECT_FALSE(form_->HexDump1->Buffer().GetMatchBit(end));
    EXPECT_TRUE(form_->HexDump1->Buffer().Modified);
    SaveScreenshot(*fmTemplate, "calc-with-main-en");
}

TEST_F(MainCalcTest, ClosingTheMainWindowEndsAnEndlessRun)
{
    Start();
    bool closed = false, acted = false;
    // Fires once OpenCalculator runs the event loop during the endless run, so the main window is
    // closed from inside the run.
    QTimer::singleShot(0, &guard_, [&] {
        acted = true;
        EXPECT_TRUE(CalculatorRunning());
        closed = form_->close();
    });
    // Ends a run that closing did not stop, so the test fails instead of hanging.
    QTimer::singleShot(CeilingMs, &guard_, [] {
        ADD_FAILURE() << "the run did not end";
        StopCalculatorRun();
    });
    // Returns only when the run has ended; acted shows that the close really happened during it.
    OpenCalculator("Calculators\\endless.cal");
    EXPECT_TRUE(acted);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(CalculatorRunning());
    EXPECT_FALSE(form_->isVisible());
    ASSERT_NE(fmTemplate, nullptr);
    EXPECT_FALSE(fmTemplate->isVisible());
    EXPECT_FALSE(CalculatorOpen);
}

} // namespace
