// The run of a module procedure end to end, without its window, against the
// in-process virtual programmer.
#include "buffer/HDumpBuffer.h"
#include "engine/ComUtils.h"
#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/uExecuteRun.h"
#include "engine/uExecuteLock.h"
#include "engine/uExecuteRun.h"
#include "engine/uHost.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "vprog/SimChip.h"
#include "vprog/VirtualUsb.h"

#include "ProgramStateGuard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The virtual programmer's driver files, with a plug to pull and a filter
// that can hide the "U" a procedure start answers.
class TTestUsb : public TEngineTransport {
public:
    // Every fault flag starts false, so until a test sets one each call goes straight through to
    // the TVirtualUsb built over the shared programmer.
    explicit TTestUsb(TVirtualProgrammer& p) : inner_(p) {}
    bool Unplugged = false;  // every call fails
    bool RepliesLost = false; // reads fail, commands still reach the device
    bool HideStart = false;   // the "U" of a procedure start never arrives
    bool ReplugAtClaims = false; // each open of the link finds a programmer plugged in since
    bool Held = false;           // claimed by the program and not let go since

    // Claim always succeeds. With ReplugAtClaims set, each claim also bumps plugs_, so
    // Programmer() gives a different answer on every open of the link. The first PowerUpFailures
    // case relies on this and expects "Tarku not present.".
    bool Claim() override
    {
        Held = true;
        if (ReplugAtClaims)
            ++plugs_;
        return true;
    }
    void Release() override { Held = false; }
    // Programmer reports the claim count as text: "0" until ReplugAtClaims is set, then "1", "2"
    // and so on, one step per claim made with the flag on.
    std::string Programmer() const override { return std::to_string(plugs_); }
    // An unplugged device fails Open with -1 before the inner driver is reached, while Close is
    // always passed through so a handle opened earlier is still let go.
    int Open(const std::string& name) override { return Unplugged ? -1 : inner_.Open(name); }
    void Close(int handle) override { inner_.Close(handle); }
    int Write(int handle, const uint8_t* data, int count) override
    {
        return Unplugged ? -1 : inner_.Write(handle, data, count);
    }
    // RepliesLost fails only reads, so commands written still reach the device but nothing comes
    // back, which the run meets at its next read.
    int Read(int handle, uint8_t* data, int count) override
    {
        if (Unplugged || RepliesLost)
            return -1;
        int n = inner_.Read(handle, data, count);
        // HideStart compacts the read bytes in place and shrinks n. For example, a three-byte read
        // whose first and last bytes are UsbProcStarted returns 1, with the middle byte moved to
        // data[0].
        if (HideStart) {
            int kept = 0;
            for (int i = 0; i < n; ++i)
                if (data[i] != UsbProcStarted)
                    data[kept++] = data[i];
            n = kept;
        }
        return n;
    }
    bool RunsOnItsOwn() const override { return false; }

private:
    TVirtualUsb inner_;
    // Grows only through Claim while ReplugAtClaims is on, so it stays 0 in every test that never
    // sets that flag.
    int plugs_ = 0;
};

// One message box as the handler saw it. SupplyOn and ProgrammerHeld are sampled at the moment of
// showing, so a test can prove the supply was off and the link released before the user could
// leave the box open.
struct TBox {
    std::string Text, Caption;
    unsigned Flags;
    // While it was shown.
    bool SupplyOn, ProgrammerHeld;
};

// Stands in for the run window. It records what the run asks of it and hands control back to the
// test through OnShow, OnIdle and OnLine, which is how tests cancel, unplug or check power in the
// middle of a run.
class TFakeView : public TExecuteView {
public:
    bool Visible = false;
    // Counts ShowWindow calls over the whole fixture, not per run. The tests treat the second show
    // as the point where stepping starts, so a second Run in the same test no longer reaches Shows
    // == 2.
    int Shows = 0;
    std::vector<int16_t> PinTests;
    std::string Picture;
    bool PinTesterGoesOn = true;
    TStringList CompilerErrors;
    std::function<void()> OnShow, OnIdle, OnLine;

