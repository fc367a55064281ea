// The machine on compiled random scripts and on raw code words: every run
// ends within its step budget without touching memory outside the machine.
// Each input gets a fresh machine, so that a crash replays from its input
// alone; FINDSIGNATURE reads a small signature table in a program folder of
// the fuzzer's own.
#include "engine/Global.h"
#include "engine/uHost.h"

#include "FuzzProgramFolder.h"
#include "TestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void MakeProgramFolder()
{
    static const bool ready = [] {
        const testsupport::TempDir& dir = testsupport::FuzzProgramFolder();
        testsupport::WriteFileBytes(dir.file("signatures.cfg"),
                                    "; signature = chip\r\n1=Memory\\24C02\r\n2=W25Q80\r\nEF4014=Flash\\W25Q80\r\n"
                                    "3=\r\n4=Nowhere\r\n");
        ChipList = {"Memory\\24C02", "Flash\\W25Q80"};
        return true;
    }();
    (void)ready;
}

void RunAll(THost& host)
{
    for (int p = 0; p < host.Procedures.Count(); ++p) {
        host.PC = host.Procedures[p].Number;
        host.SP = 0;
        host.SelectProcedure(host.Procedures[p].Name.substr(4));
        for (int i = 0; i < 20000; ++i)
            if (host.Step() != THost::StepContinue)
                break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MakeProgramFolder();
    THost host;
    host.DelayWait = [](int) {};
    host.OnInPort = [](uint32_t port, uint32_t& v) { v = port * 3 + 1; };
    host.OnBufferRead = [](int, uint32_t address, uint32_t& v) { v = address & 0xFF; };
    host.OnSelectRead = [](int, uint32_t address, uint32_t& v) { v = address & 1; };
    if (size > 0 && data[0] == 0xFF) {
        // Raw code: words straight from the input.
        const size_t words = std::min<size_t>((size - 1) / 4, THost::CodeWords);
        std::memcpy(host.Code.data(), data + 1, words * 4);
        host.CodeLength = static_cast<int32_t>(words);
        host.Procedures.Clear();
        host.Procedures.Add("PROCRAW", 0);
        RunAll(host);
        return 0;
    }
    host.Source.SetText("[HOST]\n" + std::string(reinterpret_cast<const char*>(data), size));
    host.CompileSource();
    if (host.Errors.Empty())
        RunAll(host);
    return 0;
}
