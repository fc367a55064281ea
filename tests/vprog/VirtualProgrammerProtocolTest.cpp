// Every command of the link against the virtual programmer, in this process
// and in a second process over FIFOs; device procedures compiled from a
// [DEVICE] script exchange bytes with the host.
#include "vprog/Socket.h"
#include "vprog/VirtualUsb.h"

#include "engine/Engine.h"
#include "engine/EnginePipes.h"
#include "engine/Global.h"
#include "engine/uCompiler.h"

#include "ProgramStateGuard.h"
#include "TestSupport.h"
#include "../engine/VprogTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// The [DEVICE] script that Device() compiles once. ProcAddress looks up ECHO, COUNT and BUS by
// name, and the fault test expects the virtual programmer to reject BUS's BUSINIT.
const char* const DeviceScript[] = {
    "[DEVICE]",
    "VAR A, B, N;",
    "// Echoes every byte plus one until a 0 comes.",
    "PROC ECHO {",
    "  WHILE {",
    "    A = USB;",
    "    IF (A = 0) {",
    "      RETURN;",
    "    }",
    "    B = A + 1;",
    "    USB = B;",
    "  }",
    "}",
    "// Sends 0 .. N-1 for an N from the host.",
    "PROC COUNT {",
    "  N = USB;",
    "  A = 0;",
    "  WHILE (A < N) {",
    "    USB = A;",
    "    A++;",
    "  }",
    "}",
    "PROC BUS {",
    "  BUSINIT(1,2,3,1,1);",
    "}",
};

const TCompiler& Device()
{
    // A function-local static, so the script is compiled on the first call only and the result is
    // shared by every test and both link kinds. Compile errors are not raised here; SetUp checks
    // Errors.
    static const TCompiler compiled = [] {
        TCompiler c;
        for (const char* line : DeviceScript)
            c.Lines.Add(line);
        c.Compile();
        return c;
    }();
    return compiled;
}

// Returns the code address of a compiled procedure, for RunDeviceProcedure.
uint16_t ProcAddress(const std::string& name)
{
    const TStringList& p = Device().ProcAddresses;
    // ProcAddresses is a flat list of pairs: a name at an even index, then its address as decimal
    // text. For a list {"ECHO", "0", "COUNT", "12"}, "COUNT" matches at i = 2 and gives 12. The i
    // + 1 bound skips a name left without an address.
    for (int i = 0; i + 1 < p.Count(); i += 2)
        if (p[i] == name)
            return static_cast<uint16_t>(std::stoi(p[i + 1]));
    // An unknown name is a non-fatal failure, so the test goes on with address 0.
    ADD_FAILURE() << "no procedure " << name;
    return 0;
}

enum class TLinkKind { InProcess, Fifo };

// Each test runs once per link kind: the in-process virtual USB, and FIFOs served by a second
// process.
class LinkProtocolTest : public ::testing::TestWithParam<TLinkKind> {
protected:
    void SetUp() override
    {
        // A script that fails to compile fails every test before any transport is installed.
        ASSERT_TRUE(Device().Errors.Empty()) << Device().Errors.Text();
        if (GetParam() == TLinkKind::InProcess) {
            programmer = std::make_unique<TVirtualProgrammer>();
            // The transport holds a reference to *programmer, so the programmer must outlive it.
            // TearDown drops the transport before the members are destroyed.
            SetUsbTransport(std::make_unique<TVirtualUsb>(*programmer));
            return;
        }
        StartServer();
        // The engine side of the FIFOs lives in the same temporary folder the tool serves.
        SetUsbTransport(std::make_unique<TEnginePipes>(dir.path()));
        UsbTimeOut = 1000;
    }
    void TearDown() override
    {
        // The transport goes first, before the server stops and before programmer is destroyed.
        SetUsbTransport(nullptr);
        StopServerProcess();
    }

    // The vprog tool with an empty socket: the tests see only what they
    // set up. Ready once it says so.
    void StartServer()
    {
        TSocketSetup empty;
        // No chip in the socket, so pin tests see nothing answer.
        empty.Chip.clear();
        const std::string socketFile = dir.file("empty.ini");
        ASSERT_TRUE(SaveSocketSetup(socketFile, empty));
        server = std::make_unique<vprogtool::TVprogTool>(std::vector<std::string>{dir.path(), socketFile});
        // A fatal assertion here returns only from this helper; the test is still marked failed.
        ASSERT_NE(server->ReadyLine(), "") << "the vprog tool did not start";
    }
    // Stops the tool as a user would, once it has ended.
    void StopServerProcess()
    {
        // server is null in the in-process case, and after an earlier call, so this may run twice.
        if (server) {
            EXPECT_EQ(server->Stop(), 0);
        }
        server.reset();
    }

    bool InProcess() const { return GetParam() == TLinkKind::InProcess; }

    // Sends the compiled device code. 0 means success; a dead link gives -1.
    int Upload()
    {
        return UploadCode(Device().Code, Device().CodeLength);
    }