    void ShowWindow() override
    {
        Visible = true;
        ++Shows;
        if (OnShow)
            OnShow();
    }
    void HideWindow() override { Visible = false; }
    void LineAdded() override
    {
        if (OnLine)
            OnLine();
    }
    // Records each failed pin test result and its picture path. The mask must be 0x08, the value
    // the GND lines read back as in the read test. The returned PinTesterGoesOn decides the
    // outcome: false ends the run with exit value 0, and true runs the procedure anyway.
    bool ShowPinTester(int16_t result, uint8_t mask, const std::string& picture) override
    {
        PinTests.push_back(result);
        EXPECT_EQ(mask, 0x08);
        Picture = picture;
        return PinTesterGoesOn;
    }
    void ShowCompilerErrors(const TStringList& errors) override { CompilerErrors = errors; }
    void Idle() override
    {
        if (OnIdle)
            OnIdle();
    }
};

// Ties one virtual programmer, the test transport, the fake view and two buffers to a single
// TExecuteRun. Members build in declaration order and are destroyed in reverse, so state is
// restored last.
class ExecuteTest : public ::testing::Test {
protected:
    testsupport::TProgramStateGuard state;
    testsupport::TempDir dir;
    TVirtualProgrammer programmer;
    // A raw pointer only. Ownership passes to SetUsbTransport in SetUp, and TearDown destroys the
    // transport, so usb must not be touched after that.
    TTestUsb* usb = nullptr;
    TFakeView view;
    // run takes view by reference at construction, which works only because view is declared above
    // it.
    TExecuteRun run{view};
    TDumpBuffer buffer1, buffer2;
    std::vector<TBox> boxes;
    // Returned for every MB_YESNO box. Because the default is IDYES, any cancel confirmation stops
    // the run unless a test sets IDNO first.
    int answer = IDYES;
    MessageBoxHandler previousHandler;

    void SetUp() override
    {
        // Points the program at a fresh temp folder holding both fixture modules, then registers
        // them so that CurrentChip resolves to runner.chl.
        SetProgramFolder(dir.path());
        ForceDirectories(dir.file("scripts"));
        ForceDirectories(dir.file("bmps"));
        InstallModule("runner.chl", testsupport::ReadFileBytes(testsupport::FixturePath("engine/run/runner.chl")));
        InstallModule("hostonly.chl",
                      testsupport::ReadFileBytes(testsupport::FixturePath("engine/run/hostonly.chl")));
        ChipList = {"Test\\Runner", "Test\\HostOnly"};
        ModuleFileList = {"runner.chl", "hostonly.chl"};
        CurrentChip = "Test\\Runner";
        // COUNT starts with its top bits set. After a 32-byte Read it holds 0xA0000020, and after
        // ten Endless ticks 0xA000000A, which shows the top nibble surviving each run.
        ModuleParameters.AddObject("COUNT", 0xA0000000u);
        ModuleParameters.AddObject("LEVEL", 0);
        PowerOnDelay = 0;
        UsbTimeOut = 3;
        // Clears the pin-test-before-run and ignore-overload bits, so a plain run skips the pin
        // test and stops on overload. ExecutePinTest and the overload test set them back.
        WorkParam = WorkParamDefault & ~(wpPinTestBeforeRun | wpIgnoreOverload);

        // The engine takes the transport, but usb keeps a pointer to it so that tests can flip its
        // flags while a run is going.
        auto transport = std::make_unique<TTestUsb>(programmer);
        usb = transport.get();
        SetUsbTransport(std::move(transport));

        buffer1.SetSize(32);
        buffer2.SetSize(8);
        run.Buffer1 = &buffer1;
        run.Buffer2 = &buffer2;
        // Each box is recorded with the supply and claim state at that instant. (flags & 0xF)
        // picks the button set: yes/no boxes get answer and every other box gets IDOK. The old
        // handler is kept for TearDown.
        previousHandler = SetMessageBoxHandler([this](const std::string& text, const std::string& caption,
                                                      unsigned flags) {
            boxes.push_back({text, caption, flags, programmer.Lines().SupplyOn(), usb->Held});
            return (flags & 0xF) == MB_YESNO ? answer : IDOK;
        });
        // A run that ends with exit value 0 waits for Close.
        view.OnIdle = [this] {
            // A test that replaces OnIdle must still do this itself, or a run ending with exit
            // value 0 would wait for Close; PowerUpFailures saves it as closeAtTheEnd for that
            // reason.
            if (run.ButtonCaption == run.CloseText)
                run.btCancelClick();
        };
    }

    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler);
        // The transport reaches programmer, which goes before state.
        SetUsbTransport(nullptr);
    }

    void InstallModule(const std::string& name, const std::string& text)
    {
        testsupport::WriteFileBytes(dir.file("scripts/" + name), text);
    }

    void Run(const std::string& operation) { run.RunModuleProcedure(operation, 8); }

    // These are the three conditions that every way a run ends must leave behind, including
    // faults, cancels and lost links.
    void ExpectEndedSafely()
    {
        EXPECT_FALSE(programmer.Lines().SupplyOn());
        EXPECT_FALSE(view.Visible);
        EXPECT_FALSE(RunInProgress());
    }

    // Reads the 32-bit object stored beside the parameter name, which is where a run writes the
    // script's values back.
    uint32_t Parameter(const std::string& name)
    {
        return ModuleParameters.Objects(ModuleParameters.IndexOf(name));
    }
};

