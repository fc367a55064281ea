// Loading skins built to stall a loader, side by side with the project's
// ordinary skin: long parent chains and loops, small pictures that claim a
// large size and break early, names of pictures that are not there, options
// texts of any size, long gradients, deep chains of parent classes and many
// sections, pictures that together pass the memory budget, packed entries
// that no key names; and icons of an image list. Each iteration is one
// whole load, of a packed skin held in memory or of a skin folder (or of
// one icon); a refused load counts like a finished one.
// Counters: "peakMB", the most memory one load held above what the process
// held before it; "loads", 1 when the skin loaded and 0 when it was refused.
#include "skin/acSkinLoader.h"

#include "skin/acIcoFile.h"

#include "../tests/skin/HostileSkins.h"
#include "../tests/skin/IcoBuilder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using hostile::SectionName;

constexpr int kSections = 3000;

// Every section names the next as its parent; with `loop` the last names
// the first.
std::vector<TPackEntry> ParentChain(bool loop)
{
    std::string text = hostile::kGlobal;
    for (int i = 0; i < kSections; ++i)
        text += "[" + SectionName(i) + "]\r\nPARENTCLASS=" + SectionName(i + 1 < kSections || !loop ? i + 1 : 0)
                + "\r\n";
    return {{"Options.dat", text}};
}

std::vector<TPackEntry> Ordinary()
{
    std::vector<TPackEntry> files;
    for (const auto& [name, bytes] : SkinFiles(ProjectPalette()))
        files.push_back({name, bytes});
    return files;
}

// A value of /proc/self/status, in kB.
long StatusKB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return 0;
}

// Hands freed memory back and starts the high-water mark of resident memory
// afresh; the resident memory then held.
long ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKB("VmRSS");
}

// The skins written as folders, removed when the benchmark ends.
struct TFolders {
    std::string root = (std::filesystem::temp_directory_path() / ("tarku-hostile-" + std::to_string(getpid())))
                           .string();
    ~TFolders()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};
TFolders& Folders()
{
    static TFolders folders;
    return folders;
}

struct TCase {
    const char* name;
    std::function<std::vector<TPackEntry>()> files;
    bool folder, packed;
};

void Register(const TCase& c)
{
    // Built once, when the row first runs.
    auto files = std::make_shared<std::vector<TPackEntry>>();
    auto ready = std::make_shared<bool>(false);
    auto build = [=] {
        if (!*ready)
            *files = c.files(), *ready = true;
    };
    auto run = [](benchmark::State& state, const std::function<bool(TacSkinContent&, std::string&)>& load) {
        bool loads = false;
        const long before = ResetPeak();
        for (auto _ : state) {
            TacSkinContent skin;
            std::string error;
            loads = load(skin, error);
            benchmark::DoNotOptimize(skin);
        }
        state.counters["peakMB"] = double(StatusKB("VmHWM") - before) / 1024;
        state.counters["loads"] = loads;
    };
    if (c.packed) {
        auto bytes = std::make_shared<std::string>();
        benchmark::RegisterBenchmark((std::string(c.name) + " (packed)").c_str(), [=](benchmark::State& state) {
            build();
            if (bytes->empty())
                *bytes = PackSkin(*files);
            run(state, [&](TacSkinContent& skin, std::string& error) {
                return LoadPackedSkin(*bytes, {}, "", skin, error);
            });
        })->Unit(benchmark::kMillisecond);
    }
    if (c.folder) {
        const std::string folder = Folders().root + "/" + c.name;
        benchmark::RegisterBenchmark((std::string(c.name) + " (folder)").c_str(), [=](benchmark::State& state) {
            build();
            if (!std::filesystem::exists(folder))
                hostile::WriteFolder(folder, *files);
            run(state, [&](TacSkinContent& skin, std::string& error) {
                return LoadSkinFolder(folder, {}, skin, error);
            });
        })->Unit(benchmark::kMillisecond);
    }
}

const std::string& BrokenJpeg()
{
    static const std::string jpeg = hostile::TruncatedJpeg(8192, 8192, 1100, false);
    return jpeg;
}
const std::string& ProgressiveJpeg()
{
    static const std::string jpeg = hostile::TruncatedJpeg(8192, 8192, 1001, true);
    return jpeg;
}

const std::string& BlankPng4k()
{
    static const std::string png = hostile::BlankPng(4096, 4096);
    return png;
}

