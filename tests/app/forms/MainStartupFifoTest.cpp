// FIFOs where the program reads its own files at start-up (calculators,
// the dumps library, scripts, languages): none is opened, the calculators
// among them are named in the index notes, and the window shows.
#include "FifoGuard.h"
#include "MainWindowTest.h"

namespace {

TEST_F(MainTest, FifosAmongTheProgramsFilesNeitherHangNorStopTheStartUp)
{
    for (const char* folder : {"Calculators/sub", "Dumps/tv", "scripts", "Languages"})
        std::filesystem::create_directories(dir_.file(folder));
    WriteFileBytes(dir_.file("TARKU.INI"),
                   "[Parameters]\r\nDumpfilename=" + dir_.file("Dumps/tv/pipe.bin") + "\r\n");
    testsupport::TFifoGuard fifos({dir_.file("Calculators/pipe.cal"), dir_.file("Calculators/sub/Pipe.CAL"),
                                   dir_.file("Dumps/tv/pipe.bin"), dir_.file("Dumps/tv/pipe.txt"),
                                   dir_.file("Dumps/tv/pipe.bmp"), dir_.file("scripts/pipe.chl"),
                                   dir_.file("scripts/pipe.cfg"), dir_.file("Languages/pipe.lng")});
    Start();
    EXPECT_FALSE(fifos.Hung());
    EXPECT_TRUE(form_->isVisible());
    std::string notes;
    for (const std::string& box : boxes_)
        notes += box;
    for (const char* name : {"pipe.cal: no regular file", "sub\\Pipe.CAL: no regular file"})
        EXPECT_NE(notes.find(name), std::string::npos) << name << " in " << notes;
}

} // namespace