TEST_F(ExecuteTest, ReadsThroughTheDeviceWithProgressAndWritesTheParametersBack)
{
    bool checkedPower = false;
    view.OnShow = [&] {
        // The supply and line levels are checked while the window is shown, that is during the
        // run, before the supply goes off at its end.
        if (view.Shows == 2) { // stepping starts: compiled, uploaded, powered
            EXPECT_TRUE(programmer.Lines().SupplyOn());
            EXPECT_EQ(programmer.Lines().VccLines(), 0x80);
            EXPECT_EQ(programmer.Lines().GndLines(), 0x08);
            EXPECT_EQ(programmer.Lines().VoltageCode(), 6);
            checkedPower = true;
        }
    };
    Run("&Read");
    EXPECT_TRUE(checkedPower) << view.CompilerErrors.Text();
    // gtest evaluates the streamed boxes[0] only when the expectation fails, which is exactly when
    // boxes is not empty.
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_EQ(run.Caption, "Read");
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Reading", "Read 32 bytes"}));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(buffer1.Data[size_t(i)], i);
    EXPECT_FALSE(buffer1.GetMatchBit(3));
    EXPECT_TRUE(buffer1.GetMatchBit(4));
    EXPECT_EQ(run.GaugeMax, 32u);
    // The gauge ends one short of its maximum: for 32 bytes the last position reached is 31.
    EXPECT_EQ(run.GaugePosition, 31u);
    EXPECT_EQ(run.ExitValue, 0u);
    EXPECT_EQ(run.ButtonCaption, "Close");
    // The low 28 bits come from the script, the top four stay.
    EXPECT_EQ(Parameter("COUNT"), 0xA0000020u);
    ExpectEndedSafely();

    // The second run compiles nothing and uploads nothing.
    const std::string stored = programmer.StoredName();
    // The procedure name itself, not the menu text, reaches the same procedure, and the unchanged
    // StoredName shows no new upload.
    Run("READ");
    EXPECT_EQ(programmer.StoredName(), stored);
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Reading", "Read 32 bytes"})) << view.CompilerErrors.Text();
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, PrintFormatsAndLineRules)
{
    Run("Print texts");
    ASSERT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_EQ(run.Lines, (std::vector<std::string>{
                             "Replaced and appended",
                             "H=2345 B=45 D=00012345",
                             "I=-1 C=A",
                             "Unknown %Q and %B",
                             "Ends in %",
                             "x",
                         }));
    // A non-zero exit value closes the window at once.
    EXPECT_EQ(run.ExitValue, 1u);
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, ReplaceAndAppendWithoutALineStartOne)
{
    // The test name shows that a replace (\r) or an append (\;), given with no line yet, starts a
    // new line. A lone % with an argument prints as %, and a record index past the end still adds
    // an empty line.
    CreateHostMachine().PrintRecords = {"\"\\rfirst\"", "", "\"\\;second\"", "", "\"%\"", "5", ""};
    run.OnPrint(0);
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"first"}));
    run.ClearLines();
    run.OnPrint(2);
    run.OnPrint(4);
    run.OnPrint(99); // no such record
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"second", "%", ""}));
}

