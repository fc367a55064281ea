// The program as a shell starts it, for the tests of its command line
// (tests/app/RunProgramTest.cpp): RunProgram with this process's own
// arguments. Once the main window is up, buffer 1's file name and bytes and
// the texts of the message boxes shown meanwhile (each answered OK or
// Cancel) go to the file named by TARKU_PROBE_REPORT, and the program ends.
#include "app/ChipSel.h"
#include "app/forms/Main.h"
#include "app/forms/MainProgram.h"
#include "buffer/forms/HDump.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Boxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}

// One line each: the watched file's name, buffer 1's bytes in hex, then
// every message box's text.
void Report()
{
    std::ofstream out(std::getenv("TARKU_PROBE_REPORT"), std::ios::binary);
    out << Cp1251ToUtf8(MainForm->WatchedFileName) << '\n';
    const TDumpBuffer& buffer = MainForm->HexDump1->Buffer();
    static const char digits[] = "0123456789abcdef";
    for (int64_t i = 0; i < buffer.GetSize(); ++i)
        out << digits[buffer.Data[size_t(i)] >> 4] << digits[buffer.Data[size_t(i)] & 15];
    out << '\n';
    for (const std::string& box : Boxes())
        out << box << '\n';
}

void Watch()
{
    // Posted while the application is made, run at the start-up's first
    // pumping of messages: after the program put its own message boxes in
    // place, before it loads the command line's file.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            SetMessageBoxHandler([](const std::string& text, const std::string&, unsigned flags) {
                Boxes().push_back(Cp1251ToUtf8(text));
                return (flags & 0xF) == MB_OK ? int{IDOK} : int{IDCANCEL};
            });
            auto* done = new QTimer(qApp);
            QObject::connect(done, &QTimer::timeout, [done] {
                if (StartupFlag || !MainForm || !MainForm->isVisible())
                    return;
                done->stop();
                Report();
                QCoreApplication::exit(0);
            });
            done->start(0);
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Watch)

int main(int argc, char** argv) { return RunProgram(argc, argv); }
