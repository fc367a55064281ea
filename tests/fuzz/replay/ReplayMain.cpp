// A fuzz target's entry point, built with the normal compiler and no
// fuzzing engine, run over an empty input (a fuzzer's first) and over each
// file named on the command line or found below a folder named there, in
// name order: what the target checks is checked in every test run, so a
// target that no longer fits the program shows at once. A target that
// stops (an abort, a sanitizer's report) fails the run; the input it was
// given last is the one named last on standard error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

void RunOne(const std::string& name, const std::string& bytes)
{
    std::fprintf(stderr, "input %s (%zu bytes)\n", name.c_str(), bytes.size());
    // As a fuzzer hands it: a buffer of its own of just that size, so that
    // a read past the end is reported, and never a null pointer.
    const std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given(argv[i]);
        std::error_code error;
        if (fs::is_directory(given, error)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(given))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(given, error)) {
            inputs.push_back(given);
        } else {
            std::fprintf(stderr, "no input file or folder %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    RunOne("(empty)", std::string());
    for (const fs::path& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        RunOne(path.string(), bytes);
    }
    std::fprintf(stderr, "%zu inputs ran\n", inputs.size() + 1);
    return 0;
}