    // Declared first, so it is destroyed last, after the server and the programmer.
    testsupport::TProgramStateGuard state;
    testsupport::TempDir dir;
    std::unique_ptr<vprogtool::TVprogTool> server;
    std::unique_ptr<TVirtualProgrammer> programmer;
};

TEST_P(LinkProtocolTest, FirmwareInformationAndSerialNumber)
{
    TStringList lines;
    // Called before OpenDevice: the firmware information is read without an explicit open.
    ASSERT_TRUE(ReadFirmwareInfo(lines));
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "Tarku virtual programmer");
    uint8_t serial[6] = {};
    ASSERT_TRUE(ReadSerialNumber(serial));
    EXPECT_EQ(Bytes(serial, serial + 6),
              Bytes(TVirtualProgrammer::SerialNumber.begin(), TVirtualProgrammer::SerialNumber.end()));
    CloseDevice();
}

TEST_P(LinkProtocolTest, SupplyLinesAndStatus)
{
    ASSERT_TRUE(OpenDevice());
    uint8_t status = 0xFF;
    ASSERT_TRUE(ReadDeviceStatus(status));
    EXPECT_EQ(status, 0) << "no supply";
    // Vcc mask 0x80, ground mask 0x08 and voltage argument 8; in process this shows as voltage
    // code 6.
    ASSERT_TRUE(SetDevicePower(0x80, 0x08, 8));
    ASSERT_TRUE(ReadDeviceStatus(status));
    EXPECT_NE(status, 0);
    if (InProcess()) {
        EXPECT_EQ(programmer->Lines().VoltageCode(), 6);
        EXPECT_EQ(programmer->Lines().VccLines(), 0x80);
        EXPECT_EQ(programmer->Lines().GndLines(), 0x08);
    }
    ASSERT_TRUE(SetVccPins(0x88)); // line 4 on supply and ground at once
    ASSERT_TRUE(ReadDeviceStatus(status));
    EXPECT_EQ(status, 0) << "overload";
    ASSERT_TRUE(SetVccPins(0x80));
    ASSERT_TRUE(DevicePowerOff());
    ASSERT_TRUE(ReadDeviceStatus(status));
    EXPECT_EQ(status, 0);
    CloseDevice();
}

TEST_P(LinkProtocolTest, AdapterPacketIsAcknowledged)
{
    // With an adapter set, the power call goes out as an adapter packet. Voltage argument 0 still
    // switches the supply on, and the programmer records adapter setting 0xF7 and voltage code 15.
    ModuleAdapter = 1;
    ASSERT_TRUE(OpenDevice());
    EXPECT_TRUE(SetDevicePower(0x80, 0x08, 0));
    uint8_t status = 0;
    ASSERT_TRUE(ReadDeviceStatus(status));
    EXPECT_NE(status, 0) << "the packet switched the supply on";
    if (InProcess()) {
        EXPECT_EQ(programmer->AdapterSetting(), 0xF7);
        EXPECT_EQ(programmer->Lines().VoltageCode(), 15);
    }
    CloseDevice();
}

TEST_P(LinkProtocolTest, UploadAndModuleName)
{
    ASSERT_TRUE(OpenDevice());
    ASSERT_EQ(Upload(), 0);
    if (InProcess()) {
        EXPECT_TRUE(std::equal(Device().Code.begin(), Device().Code.end(), programmer->Cpu().Code().begin()));
    }
    CloseDevice();
    // Starts non-empty, so the read must overwrite it with the empty name.
    std::string name = "x";
    ASSERT_TRUE(ReadModuleName(name));
    EXPECT_EQ(name, "") << "nothing stored yet";
    ASSERT_TRUE(StoreModuleName("Serial\\24Cxx.chl"));
    ASSERT_TRUE(ReadModuleName(name));
    EXPECT_EQ(name, "Serial\\24Cxx.chl");
    EXPECT_TRUE(StoreModuleName(std::string(254, 'L')));
    ASSERT_TRUE(ReadModuleName(name));
    EXPECT_EQ(name, std::string(254, 'L'));
    // Longer than the firmware keeps: stored cut, as the read shows.
    EXPECT_TRUE(StoreModuleName(std::string(300, 'M')));
    ASSERT_TRUE(ReadModuleName(name));
    EXPECT_EQ(name, std::string(254, 'M'));
}