TEST_F(ExecuteTest, UartSetUpWordSplitsIntoTheLineSettings)
{
    // The fields are packed by shifts: baud rate from bit 12 up, byte size in bits 8-11, parity in
    // bits 4-7 and stop bits in bits 0-3. So this word splits into 115200, 7, 2 and 1.
    run.OnSetupUart((115200u << 12) | (7u << 8) | (2u << 4) | 1u);
    EXPECT_EQ(ComSettings.BaudRate, 115200);
    EXPECT_EQ(ComSettings.ByteSize, 7);
    EXPECT_EQ(ComSettings.Parity, 2);
    EXPECT_EQ(ComSettings.StopBits, 1);
}

TEST_F(ExecuteTest, PortsOtherThanTheLink)
{
    run.GaugePosition = 0;
    run.GaugeMax = 100;
    uint32_t v = 640;
    run.OnOutPort(2, v);
    v = 12;
    run.OnOutPort(1, v);
    // Port 1 holds the gauge position and port 2 its maximum, and both read back what was written.
    // Ports 4-8 and 200 leave v unchanged in both directions, while port 3 is the serial port.
    for (uint32_t port : {4u, 5u, 6u, 7u, 8u, 200u}) {
        v = 0x1234;
        run.OnOutPort(port, v);
        run.OnInPort(port, v);
        EXPECT_EQ(v, 0x1234u) << port;
    }
    EXPECT_EQ(run.GaugePosition, 12u);
    EXPECT_EQ(run.GaugeMax, 640u);
    run.OnInPort(1, v);
    EXPECT_EQ(v, 12u);
    run.OnInPort(2, v);
    EXPECT_EQ(v, 640u);
    // No serial port: no data, and writes go nowhere.
    run.OnInPort(3, v);
    EXPECT_EQ(v, 0x8000u);
    run.OnOutPort(3, v);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ExecuteTest, ExitValuesOfBackupAndSignature)
{
    Run("Backup");
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
    ExpectEndedSafely();
    Run("Identify");
    EXPECT_EQ(run.ExitValue, 0xA0C1u);
    ExpectEndedSafely();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ExecuteTest, CancelAnsweredNoGoesOnAndYesStops)
{
    // The fifth printed line answers No, so the run goes on. The tenth answers Yes and stops it,
    // which gives two boxes and a last line of "tick 10".
    int lines = 0;
    view.OnLine = [&] {
        ++lines;
        if (lines == 5) {
            answer = IDNO;
            run.btCancelClick();
        } else if (lines == 10) {
            answer = IDYES;
            run.btCancelClick();
        }
    };
    Run("Endless");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, "Are you sure to cancel  \"Endless\" ?");
    EXPECT_EQ(boxes[0].Caption, "Endless");
    // Stopped after the instruction that printed the tenth line.
    EXPECT_EQ(run.Lines.back(), "tick 10");
    EXPECT_EQ(run.ButtonCaption, "Cancel");
    // The values the script left still reach the parameter list.
    EXPECT_EQ(Parameter("COUNT"), 0xA000000Au);
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, CancelWhileTheDeviceWaitsForInputStillSwitchesOff)
{
    int rounds = 0;
    // Cancels on the third idle pump seen while the supply is on and the button still reads
    // Cancel, which is while the device waits for input. The one box is the cancel confirmation.
    view.OnIdle = [&] {
        if (run.ButtonCaption == run.CancelText && programmer.Lines().SupplyOn() && ++rounds == 3)
            run.btCancelClick();
    };
    Run("Wait input");
    EXPECT_EQ(boxes.size(), 1u);
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, CancelEndsALongDelayAtOnce)
{
    int waited = 0;
    view.OnShow = [&] {
        if (view.Shows == 2) // compiled: the machine exists
            HostMachine->DelayWait = [&](int ms) {
                waited += ms;
                if (waited == 5)
                    run.btCancelClick();
            };
    };
    Run("Long wait");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Long wait");
    EXPECT_EQ(waited, 5);
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Waiting"}));
    ExpectEndedSafely();
    EXPECT_FALSE(HostMachine->StopWaiting);
}

