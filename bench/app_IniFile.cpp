// The settings file at start-up and exit when a damaged or hand-edited one
// holds 100,000 recent files: loading keeps the File menu's count, and the
// save writes the sections back in one pass each.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "app/IniFile.h"
#include "engine/Global.h"
#include "platform/Paths.h"

namespace {

std::string LongRecentFiles(int count)
{
    std::string s = "[Parameters]\r\nPowerOnDelay=100\r\n[Recent Files]\r\n";
    for (int i = 0; i < count; ++i)
        s += std::to_string(i) + "=C:\\work\\dumps\\chip" + std::to_string(i) + ".bin\r\n";
    return s + "[Files]\r\nFile1=a.bin\r\n";
}

void BM_LoadAndSaveLongRecentFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string saved = ProgramFolder();
    SetProgramFolder(dir.path().toStdString());
    const std::string text = LongRecentFiles(static_cast<int>(state.range(0)));
    const std::string file = dir.filePath("TARKU.INI").toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        LoadSettings();
        if (!SaveSettings())
            state.SkipWithError("the settings were not saved");
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["recent_files"] = RecentFiles.Count();
    SetProgramFolder(saved);
}
BENCHMARK(BM_LoadAndSaveLongRecentFiles)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
