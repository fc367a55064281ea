// The program's built-in programmer as the program installs it.
#include "vprog/VirtualUsb.h"

#include "engine/Engine.h"
#include "engine/uExecuteLock.h"
#include "platform/Paths.h"

#include "ProgramStateGuard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A socket file that names a chip the programmer cannot simulate refuses
// every open, saying so and where the file is, rather than leaving a socket
// the user would take for one whose chip does not answer.
TEST(BuiltInProgrammer, IsRefusedWhenItsSocketFileNamesAnUnknownChip)
{
    testsupport::TProgramStateGuard state;
    testsupport::TempDir dir;
    SetProgramFolder(dir.path());
    testsupport::WriteFileBytes(dir.file("vprog.ini"), "[Socket]\nChip=27C256\n");
    InstallUsbTransport("");
    EXPECT_FALSE(OpenDevice());
    const std::string told = LinkNotOpenText();
    EXPECT_NE(told.find("names an unknown chip \"27C256\""), std::string::npos) << told;
    EXPECT_NE(told.find(dir.file("vprog.ini")), std::string::npos) << told;
    SetUsbTransport(nullptr);
}

} // namespace
