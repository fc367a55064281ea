// Case mapping of code page 1251 texts: AnsiUpperCase on a 64 KiB module
// text beside a plain table map of the same bytes, the least any case
// mapping costs; and on a text of names with kept bytes, whose forms are
// looked at again.
#include "platform/Cp1251.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

constexpr size_t TextSize = 64 * 1024;

// Lines as a chip module has them: comments, a description with Cyrillic
// captions, controls and script.
std::string ModuleText()
{
    const std::string lines[] = {
        "// I2C serial EEPROM: one word-address byte, pages of 8 bytes.\r\n",
        "[DESCRIPTION]\r\n",
        "LOCATION = \"Serial EEPROM\\I2C 8 bit address\\24C02\";\r\n",
        "INFO = \"\xD7\xF2\xE5\xED\xE8\xE5 \xE8 \xE7\xE0\xEF\xE8\xF1\xFC \xEF\xE0\xEC\xFF\xF2\xE8\";\r\n",
        "CHECKBOX(cbVerify, \"\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0\", 8, 8, 1);\r\n",
        "PROC READ {\r\n    VAR I, B;\r\n    FOR (I = 0; I < SIZE; I++) { B = USBIN(); BUF1[I] = B; }\r\n}\r\n",
    };
    std::string text;
    for (size_t i = 0; text.size() < TextSize; ++i)
        text += lines[i % std::size(lines)];
    text.resize(TextSize);
    return text;
}

// Names from the file system: letters beside bytes that are no UTF-8, kept
// in short and long forms.
std::string NamesText()
{
    const std::string name = "c\x98\xFF.bin \xD1\xEA\xF0\xE8\xEF\xF2 \x98\xED\xB3\xB0\x90\x90 x\x98\xC3\xB3\r\n";
    std::string text;
    while (text.size() < TextSize)
        text += name;
    return text;
}

void BM_PlainTableMap(benchmark::State& state)
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = AnsiUpperChar(static_cast<unsigned char>(c));
    const std::string text = ModuleText();
    for (auto _ : state) {
        std::string out(text);
        for (char& c : out)
            c = static_cast<char>(table[static_cast<unsigned char>(c)]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainTableMap);

// Upper case of `make`'s text, against the plain table map above.
void BM_AnsiUpperCase(benchmark::State& state, std::string (*make)())
{
    const std::string text = make();
    for (auto _ : state) {
        std::string out = AnsiUpperCase(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK_CAPTURE(BM_AnsiUpperCase, Module, ModuleText);
BENCHMARK_CAPTURE(BM_AnsiUpperCase, Names, NamesText);

} // namespace