TEST_F(ExecuteTest, ScriptAddressesOutsideTheBufferStopTheRun)
{
    // Buffer1 was sized to 32 bytes, so 0x20 is the first address past its end.
    Run("Outside");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Address 0x00000020 is outside buffer 1.");
    EXPECT_EQ(boxes[0].Caption, "Error");
    EXPECT_EQ(buffer1.Data[31], 0x31);
    EXPECT_TRUE(run.Lines.empty());
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, BufferTwoIsReachedOnlyWhenItExists)
{
    Run("Second");
    ASSERT_TRUE(boxes.empty());
    EXPECT_EQ(buffer2.Data[7], 0xE7);
    EXPECT_FALSE(buffer2.GetMatchBit(7));
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"EBUF E7"}));

    // Runs first with no second buffer at all, then with buffer2 resized by SetSize(-1). Either
    // way address 7 is out of reach, and the box and safe ending are the same.
    for (TDumpBuffer* second : {static_cast<TDumpBuffer*>(nullptr), &buffer2}) {
        boxes.clear();
        buffer2.SetSize(-1);
        run.Buffer2 = second;
        Run("Second");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "Address 0x00000007 is outside buffer 2.");
        ExpectEndedSafely();
    }
}

TEST_F(ExecuteTest, AMachineFaultStopsTheRunWithItsReason)
{
    Run("Fault");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Error");
    EXPECT_NE(boxes[0].Text.find("array index 70000"), std::string::npos) << boxes[0].Text;
    EXPECT_TRUE(run.Lines.empty());
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, OverloadStopsBeforeTheScriptUnlessIgnored)
{
    // A forced overload is seen before the script runs, so the box comes with exit value 0 and the
    // supply off.
    programmer.Lines().SetForcedOverload(true);
    Run("Backup");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Power overload");
    EXPECT_EQ(boxes[0].Caption, "Tarku");
    EXPECT_EQ(boxes[0].Flags, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(run.ExitValue, 0u);
    ExpectEndedSafely();

    boxes.clear();
    WorkParam |= wpIgnoreOverload;
    Run("Backup");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
    ExpectEndedSafely();

    // A run stopped before its script hands on no exit value of an earlier
    // run: its caller would make a backup or switch modules.
    WorkParam &= ~wpIgnoreOverload;
    Run("Backup");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(run.ExitValue, 0u);
    programmer.Lines().SetForcedOverload(false);
    boxes.clear();
    Run("Identify");
    ASSERT_EQ(run.ExitValue, 0xA0C1u);
    // Unplugging after a successful Identify shows that the failed run reports 0, not the 0xA0C1
    // left by the run before.
    usb->Unplugged = true;
    Run("Identify");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "TarkuUSB not present");
    EXPECT_EQ(run.ExitValue, 0u);
}

// A failure on the way to a powered chip switches the supply off and lets
// the programmer go before its box, which the user may leave open: neither
// the chip nor other programs wait for the user meanwhile.
TEST_F(ExecuteTest, PowerUpFailuresSwitchOffAndLetGoBeforeTheirBox)
{
    // Kept because two cases replace OnIdle and must still close the window at the end of a good
    // run; it is put back after each case.
    const auto closeAtTheEnd = view.OnIdle;
    const struct {
        const char* Name;
        std::function<void()> Arrange;
        std::string Text, Caption;
    } cases[] = {
        {"a programmer plugged in since the code was put there", [&] { usb->ReplugAtClaims = true; },
         "Tarku not present.", "Error"},
        // The first pump with the link open is the one before the supply.
        {"no programmer when the supply is set",
         [&] {
             view.OnIdle = [&] {
                 closeAtTheEnd();
                 // Unplugging once Held is seen makes the next transport call fail while the link
                 // is still claimed.
                 if (usb->Held)
                     usb->Unplugged = true;
             };
         },
         "TarkuUSB not present", "Error"},
        {"no power status once the supply is on",
         [&] {
             PowerOnDelay = 1;
             view.OnIdle = [&] {
                 closeAtTheEnd();
                 if (programmer.Lines().SupplyOn())
                     usb->RepliesLost = true;
             };
         },
         "TarkuUSB not present", "Tarku"},
        {"an overload", [&] { programmer.Lines().SetForcedOverload(true); }, "Power overload", "Tarku"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The module's code is in the programmer, as after any run.
        Run("Read");
        ASSERT_TRUE(boxes.empty()) << boxes[0].Text;
        // The fault is arranged only after a good run, so it hits a programmer that already holds
        // the module's code.
        c.Arrange();
        Run("Read");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.Text);
        EXPECT_EQ(boxes[0].Caption, c.Caption);
        EXPECT_FALSE(boxes[0].SupplyOn) << "the supply was on while the box was shown";
        EXPECT_FALSE(boxes[0].ProgrammerHeld) << "the programmer was held while the box was shown";
        ExpectEndedSafely();

        view.OnIdle = closeAtTheEnd;
        // Every fault flag is reset, so the next case starts from a working programmer.
        usb->ReplugAtClaims = usb->Unplugged = usb->RepliesLost = false;
        programmer.Lines().SetForcedOverload(false);
        PowerOnDelay = 0;
        boxes.clear();
    }
}

