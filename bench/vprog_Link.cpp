// The link to the in-process virtual programmer: a stream of bytes a device
// procedure sends, the device interpreter alone, and a full code upload.
#include "vprog/VirtualUsb.h"

#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/TCompil.h"
#include "engine/uCompiler.h"

#include <benchmark/benchmark.h>

namespace {

// Compiles the device procedure once per process, on first call, and hands back the same result to
// every later caller; the procedure loops forever sending A over USB and then incrementing it, so
// the host sees consecutive byte values.
const TCompiler& StreamDevice()
{
    static const TCompiler compiled = [] {
        TCompiler c;
        for (const char* line : {"[DEVICE]", "VAR A;", "PROC STREAM {", "  WHILE {", "    USB = A;", "    A++;",
                                 "  }", "}"})
            c.Lines.Add(line);
        c.Compile();
        return c;
    }();
    return compiled;
}

// A virtual programmer that is the link's transport while it lives: the
// link never keeps a programmer that has gone, however the benchmark ends.
struct TLinkedProgrammer {
    TVirtualProgrammer vp;
    TLinkedProgrammer() { SetUsbTransport(std::make_unique<TVirtualUsb>(vp)); }
    ~TLinkedProgrammer() { SetUsbTransport(nullptr); }
    TLinkedProgrammer(const TLinkedProgrammer&) = delete;
    TLinkedProgrammer& operator=(const TLinkedProgrammer&) = delete;
};

void BM_DeviceReadByteStream(benchmark::State& state)
{
    // The guard must outlive every device call below: its destructor clears the transport on each
    // return, the SkipWithError ones included.
    const TLinkedProgrammer linked;
    if (!OpenDevice() || UploadCode(StreamDevice().Code, StreamDevice().CodeLength) != 0 ||
        !RunDeviceProcedure(0)) {
        state.SkipWithError("device set-up failed");
        return;
    }
    constexpr int Chunk = 65536;
    // Kept as uint8_t so it wraps from 255 to 0 together with the bytes read, and kept across
    // iterations so each chunk continues the stream where the last one stopped instead of
    // restarting it.
    uint8_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < Chunk; ++i) {
            uint8_t b;
            if (DeviceReadByte(b) != 0 || b != expected++) {
                state.SkipWithError("stream broken");
                return;
            }
        }
    }
    // Each iteration reads Chunk bytes, so for example 10 iterations report 10 × 65536 = 655360
    // bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Chunk);
}
BENCHMARK(BM_DeviceReadByteStream);

void BM_Interpreter(benchmark::State& state)
{
    // 100 x 65535 rounds of a three-instruction loop.
    TAsmCompiler asmc;
    for (const char* line : {"LDI R3,100", "OUTER:", "LDI R2,0", "INNER:", "INC 199", "CMPI R2,$FFFF", "JNZ INNER",
                             "DEC 201", "JNZ OUTER", "RET"})
        asmc.Source.Add(line);
    asmc.Assemble();
    TLineModel lines;
    TByteQueue input, output;
    TDeviceCpu cpu(lines, input, output);
    cpu.LoadCode(asmc.Code.data(), static_cast<size_t>(asmc.CodeLength));
    // Sets the run length to its largest value so that Run(1) is not cut short before the nested
    // loop finishes.
    cpu.MaxRunLength = UINT64_MAX;
    // Instruction totals below are differences from this snapshot.
    const uint64_t before = cpu.InstructionCount();
    for (auto _ : state) {
        // Restarting at address 0 makes every iteration run the whole nested loop again.
        cpu.Start(0);
        if (cpu.Run(1) != TDeviceStop::Ended) {
            state.SkipWithError(cpu.FaultText().c_str());
            return;
        }
    }
    // The total covers all iterations; kIsRate divides it by the elapsed time, which gives
    // instructions per second.
    state.SetItemsProcessed(static_cast<int64_t>(cpu.InstructionCount() - before));
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(cpu.InstructionCount() - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Interpreter)->Unit(benchmark::kMillisecond);

void BM_Upload2048(benchmark::State& state)
{
    const TLinkedProgrammer linked;
    if (!OpenDevice()) {
        state.SkipWithError("the link did not open");
        return;
    }
    std::vector<uint8_t> image(DeviceCodeSize);
    // Each byte is i*7 cut to eight bits, e.g. i = 40 gives 280, stored as 24.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state)
        if (UploadCode(image, DeviceCodeSize) != 0) {
            state.SkipWithError("upload failed");
            return;
        }
}
BENCHMARK(BM_Upload2048)->Unit(benchmark::kMicrosecond);

} // namespace
