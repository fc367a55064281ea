// Compiling a large calculator: many controls, variables and procedures
// with expressions, conditions, loops and string building; and a hostile one
// of 100,000 distinct string literals, refused as larger than the image.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/uCalcCompiler.h"

namespace {

// Ten groups of five HEXDIGIT and LABEL pairs give fifty controls, H0 to H49 and L0 to L49; group
// g sits g*55 down, so group 3 starts at 165.
std::string LargeCalculator()
{
    std::string s = "[Bench\\Large]\r\n! A generated calculator.\r\nSIZE(800,600);\r\nFORM{\r\n";
    for (int g = 0; g < 10; ++g) {
        s += "GROUP(\"Group " + std::to_string(g) + "\",5," + std::to_string(g * 55) + ",790,50){\r\n";
        for (int c = 0; c < 5; ++c) {
            const std::string n = std::to_string(g * 5 + c);
            s += " HEXDIGIT(H" + n + ",\"Value " + n + "\",60,20,70,8);\r\n";
            s += " LABEL(L" + n + ",\"\",300,20);\r\n";
        }
        s += "}\r\n";
    }
    s += "}\r\nVAR SUM, I, J, K;\r\n";
    // Each of the forty procedures sums from H(p%50) up to BUFSIZE in a loop with a condition,
    // then builds a labelled string; procedure 7, for example, reads H7 and writes L7.
    for (int p = 0; p < 40; ++p) {
        const std::string n = std::to_string(p);
        s += "P" + n + "{\r\n SUM = 0;\r\n I = H" + std::to_string(p % 50) + ";\r\n";
        s += " WHILE (I < BUFSIZE) {\r\n  SUM = SUM + @I * 3 + (I & 0xFF) ^ (SUM >> 4);\r\n";
        s += "  IF (SUM >= 0x10000) { SUM = SUM % 65521; } ELSE { K = K + 1; }\r\n  I = I + 1;\r\n }\r\n";
        s += " L" + std::to_string(p % 50) + " = \"Sum \" + #W SUM + \" at \" + #I I + \"/\" + #D:SUM;\r\n";
        s += " L" + std::to_string(p % 50) + ".COLOR = 0x0000FF;\r\n}\r\n";
    }
    // ONCHANGE calls all forty procedures in order, so the compiler must resolve every procedure
    // name.
    s += "ONCHANGE{\r\n";
    for (int p = 0; p < 40; ++p)
        s += " P" + std::to_string(p) + ";\r\n";
    s += "}\r\n";
    return s;
}

void BM_CompileLargeCalculator(benchmark::State& state)
{
    const std::string source = LargeCalculator();
    // The image is allocated once and compiled into again on each iteration, so the timing holds
    // the compile and not the allocation.
    auto image = std::make_unique<TCalcImage>();
    std::vector<std::string> listing;
    std::string error;
    int length = 0;
    for (auto _ : state) {
        if (!CompileCalculatorSource(source, *image, error, length, listing))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image->data());
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
    // The length comes from the last iteration's compile.
    state.counters["image_bytes"] = length;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CompileLargeCalculator)->Unit(benchmark::kMillisecond);

std::string ManyLiterals(int count)
{
    // Each assignment gives L1 a distinct decimal literal, so no two literals can share one entry;
    // a count of 3 gives "0", "1" and "2".
    std::string s = "[Bench\\Literals]\r\nSIZE(100,100);\r\nFORM{ LABEL(L1,\"\",0,0); }\r\nONSHOW{\r\n";
    for (int i = 0; i < count; ++i)
        s += " L1 = \"" + std::to_string(i) + "\";\r\n";
    return s + "}\r\n";
}

void BM_RefuseManyLiterals(benchmark::State& state)
{
    const std::string source = ManyLiterals(static_cast<int>(state.range(0)));
    auto image = std::make_unique<TCalcImage>();
    std::vector<std::string> listing;
    std::string error;
    int length = 0;
    for (auto _ : state) {
        // Here a successful compile is the failure: the time measured is how long the refusal
        // takes.
        if (CompileCalculatorSource(source, *image, error, length, listing))
            state.SkipWithError("compiled a calculator larger than its image");
        benchmark::DoNotOptimize(listing.data());
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_RefuseManyLiterals)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
