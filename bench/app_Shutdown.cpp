// Closing the program with buffer 1 modified, after "No" to the save
// question: from the close request to the program's end. Buffer 1 holds a
// dump loaded from a file and typed into, or a chip just read (a 24C02 of
// 256 bytes, a 25F16 of 2 MiB) with the in-process virtual programmer. The
// time should not grow with the buffer.
#include "BenchBrief.h"
#include "BenchApp.h"
#include "BenchProgramFolder.h"
#include "app/MainBackup.h"
#include "app/forms/Main.h"
#include "app/forms/MainProgram.h"
#include "buffer/forms/HDump.h"
#include "engine/Global.h"
#include "engine/forms/uExecute.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/forms/QtMessageBox.h"
#include "vprog/Socket.h"
#include "vprog/VirtualUsb.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {


// A copy of the shipped program folder with a dump of `size` bytes.
class TProgramFolder : public TBenchProgramFolder {
public:
    explicit TProgramFolder(int64_t size)
    {
        std::ofstream(Dump(), std::ios::binary) << std::string(size_t(size), '\x5A');
    }
    std::string Dump() const { return path_ + "/dump.bin"; }
};

// The program's own message boxes, each answered by a click on "No" once
// it shows (on "OK", for a box that only tells, such as that of a run that
// failed, which then fails the benchmark); the run window closed once its
// run is over.
class TAnswers {
public:
    TAnswers() : previous_(SetMessageBoxHandler(nullptr))
    {
        InstallQtMessageBoxHandler();
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
            }
            if (fmExecute && fmExecute->isVisible() &&
                fmExecute->btCancel->text().toStdString() == fmExecute->Run.CloseText)
                fmExecute->btCancel->click();
        });
        timer_.start(1);
    }
    ~TAnswers() { SetMessageBoxHandler(previous_); }

private:
    MessageBoxHandler previous_;
    QTimer timer_;
};

void CloseTimed(benchmark::State& state, TMainForm* form)
{
    if (!form->HexDump1->Buffer().Modified)
        state.SkipWithError("buffer 1 is not modified");
    state.ResumeTiming();
    if (!form->close())
        state.SkipWithError("the window did not close");
    QApplication::processEvents();
    FinishProgram();
    state.PauseTiming();
}

void BM_CloseAfterTyping(benchmark::State& state)
{
    App();
    const TProgramFolder folder(state.range(0));
    SetProgramFolder(folder.path_);
    const TAnswers answers;
    for (auto _ : state) {
        state.PauseTiming();
        TMainForm* form = StartProgram({folder.Dump()});
        form->show();
        QApplication::processEvents();
        form->HexDump1->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
        QApplication::sendEvent(form->HexDump1, &press);
        CloseTimed(state, form);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseAfterTyping)->Arg(256)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3))->UseRealTime();

void BM_CloseAfterRead(benchmark::State& state, const char* chip)
{
    App();
    const TProgramFolder folder(0);
    SetProgramFolder(folder.path_);
    TSocketSetup setup;
    setup.Chip = chip;
    setup.Image = folder.path_ + "/chip.bin";
    InsertChip(TheVirtualProgrammer().Lines(), setup);
    const TAnswers answers;
    for (auto _ : state) {
        state.PauseTiming();
        TMainForm* form = StartProgram({});
        form->show();
        form->LoadModule(chip);
        // The backup of the read is not what is measured.
        WorkParam &= ~wpBackupControl;
        PowerOnDelay = 0;
        QAction* read = form->mmDevice->findChild<QAction*>("mnREAD");
        if (!read) {
            state.SkipWithError("the module has no Read item");
            FinishProgram();
            break;
        }
        form->MenuClick(read);
        QApplication::processEvents();
        if (fmExecute->ExitValue() != BackupExitValue) {
            state.SkipWithError("the read failed");
            FinishProgram();
            break;
        }
        CloseTimed(state, form);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_CloseAfterRead, 24C02, "24C02")->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3))->UseRealTime();
BENCHMARK_CAPTURE(BM_CloseAfterRead, 25F16, "25F16")->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3))->UseRealTime();

} // namespace
