// The program's command line as a shell gives it: the real executable's
// body (RunProgram) reads argv in a process of its own, started in a
// program folder of its own, and reports what buffer 1 took.
#include "LookAlikes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::TLookAlikes;
using testsupport::WriteFileBytes;

struct TStarted {
    std::string WatchedFileName;
    std::string Buffer1; // bytes
    std::vector<std::string> Boxes;
};

class RunProgramTest : public ::testing::Test {
protected:
    // A program folder of the shipped data with the program beside it (a
    // program takes the folder of its executable).
    static void SetUpTestSuite()
    {
        program_ = new TempDir;
        std::filesystem::copy(testsupport::DataPath(""), program_->path(), std::filesystem::copy_options::recursive);
        std::error_code linked;
        std::filesystem::create_hard_link(TARKU_RUN_PROGRAM_PROBE, Executable(), linked);
        if (linked)
            std::filesystem::copy_file(TARKU_RUN_PROGRAM_PROBE, Executable());
    }
    static void TearDownTestSuite()
    {
        delete program_;
        program_ = nullptr;
    }
    static std::string Executable() { return program_->file("tarku"); }

    // Starts the program in `folder` with these arguments (after its own
    // name) and waits until it reported and ended. With `removeFolder` the
    // folder is removed once the program stands in it.
    static TStarted Run(const std::string& folder, const std::vector<std::string>& arguments, bool removeFolder = false)
    {
        TempDir reportDir;
        const std::string report = reportDir.file("report");
        std::vector<std::string> all{Executable()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(folder.c_str()) != 0 || (removeFolder && ::rmdir(folder.c_str()) != 0))
                ::_exit(90);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("TARKU_PROBE_REPORT", report.c_str(), 1);
            ::execv(argv[0], argv.data());
            ::_exit(91);
        }
        // Only a hang reaches this ceiling.
        int status = 0;
        const auto ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > ceiling) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the program did not end";
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        std::istringstream lines(ReadFileBytes(report));
        TStarted started;
        std::string hex, box;
        std::getline(lines, started.WatchedFileName);
        std::getline(lines, hex);
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            started.Buffer1 += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        while (std::getline(lines, box))
            started.Boxes.push_back(box);
        return started;
    }

    static TempDir* program_;
};

TempDir* RunProgramTest::program_ = nullptr;

// The bytes of argv name the file, a name that is no UTF-8 too; after "--"
// every argument is a name, one that starts with "-" or reads like an option
// of the class library too, while the library's options before it are its.
TEST_F(RunProgramTest, TheCommandLineNamesItsFile)
{
    TempDir here;
    TLookAlikes::Make(here.path());
    for (const char* name : {"-x.bin", "-reverse"})
        WriteFileBytes(here.file(name), std::string("dump of ") + name);
    const struct {
        std::vector<std::string> Arguments;
        const char* Reached; // in `here`
    } rows[] = {
        {{TLookAlikes::FileFF}, TLookAlikes::FileFF},
        {{TLookAlikes::FileFFFD}, TLookAlikes::FileFFFD},
        {{here.file(TLookAlikes::FileFF)}, TLookAlikes::FileFF},
        {{"--", "-x.bin"}, "-x.bin"},
        {{"--", "-reverse"}, "-reverse"},
        {{"-platform", "offscreen", "--", "-reverse"}, "-reverse"},
        {{"--", TLookAlikes::FileFF}, TLookAlikes::FileFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.back());
        const TStarted started = Run(here.path(), row.Arguments);
        EXPECT_TRUE(started.Boxes.empty()) << started.Boxes.front();
        EXPECT_EQ(started.WatchedFileName, here.file(row.Reached));
        EXPECT_EQ(started.Buffer1, ReadFileBytes(here.file(row.Reached)));
    }
}

// A relative name while the current folder is gone opens nothing, and
// says why; neither "--" alone.
TEST_F(RunProgramTest, NamesThatReachNoFileOpenNothing)
{
    WriteFileBytes(program_->file("X.BIN"), "program folder's");
    TempDir here;
    const std::string gone = here.file("gone");
    std::filesystem::create_directories(gone);
    TStarted started = Run(gone, {"x.bin"}, true);
    EXPECT_EQ(started.WatchedFileName, "noname.bin");
    EXPECT_EQ(started.Buffer1, "");
    ASSERT_EQ(started.Boxes.size(), 1u);
    EXPECT_NE(started.Boxes[0].find("current folder is unknown"), std::string::npos) << started.Boxes[0];

    started = Run(here.path(), {"--"});
    EXPECT_EQ(started.WatchedFileName, "noname.bin");
    EXPECT_TRUE(started.Boxes.empty()) << started.Boxes.front();
    std::filesystem::remove(program_->file("X.BIN"));
}

} // namespace
