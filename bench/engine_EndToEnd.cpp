// Read of a simulated 24C512 and of a 2 MiB SPI flash through the whole road
// of a device operation (run routine, host machine, link, device code on the
// virtual programmer's lines, chip), and the same flash read with the host
// machine left out and with the link left out, to show where the time goes;
// the whole read and the one without the host machine also side by side,
// as a ratio.
#include "engine/CompAndLoad.h"
#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/Modules.h"
#include "engine/uExecuteRun.h"
#include "engine/uHost.h"
#include "buffer/HDumpBuffer.h"
#include "platform/Paths.h"
#include "vprog/Socket.h"
#include "vprog/VirtualUsb.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include <stdlib.h>

namespace {

class TQuietView : public TExecuteView {
public:
    TExecuteRun Run{*this};
    void ShowWindow() override {}
    void HideWindow() override {}
    bool ShowPinTester(int16_t, uint8_t, const std::string&) override { return false; }
    void ShowCompilerErrors(const TStringList&) override {}
    void Idle() override
    {
        if (Run.ButtonCaption == Run.CloseText)
            Run.Tag = -1;
    }
};

// The shipped data folder is the program folder: modules and signatures.
void SetUpProgram()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // the run pumps messages as in the program
    SetProgramFolder(TARKU_DATA);
    ChipList.Clear();
    ModuleFileList.Clear();
    for (const char* module : {"24C512.chl", "25F16.chl"}) {
        TStringList locations;
        ReadModuleLocation(NativePath(std::string("scripts\\") + module), locations);
        for (const std::string& entry : locations) {
            ChipList.Add(entry);
            ModuleFileList.Add(module);
        }
    }
    PowerOnDelay = 0;
    UsbTimeOut = 200;
    WorkParam = WorkParamDefault & ~wpPinTestBeforeRun;
}

// The chip's image: a file of the chip's size with bytes of a fixed
// pattern, in a temporary folder of its own, removed with it.
class TChipImageFile {
public:
    explicit TChipImageFile(int32_t size)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tarku-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("cannot create a temp folder");
        folder_ = folder;
        std::string bytes(static_cast<size_t>(size), '\0');
        std::mt19937 random(1);
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::ofstream(Path(), std::ios::binary) << bytes;
    }
    ~TChipImageFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TChipImageFile(const TChipImageFile&) = delete;
    TChipImageFile& operator=(const TChipImageFile&) = delete;
    std::string Path() const { return (folder_ / "chip.bin").string(); }

private:
    std::filesystem::path folder_;
};

struct TRoad {
    TChipImageFile image;
    TVirtualProgrammer programmer;
    TQuietView view;
    TDumpBuffer buffer;
    TSimChip* chip = nullptr;
    // Why the chip could not be put in the socket; empty when it was.
    std::string error;

    TRoad(const char* chipName, const std::string& entry, int32_t bufferSize) : image(bufferSize)
    {
        SetUpProgram();
        SetUsbTransport(std::make_unique<TVirtualUsb>(programmer));
        TSocketSetup setup;
        setup.Chip = chipName;
        setup.Image = image.Path();
        error = InsertChip(programmer.Lines(), setup, &chip);
        CurrentChip = entry;
        buffer.SetSize(bufferSize);
        view.Run.Buffer1 = &buffer;
    }
    ~TRoad() { SetUsbTransport(nullptr); }

    // A read through the whole road; false when it did not end as a read
    // that succeeded.
    bool Read(int voltageIndex)
    {
        view.Run.RunModuleProcedure("&Read", voltageIndex);
        return view.Run.ExitValue == 0x7FFFFFFF;
    }
    // The first read, outside the timing: it compiles and uploads the
    // module. False, with the benchmark skipped, when the chip or the read
    // failed, so that nothing it did not make is used.
    bool Prepared(benchmark::State& state, int voltageIndex)
    {
        if (!error.empty()) {
            state.SkipWithError(("the chip could not be put in the socket: " + error).c_str());
            return false;
        }
        if (!Read(voltageIndex) || !HostMachine) {
            state.SkipWithError("the read failed");
            return false;
        }
        return true;
    }

    void Parameters(std::initializer_list<std::pair<const char*, uint32_t>> controls)
    {
        ModuleParameters.Clear();
        for (const auto& [name, value] : controls)
            ModuleParameters.AddObject(name, value);
        for (const char* name : {"ActiveBuffer", "WordMode1", "WordMode2", "GlobalVerify"})
            ModuleParameters.AddObject(name, 0);
        for (const char* name : {"ForceCloseAfterWrite", "ForceCloseAfterRead", "ForceCloseAfterVerify"})
            ModuleParameters.AddObject(name, 1);
    }
};