TEST_F(ExecuteTest, ALinkLostMidRunEndsWithAMessage)
{
    // Replies stop: the next USB read fails; the supply still goes off.
    view.OnLine = [&] { usb->RepliesLost = true; };
    Run("Read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Tarku not present.");
    EXPECT_EQ(boxes[0].Caption, "Error");
    // The log says it too, as a module says a link it finds lost.
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Reading", "Tarku not present."}));
    EXPECT_EQ(Parameter("COUNT"), 0xA0000000u); // I was still 0
    ExpectEndedSafely();

    // The whole device goes: a message, no hang.
    boxes.clear();
    usb->RepliesLost = false;
    // Unplugged fails every call, not only reads, so this checks that a device gone mid run ends
    // with a box rather than a hang.
    view.OnLine = [&] { usb->Unplugged = true; };
    Run("Read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Tarku not present.");
    EXPECT_FALSE(view.Visible);
    EXPECT_FALSE(RunInProgress());
}

TEST_F(ExecuteTest, ADeviceThatNeverStartsTheProcedure)
{
    Run("Read"); // compiled and uploaded
    // Set after an upload, so the second run goes straight to the procedure start and waits for a
    // UsbProcStarted byte that the filter removes.
    usb->HideStart = true;
    boxes.clear();
    Run("Read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Tarku not present.");
    ExpectEndedSafely();
}

TEST_F(ExecuteTest, NoProgrammer)
{
    usb->Unplugged = true;
    Run("Read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "TarkuUSB not present");
    EXPECT_EQ(boxes[0].Caption, "Tarku");
    EXPECT_EQ(boxes[0].Flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(view.Visible);
}

TEST_F(ExecuteTest, HostOnlyModuleNeverTouchesTheLink)
{
    CurrentChip = "Test\\HostOnly";
    ModuleParameters.Clear();
    // Starts true, so the test also fails if OnShow is never called, that is if the run never
    // shows its window.
    bool poweredDuringRun = true;
    view.OnShow = [&] { poweredDuringRun = programmer.Lines().SupplyOn(); };
    Run("&Fill");
    EXPECT_FALSE(poweredDuringRun);
    EXPECT_TRUE(boxes.empty());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer1.Data[size_t(i)], i);
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"filled"}));
}

TEST_F(ExecuteTest, SerialReadWithoutPortGivesNoData)
{
    Run("Uart");
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"uart 00008000"}));
    ExpectEndedSafely();
}