const TCase kCases[] = {
    {"ordinary skin", Ordinary, true, true},
    {"parent chain of 3000", [] { return ParentChain(false); }, false, true},
    {"parent loop of 3000", [] { return ParentChain(true); }, false, true},
    {"500 broken PNGs 8192x8192", [] { return hostile::Pictures(500, hostile::BrokenPng(8192, 8192), false); }, true,
     true},
    {"10 broken JPEGs 8192x8192", [] { return hostile::Pictures(10, BrokenJpeg(), true); }, true, true},
    {"500 broken JPEGs 8192x8192", [] { return hostile::Pictures(500, BrokenJpeg(), true); }, true, true},
    {"1 progressive JPEG 8192x8192", [] { return hostile::Pictures(1, ProgressiveJpeg(), true); }, true, true},
    {"2 progressive JPEGs 8192x8192", [] { return hostile::Pictures(2, ProgressiveJpeg(), true); }, true, true},
    {"20000 missing names, 500 files", [] { return hostile::MissingNames(20000, 1, 500); }, true, true},
    {"10000 missing names x 100 keys", [] { return hostile::MissingNames(10000, 100, 10); }, true, true},
    {"300 missing names x 100 keys", [] { return hostile::MissingNames(300, 100, 10); }, true, true},
    {"options text of 50 MB", [] { return hostile::LargeOptions(50'000'000); }, true, false},
    {"options text of 64 MiB", [] { return hostile::LargeOptions(size_t(64) << 20); }, false, true},
    {"options text of 1 MB", [] { return hostile::LargeOptions(1'000'000); }, true, true},
    {"gradient of 1 MB", [] { return hostile::LongGradient(1'000'000); }, true, true},
    {"10 KB gradients inherited by 1000", [] { return hostile::InheritedGradient(10'000, 1000); }, true, true},
    {"10 KB gradients inherited by 40000", [] { return hostile::InheritedGradient(10'000, 40'000); }, true, true},
    {"10000 sections 63 deep", [] { return hostile::DeepChains(62, 10'000); }, true, true},
    {"40761 sections 63 deep", [] { return hostile::DeepChains(62, 40'761); }, true, true},
    {"139800 empty sections", [] { return hostile::TinySections(139'800); }, true, true},
    {"2 PNGs 4096x4096", [] { return hostile::Pictures(2, BlankPng4k(), false); }, true, true},
    {"4 PNGs 4096x4096", [] { return hostile::Pictures(4, BlankPng4k(), false); }, true, true},
    {"3 BMPs 4096x4096", [] { return hostile::Pictures(3, hostile::BlankBmp(4096, 4096), false, ".BMP"); }, true, true},
    {"4 progressive JPEGs 4096x4096", [] { return hostile::Pictures(4, hostile::BlankJpeg(4096, 4096, true), true); },
     true, true},
    {"130000 sections and 2 PNGs 4096x4096",
     [] {
         auto files = hostile::Pictures(2, BlankPng4k(), false);
         files[0].data += hostile::TinySections(130'000)[0].data.substr(std::string(hostile::kGlobal).size());
         return files;
     },
     true, true},
    {"4 unnamed entries of 63 MiB", [] { return hostile::UnnamedEntries(4, size_t(63) << 20); }, false, true},
    {"options of 2 MB after 3 entries of 64 MiB",
     [] {
         auto files = hostile::UnnamedEntries(3, size_t(64) << 20);
         files.push_back(hostile::LargeOptions(2'000'000)[0]);
         files.erase(files.begin());
         return files;
     },
     false, true},
};

// An image list's icon: one PNG picture of the size given, all blank.
void Icon(benchmark::State& state)
{
    const uint32_t side = uint32_t(state.range(0));
    const std::string file = icotest::File({{0, 0, 32, hostile::BlankPng(side, side)}});
    bool loads = false;
    const long before = ResetPeak();
    for (auto _ : state) {
        TByteStream stream(file);
        try {
            benchmark::DoNotOptimize(LoadIconFromStream(stream, 32, 32));
            loads = true;
        } catch (const std::exception&) {
            loads = false;
        }
    }
    state.counters["peakMB"] = double(StatusKB("VmHWM") - before) / 1024;
    state.counters["loads"] = loads;
}
BENCHMARK(Icon)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    for (const TCase& c : kCases)
        Register(c);
    return true;
}();

} // namespace
