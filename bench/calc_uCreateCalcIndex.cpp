// The calculators index of many folders and calculators: making the tree
// from the scan's entries, and checking the two index files against each
// other, take time linear in the number of entries. Each run does both for
// N and for 8N entries and reports an error where 8N takes 32 times as long
// as N or longer: linear work gives about 8 (a little more as the sorts and
// the caches feel the size), a name looked up by a scan of its section
// about 64. The names share a long beginning, so that comparing two costs
// what it would for long names and a scan outweighs everything else even
// at N. Each time is the process's processor time, the least of three
// runs, so that a loaded machine or one slow run cannot make a linear
// index look quadratic.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calc/uCreateCalcIndex.h"
#include "calc/uCreateCalcIndexTree.h"
#include "platform/Paths.h"

namespace {

constexpr int Growth = 8;
constexpr double MostRatio = 32;

// Every other calculator in a folder of its own, the rest at the top: the
// top section holds a child per entry.
std::vector<TCalcIndexEntry> Entries(int count)
{
    const std::string common = "A calculator among very many of the benchmark ";
    std::vector<TCalcIndexEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(1000000 + i);
        entries.push_back({i % 2 ? common + "folder " + n + "\\C" : common + n, "c" + n + ".cal"});
    }
    return entries;
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Work>
double LeastCpuSeconds(Work work)
{
    double least = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = CpuSeconds();
        work();
        const double took = CpuSeconds() - start;
        least = run == 0 ? took : std::min(least, took);
    }
    return least;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct TTimes {
    double Tree = 0;
    double Check = 0;
    bool Agrees = false;
};

// `calculators`: the calculators folder, with "/".
TTimes TimeIndex(int count, const std::string& calculators)
{
    const std::vector<TCalcIndexEntry> entries = Entries(count);
    TTimes times;
    std::string ini;
    times.Tree = LeastCpuSeconds([&] { ini = IndexIniText(entries, false, nullptr); });
    std::string txt;
    for (const TCalcIndexEntry& e : entries)
        txt += "[" + e.Path + "]\r\nFile=" + e.File + "\r\n";
    WriteFile(calculators + "index.txt", txt);
    WriteFile(calculators + "index.ini", ini);
    times.Check = LeastCpuSeconds([&] { times.Agrees = CalculatorsIndexAgrees(); });
    return times;
}

void BM_IndexOfManyFoldersInLinearTime(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string saved = ProgramFolder();
    SetProgramFolder(dir.path().toStdString());
    const std::string calculators = dir.filePath("Calculators/").toStdString();
    std::filesystem::create_directories(calculators);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const TTimes small = TimeIndex(count, calculators);
        const TTimes large = TimeIndex(Growth * count, calculators);
        const double treeRatio = large.Tree / small.Tree, checkRatio = large.Check / small.Check;
        state.counters["tree_ratio"] = treeRatio;
        state.counters["check_ratio"] = checkRatio;
        char why[160];
        std::snprintf(why, sizeof why, "%d times the entries took %.1f times as long to make the tree and %.1f "
                                       "times as long to check (less than %.0f expected)",
                      Growth, treeRatio, checkRatio, MostRatio);
        if (!small.Agrees || !large.Agrees)
            state.SkipWithError("the index made does not agree with its file list");
        else if (treeRatio >= MostRatio || checkRatio >= MostRatio)
            state.SkipWithError(why);
    }
    SetProgramFolder(saved);
}
BENCHMARK(BM_IndexOfManyFoldersInLinearTime)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
