#pragma once
// A copy of the shipped program folder in a temporary folder of its own,
// removed with it, for the benchmarks that start the program.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <stdlib.h>

class TBenchProgramFolder {
public:
    TBenchProgramFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "tarku-bench-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("cannot create a temp folder");
        path_ = templ;
        std::filesystem::copy(TARKU_DATA, path_, std::filesystem::copy_options::recursive);
    }
    ~TBenchProgramFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TBenchProgramFolder(const TBenchProgramFolder&) = delete;
    TBenchProgramFolder& operator=(const TBenchProgramFolder&) = delete;

    std::string path_;
};