TEST_P(LinkProtocolTest, DeviceProcedureExchangesBytes)
{
    ASSERT_TRUE(OpenDevice());
    ASSERT_EQ(Upload(), 0);
    ASSERT_TRUE(RunDeviceProcedure(ProcAddress("ECHO")));
    // Each byte comes back one higher: 1 gives 2, 41 gives 42, 254 gives 255.
    for (uint8_t b : {1, 41, 254}) {
        ASSERT_TRUE(DeviceWriteByte(b));
        uint8_t r = 0;
        ASSERT_EQ(DeviceReadByte(r), 0);
        EXPECT_EQ(r, static_cast<uint8_t>(b + 1));
    }
    // The 0 ends the procedure; what follows in the same packet is dropped,
    // never taken as a command (7 would start an upload).
    BeginBlock();
    // Between BeginBlock and EndBlock the four bytes leave in one packet. 5 echoes as 6, 0 ends
    // ECHO, and 7 and 3 are discarded.
    for (uint8_t b : {5, 0, 7, 3})
        DeviceWriteByte(b);
    EndBlock();
    uint8_t r = 0;
    ASSERT_EQ(DeviceReadByte(r), 0);
    EXPECT_EQ(r, 6);
    uint8_t status = 0xFF;
    ASSERT_TRUE(ReadDeviceStatus(status)) << "back in command mode";

    ASSERT_TRUE(RunDeviceProcedure(ProcAddress("COUNT")));
    // COUNT reads N = 200, then sends 0 through 199.
    ASSERT_TRUE(DeviceWriteByte(200));
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(DeviceReadByte(r), 0) << i;
        ASSERT_EQ(r, i);
    }
    // A short wait, so the 201st read fails quickly with 1 instead of waiting the full timeout.
    UsbTimeOut = 20;
    EXPECT_EQ(DeviceReadByte(r), 1) << "the procedure ended";
    CloseDevice();
}

TEST_P(LinkProtocolTest, FaultingProcedureLeavesTheFirmwareUsable)
{
    ASSERT_TRUE(OpenDevice());
    ASSERT_EQ(Upload(), 0);
    ASSERT_TRUE(RunDeviceProcedure(ProcAddress("BUS")));
    // Kept so the normal wait can be restored before the status check below.
    const int timeOut = UsbTimeOut;
    UsbTimeOut = 20;
    uint8_t r;
    EXPECT_EQ(DeviceReadByte(r), 1);
    if (InProcess()) {
        EXPECT_NE(programmer->LastFault().find("Unsupported instruction BUSINIT"), std::string::npos);
        // The link hands the fault on to whoever reports the run.
        EXPECT_EQ(UsbDeviceFault(), programmer->LastFault());
    }
    // A busy machine may need more than the short wait to answer.
    UsbTimeOut = timeOut;
    uint8_t status = 0xFF;
    EXPECT_TRUE(ReadDeviceStatus(status));
    CloseDevice();
}

TEST_P(LinkProtocolTest, PinTestWithAnEmptySocket)
{
    ASSERT_TRUE(OpenDevice());
    // Supply off on every line (both masks 0), so the pin test on the empty socket reports -1.
    ASSERT_TRUE(SetDevicePower(0, 0, 0));
    EXPECT_EQ(TestPins(0x08), -1);
    CloseDevice();
}

TEST_P(LinkProtocolTest, ClosingResetsARunningProcedure)
{
    ASSERT_TRUE(OpenDevice());
    ASSERT_EQ(Upload(), 0);
    ASSERT_TRUE(RunDeviceProcedure(ProcAddress("ECHO")));
    // Closed while ECHO is still waiting for bytes. The reopen must find the firmware back in
    // command mode.
    CloseDevice();
    ASSERT_TRUE(OpenDevice());
    uint8_t status = 0xFF;
    EXPECT_TRUE(ReadDeviceStatus(status)) << "[9, 1] is a command again, not data for the procedure";
    CloseDevice();
}

// The name function gives readable suffixes /InProcess and /Fifo.
INSTANTIATE_TEST_SUITE_P(Links, LinkProtocolTest, ::testing::Values(TLinkKind::InProcess, TLinkKind::Fifo),
                         [](const auto& info) {
                             return info.param == TLinkKind::InProcess ? std::string("InProcess")
                                                                       : std::string("Fifo");
                         });

// The same fixture, run only with FIFOs, for tests about the server process itself.
class FifoLinkTest : public LinkProtocolTest {};

TEST_P(FifoLinkTest, AbsentOrVanishedServer)
{
    // Stops the server SetUp started; the FIFOs remain but nothing reads them.
    StopServerProcess();
    EXPECT_FALSE(OpenDevice()) << "FIFOs nobody serves";
    StartServer();
    ASSERT_TRUE(OpenDevice());
    StopServerProcess();
    // A short wait. All four failing calls together must finish under HangCeilingMs, so none of
    // them may hang on the vanished server.
    UsbTimeOut = 30;
    const auto start = std::chrono::steady_clock::now();
    uint8_t status = 0;
    EXPECT_FALSE(ReadDeviceStatus(status));
    EXPECT_FALSE(RunDeviceProcedure(0));
    std::string name;
    EXPECT_FALSE(ReadModuleName(name));
    // 10 bytes of code are enough, since the upload must fail with -1.
    EXPECT_EQ(UploadCode(Device().Code, 10), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(vprogtool::HangCeilingMs));
}

TEST_P(FifoLinkTest, FolderWithoutPipes)
{
    // Replaces the working transport with one on a folder that does not exist. TearDown still
    // stops the running server.
    SetUsbTransport(std::make_unique<TEnginePipes>(dir.path() + "/missing"));
    EXPECT_FALSE(OpenDevice());
}

INSTANTIATE_TEST_SUITE_P(Fifo, FifoLinkTest, ::testing::Values(TLinkKind::Fifo));

} // namespace