// Every run closes the serial port at its end; a module that uses the port
// still finds it open in each of its runs, not only in the first after it
// was loaded. A port that cannot be opened was reported when the module was
// loaded: the run goes on without it and says nothing.
TEST_F(ExecuteTest, SerialModuleFindsItsPortInEveryRun)
{
    // QCoreApplication keeps references to argc and argv, so they are static to outlive it. The
    // application is created once and reused by later tests.
    static int argc = 1;
    static char appName[] = "test";
    static char* argv[] = {appName, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    int master = -1, slave = -1;
    char name[256];
    // The slave's name becomes ComName. Raw mode on the slave lets the single byte written to the
    // master arrive unchanged, without line buffering or echo.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    InstallModule("serial.chl", testsupport::ReadFileBytes(testsupport::FixturePath("engine/run/serial.chl")));
    ChipList = {"Test\\Runner", "Test\\HostOnly", "Test\\Serial"};
    ModuleFileList = {"runner.chl", "hostonly.chl", "serial.chl"};
    CurrentChip = "Test\\Serial";
    ComName = name;
    OpenModuleComPort(); // as loading the module does
    ASSERT_NE(ComHandle, -1);

    for (const char* sent : {"A", "B", "C"}) {
        SCOPED_TRACE(sent);
        ASSERT_EQ(write(master, sent, 1), 1);
        Run("&Echo");
        // Each run logs the byte as eight hex digits; for "A" the line is "uart 00000041".
        EXPECT_EQ(run.Lines, std::vector<std::string>{"uart 000000" + IntToHex(static_cast<uint8_t>(sent[0]), 2)});
        EXPECT_EQ(ComHandle, -1) << "closed after the run";
    }
    EXPECT_TRUE(boxes.empty());

    // Opening a path that does not exist fails, and each later run reads 0x8000, the value port 3
    // gives without a port, with no box.
    ComName = dir.file("no-such-port");
    EXPECT_FALSE(OpenModuleComPort());
    for (int i = 0; i < 2; ++i) {
        Run("&Echo");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(run.Lines, std::vector<std::string>{"uart 00008000"});
        EXPECT_EQ(ComHandle, -1);
    }

    // Settings the open port does not take are logged; the script goes on.
    ComName = name;
    ASSERT_TRUE(OpenModuleComPort());
    // Both words ask for 9600 baud, one with 8-bit bytes and one with 4-bit bytes. The pty takes
    // the first and refuses the second, which is logged.
    const uint32_t fourBits = 9600u << 12 | 4u << 8, eightBits = 9600u << 12 | 8u << 8;
    run.Lines.clear();
    run.OnSetupUart(eightBits);
    EXPECT_TRUE(run.Lines.empty());
    run.OnSetupUart(fourBits);
    EXPECT_EQ(run.Lines, std::vector<std::string>{SerialSettingsRefusedText});
    // Once the port is closed, refused settings are no longer logged, so Lines keeps its single
    // entry.
    CloseComPort(ComHandle);
    run.OnSetupUart(fourBits);
    EXPECT_EQ(run.Lines.size(), 1u) << "without a port the load has told already";
    EXPECT_TRUE(boxes.empty());
    close(master);
    close(slave);
}

TEST_F(ExecuteTest, ProcedureLookUpFailures)
{
    struct Case {
        std::string Operation, Text, Caption;
    };
    const Case cases[] = {
        {"Nothing", "Pattern not found \"Nothing\".", "Nothing"},
        {"BT|Read", "Procedure not found: : READ", "&Read"},
        {"BTNOPROC|No proc", "Procedure \"NOPROC\" not found.", "No proc"},
        {"Missing", "Procedure \"NOKEY\" not found.", "Missing"},
    };
    // Each case must fail before power: one box, no window and the supply still off.
    for (const Case& c : cases) {
        boxes.clear();
        Run(c.Operation);
        ASSERT_EQ(boxes.size(), 1u) << c.Operation;
        EXPECT_EQ(boxes[0].Text, c.Text);
        EXPECT_EQ(boxes[0].Caption, c.Caption);
        EXPECT_FALSE(view.Visible);
        EXPECT_FALSE(programmer.Lines().SupplyOn());
    }

    boxes.clear();
    // A chip missing from ChipList fails the look-up of the chip itself, before any procedure is
    // sought.
    CurrentChip = "Test\\Elsewhere";
    Run("Read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Test\\Elsewhere  not found in device list.");
}

TEST_F(ExecuteTest, ModuleButtonNamesTheProcedure)
{
    // With a BT operation the run's caption becomes the procedure name, BACKUP, not the button
    // text after the bar.
    Run("BTBACKUP|Make backup");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(run.Caption, "BACKUP");
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
}

TEST_F(ExecuteTest, CompileErrorsGoToTheErrorsWindow)
{
    InstallModule("runner.chl", "[DESCRIPTION]\nLOCATION = Test\\Runner;\n[MENU]\nREAD = \"&Read\";\n[HOST]\n"
                                "PROC READ {\n  NOSUCH = 1;\n}\n");
    Run("&Read");
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(view.CompilerErrors.Count(), 1);
    EXPECT_EQ(view.CompilerErrors[0], "Line 7: Unknown expression \"NOSUCH\".");
    EXPECT_FALSE(view.Visible);
}

TEST_F(ExecuteTest, ARunStartedInsideARunIsRefused)
{
    // The hook clears itself first so the nested call happens once. The refused inner run leaves
    // the outer one intact: six lines and exit value 1, as in PrintFormatsAndLineRules.
    view.OnLine = [&] {
        view.OnLine = nullptr;
        EXPECT_TRUE(RunInProgress());
        run.RunModuleProcedure("Backup", 8);
    };
    Run("Print texts");
    EXPECT_EQ(run.ExitValue, 1u);
    EXPECT_EQ(run.Lines.size(), 6u);
    ExpectEndedSafely();
}

// ---- pin test ----

class ExecutePinTest : public ExecuteTest {
protected:
    void SetUp() override
    {
        ExecuteTest::SetUp();
        // Turns the pin test on and writes a stub picture, so that the pin tester is handed an
        // existing path.
        WorkParam |= wpPinTestBeforeRun;
        testsupport::WriteFileBytes(dir.file("bmps/runner.bmp"), "BM");
    }
    TSimChip* Insert(uint8_t contact)
    {
        auto chip = std::make_unique<TLoopbackChip>(0, 1, 0x80, 0x08);
        // Each set bit of ContactLines is a line in contact. Passing ~0x02 leaves one line open,
        // and the pin tester is then handed 0x02 as its result.
        chip->ContactLines = contact;
        return programmer.Lines().Attach(std::move(chip));
    }
};

// After the test the ground and supply lines are switched; nothing else is
// sent, so the levels of its last round (line 8 low, the others released)
// are what the procedure finds.
TEST_F(ExecutePinTest, PassingTestIsLoggedAndTheLinesAreSwitched)
{
    Insert(0xFF);
    view.OnShow = [&] {
        if (view.Shows == 2) {
            EXPECT_EQ(programmer.Lines().Latch(), 0x7F);
            EXPECT_TRUE(programmer.Lines().SupplyOn());
            EXPECT_EQ(programmer.Lines().VccLines(), 0x80);
            EXPECT_EQ(programmer.Lines().GndLines(), 0x08);
        }
    };
    Run("Backup");
    EXPECT_TRUE(view.PinTests.empty());
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Pin test OK."}));
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
    ExpectEndedSafely();
}

TEST_F(ExecutePinTest, FailedTestAsksThePinTester)
{
    // No chip: the ground line never goes low.
    view.PinTesterGoesOn = false;
    Run("Backup");
    ASSERT_EQ(view.PinTests.size(), 1u);
    EXPECT_EQ(view.PinTests[0], -1);
    EXPECT_EQ(view.Picture, NativePath(dir.file("bmps/runner.bmp")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(run.ExitValue, 0u);
    ExpectEndedSafely();

    // A pin without contact; Continue runs the procedure anyway.
    Insert(static_cast<uint8_t>(~0x02));
    view.PinTesterGoesOn = true;
    Run("Backup");
    ASSERT_EQ(view.PinTests.size(), 2u);
    EXPECT_EQ(view.PinTests[1], 0x02);
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
    ExpectEndedSafely();
}

TEST_F(ExecutePinTest, MaskedLinesAndInfoAreNotTested)
{
    Insert(static_cast<uint8_t>(~0x04));
    std::string text = testsupport::ReadFileBytes(testsupport::FixturePath("engine/run/runner.chl"));
    // The missing contact is at 0x04, and the inserted mask 11111011 leaves that line out of the
    // test, so it passes with "Pin test OK.".
    text.replace(text.find("VOLTAGE"), 0, "PINTEST = 11111011;\n");
    InstallModule("runner.chl", text);
    Run("Backup");
    EXPECT_TRUE(view.PinTests.empty());
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Pin test OK."}));

    programmer.Lines().RemoveChips();
    // After RemoveChips, Info runs with no chip in the socket, yet nothing is logged and the pin
    // tester is never asked.
    Run("Info");
    EXPECT_TRUE(view.PinTests.empty());
    EXPECT_TRUE(run.Lines.empty());
    ExpectEndedSafely();
}

TEST_F(ExecutePinTest, NoGroundPinNoTest)
{
    std::string text = testsupport::ReadFileBytes(testsupport::FixturePath("engine/run/runner.chl"));
    // Erases the eight characters of "GND = 4;", leaving the module with no ground pin.
    text.erase(text.find("GND = 4;"), 8);
    InstallModule("runner.chl", text);
    Run("Backup"); // no chip in the socket: a test would fail
    EXPECT_TRUE(view.PinTests.empty());
    EXPECT_EQ(run.ExitValue, 0x7FFFFFFFu);
    ExpectEndedSafely();
}

} // namespace