void Report(benchmark::State& state, TRoad& road, uint64_t instructions0, double bytes)
{
    state.counters["device_instr_per_byte"] =
        static_cast<double>(road.programmer.Cpu().InstructionCount() - instructions0) / (bytes * state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// Supply voltage indexes: 5.0 V for the EEPROMs, 3.3 V for the flash.
constexpr int Volts50 = 8, Volts33 = 2;

void WholeRoad(benchmark::State& state, const char* chip, const char* entry, int32_t size, int voltageIndex,
               std::initializer_list<std::pair<const char*, uint32_t>> controls)
{
    TRoad road(chip, entry, size);
    road.Parameters(controls);
    if (!road.Prepared(state, voltageIndex))
        return;
    const uint64_t instructions0 = road.programmer.Cpu().InstructionCount();
    for (auto _ : state) {
        road.Parameters(controls);
        if (!road.Read(voltageIndex)) {
            state.SkipWithError("the read failed");
            return;
        }
    }
    Report(state, road, instructions0, size);
}

void BM_Read24C512(benchmark::State& state)
{
    WholeRoad(state, "24C512", "Serial EEPROM\\I2C 16 bit address\\24C512", 65536, Volts50,
              {{"VERIFYWRITE", 0}});
}
BENCHMARK(BM_Read24C512)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Read25F16(benchmark::State& state)
{
    WholeRoad(state, "25F16", "Serial Flash\\SPI\\25F16", 0x200000, Volts33, {{"VERIFYWRITE", 0}});
}
BENCHMARK(BM_Read25F16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The flash read without the host machine: the module's device procedure
// started and its bytes taken through the link, as the script would. The
// address of the procedure the module's read compiled; -1, with the
// benchmark skipped, when there is none.
int DeviceProcedure(benchmark::State& state, const std::string& name)
{
    const TStringList& p = HostMachine->Compiler.ProcAddresses;
    for (int i = 0; i + 1 < p.Count(); i += 2)
        if (p[i] == name)
            return std::stoi(p[i + 1]);
    state.SkipWithError(("the module has no device procedure " + name).c_str());
    return -1;
}

// The bytes of the flash taken through the link routines as the script
// would take them, with no host machine; false when the link did not give
// them all.
bool ReadThroughTheLink(int rddata)
{
    bool read = OpenDevice() && SetDevicePower(0x80, 0x08, Volts33) &&
                RunDeviceProcedure(static_cast<uint16_t>(rddata));
    for (uint8_t b : {0, 0, 0, 0x00, 0x20})
        read = read && DeviceWriteByte(b);
    uint8_t sum = 0;
    for (int i = 0; read && i < 0x200000; ++i) {
        uint8_t b = 0;
        read = DeviceReadByte(b) == 0;
        sum = static_cast<uint8_t>(sum + b);
    }
    benchmark::DoNotOptimize(sum);
    DevicePowerOff();
    CloseDevice();
    return read;
}

void BM_Read25F16LinkAndDevice(benchmark::State& state)
{
    TRoad road("25F16", "Serial Flash\\SPI\\25F16", 0x200000);
    road.Parameters({{"VERIFYWRITE", 0}});
    if (!road.Prepared(state, Volts33)) // compiles and uploads the module
        return;
    const int rddata = DeviceProcedure(state, "RDDATA");
    if (rddata < 0)
        return;
    const uint64_t instructions0 = road.programmer.Cpu().InstructionCount();
    for (auto _ : state)
        if (!ReadThroughTheLink(rddata)) {
            state.SkipWithError("the link did not give the chip's bytes");
            return;
        }
    Report(state, road, instructions0, 0x200000);
}
BENCHMARK(BM_Read25F16LinkAndDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole road and the link with the device alone, side by side on one
// socket, so that what the run routine and the host machine add shows as
// one figure: whole_over_link is the whole read's time over the link's.
void BM_Read25F16WholeOverLink(benchmark::State& state)
{
    TRoad road("25F16", "Serial Flash\\SPI\\25F16", 0x200000);
    road.Parameters({{"VERIFYWRITE", 0}});
    if (!road.Prepared(state, Volts33))
        return;
    const int rddata = DeviceProcedure(state, "RDDATA");
    if (rddata < 0)
        return;
    using Clock = std::chrono::steady_clock;
    Clock::duration whole{}, link{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        road.Parameters({{"VERIFYWRITE", 0}});
        const bool read = road.Read(Volts33);
        const Clock::time_point middle = Clock::now();
        if (!read) {
            state.SkipWithError("the read failed");
            return;
        }
        const bool linkRead = ReadThroughTheLink(rddata);
        const Clock::time_point end = Clock::now();
        if (!linkRead) {
            state.SkipWithError("the link did not give the chip's bytes");
            return;
        }
        whole += middle - start;
        link += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["whole_ms"] = ms(whole);
    state.counters["link_ms"] = ms(link);
    state.counters["whole_over_link"] = ms(whole) / ms(link);
}
BENCHMARK(BM_Read25F16WholeOverLink)->Unit(benchmark::kMillisecond)->UseManualTime();

// The device procedure alone: the programmer's pipes read in large pieces,
// no link routines, no host machine.
void BM_Read25F16DeviceOnly(benchmark::State& state)
{
    TRoad road("25F16", "Serial Flash\\SPI\\25F16", 0x200000);
    road.Parameters({{"VERIFYWRITE", 0}});
    if (!road.Prepared(state, Volts33))
        return;
    const int rddata = DeviceProcedure(state, "RDDATA");
    if (rddata < 0)
        return;
    const uint64_t instructions0 = road.programmer.Cpu().InstructionCount();
    TVirtualProgrammer& vp = road.programmer;
    std::vector<uint8_t> piece(65536);
    for (auto _ : state) {
        const uint8_t power[] = {2, 13, 1, 0, 4, 0x08, 3, 0x80}; // 3.3 V
        vp.Write(power, sizeof power);
        const uint8_t start[] = {9, 0, static_cast<uint8_t>(rddata >> 8), static_cast<uint8_t>(rddata), 0, 0, 0, 0x00, 0x20};
        vp.Write(start, sizeof start);
        size_t got = 0;
        uint8_t ack[2];
        vp.Read(ack, 2); // "o", "U"
        while (got < 0x200000) {
            const size_t n = vp.Read(piece.data(), piece.size());
            if (n == 0)
                break;
            got += n;
        }
        if (got != 0x200000) {
            state.SkipWithError("short read");
            return;
        }
        const uint8_t off[] = {1, 1};
        vp.Write(off, sizeof off);
    }
    Report(state, road, instructions0, 0x200000);
}
BENCHMARK(BM_Read25F16DeviceOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
