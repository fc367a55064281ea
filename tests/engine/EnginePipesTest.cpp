// The pipe-file transport against a reader that takes its time: a control
// byte names the commands written before it, goes out once the reader has
// taken them, and the commands written after it wait until the reader has
// taken it.
#include "engine/Engine.h"
#include "engine/EnginePipes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

int Queued(int fd)
{
    int n = -1;
    ioctl(fd, FIONREAD, &n);
    return n;
}

// The reader's ends of the three FIFOs, made in a folder of their own and
// held open for reading and writing, as a server holds them.
struct TReaderEnds {
    testsupport::TempDir dir;
    int Replies = -1, Commands = -1, Control = -1;

    TReaderEnds()
    {
        for (const char* name : {"/00", "/01", "/02"})
            mkfifo((dir.path() + name).c_str(), 0600);
        OpenEnds();
    }
    ~TReaderEnds() { Close(); }
    TReaderEnds(const TReaderEnds&) = delete;
    TReaderEnds& operator=(const TReaderEnds&) = delete;

    bool Open() const { return Replies >= 0 && Commands >= 0 && Control >= 0; }
    // A reader comes (again).
    void OpenEnds()
    {
        Replies = open((dir.path() + "/00").c_str(), O_RDWR | O_NONBLOCK);
        Commands = open((dir.path() + "/01").c_str(), O_RDWR | O_NONBLOCK);
        Control = open((dir.path() + "/02").c_str(), O_RDWR | O_NONBLOCK);
    }
    // The reader goes away.
    void Close()
    {
        for (int* fd : {&Replies, &Commands, &Control})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
    }
};

// The writer, in a process of its own so that it can wait while the test
// reads: two commands, a control byte, one more command. Each time it waits
// for the reader it says so ('w') and goes on only once the test answers;
// it says 'd' when the last command is written. The stop request, asked at
// every round of a wait, is where it speaks.
[[noreturn]] void Writer(const std::string& folder, int events, int answers)
{
    // The waits end only when the reader takes the bytes (or at a ceiling
    // that only catches a hang).
    TEnginePipes pipes(folder, 30000);
    const int commands = pipes.Open("01");
    const int control = pipes.Open("02");
    if (commands < 0 || control < 0)
        _exit(1);
    UsbStopWaiting = [&] {
        char c = 'w';
        pollfd p{answers, POLLIN, 0};
        if (write(events, &c, 1) != 1 || poll(&p, 1, 30000) <= 0 || read(answers, &c, 1) != 1)
            _exit(2);
        return false;
    };
    const uint8_t command[2] = {9, 1}, reset = 0, next = 0x42;
    if (pipes.Write(commands, command, 2) != 2 || pipes.Write(control, &reset, 1) != 1 ||
        pipes.Write(commands, &next, 1) != 1)
        _exit(3);
    const char done = 'd';
    _exit(write(events, &done, 1) == 1 ? 0 : 4);
}

// The next thing the writer says; 0 when it says nothing before a ceiling
// that only catches a hang.
char NextEvent(int events)
{
    pollfd p{events, POLLIN, 0};
    char c = 0;
    return poll(&p, 1, 30000) > 0 && read(events, &c, 1) == 1 ? c : 0;
}

// The control byte goes out only once the reader has taken the commands
// before it, and names them; the command after it only once the reader has
// taken it. The test reads only where the writer waits, so a writer that
// did not wait would show in what the pipes hold there.
TEST(LinkPipesTest, ControlBytesKeepTheirPlaceAmongCommands)
{
    TReaderEnds ends;
    ASSERT_TRUE(ends.Open());
    int events[2], answers[2];
    ASSERT_EQ(pipe(events), 0);
    ASSERT_EQ(pipe(answers), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        Writer(ends.dir.path(), events[1], answers[0]);
    }
    close(events[1]);
    close(answers[0]);
    const char goOn = 'g';

    // Waiting for the commands to be taken, more than once: nothing on the
    // control pipe meanwhile. Taken while it waits.
    uint8_t buffer[16];
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(NextEvent(events[0]), 'w');
        EXPECT_EQ(Queued(ends.Commands), 2);
        EXPECT_EQ(Queued(ends.Control), 0) << "the control byte came before the commands were taken";
        if (round == 1) {
            ASSERT_EQ(read(ends.Commands, buffer, sizeof buffer), 2);
        }
        ASSERT_EQ(write(answers[1], &goOn, 1), 1);
    }

    // Waiting for the control byte to be taken: it names the two commands,
    // and the next command is not written yet.
    ASSERT_EQ(NextEvent(events[0]), 'w');
    EXPECT_EQ(Queued(ends.Commands), 0) << "the next command came before the control byte was taken";
    ASSERT_EQ(read(ends.Control, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{PipeOrderMark, 2, 0, 0, 0, 0}));
    ASSERT_EQ(write(answers[1], &goOn, 1), 1);

    ASSERT_EQ(NextEvent(events[0]), 'd');
    ASSERT_EQ(read(ends.Commands, buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer[0], 0x42);
    int status = -1;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(events[0]);
    close(answers[1]);
}

TEST(LinkPipesTest, AReaderThatNeverTakesDoesNotHoldTheControlWrite)
{
    TReaderEnds ends;
    ASSERT_TRUE(ends.Open());
    TEnginePipes pipes(ends.dir.path());
    const int commands = pipes.Open("01");
    const int control = pipes.Open("02");
    const uint8_t command[2] = {9, 1}, reset = 0;
    ASSERT_EQ(pipes.Write(commands, command, 2), 2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pipes.Write(control, &reset, 1), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "only a hang fails";
    // The reader, when it wakes, learns that the two command bytes come first.
    uint8_t taken[16];
    ASSERT_EQ(read(ends.Control, taken, sizeof taken), 6);
    EXPECT_EQ(std::vector<uint8_t>(taken, taken + 6), (std::vector<uint8_t>{PipeOrderMark, 2, 0, 0, 0, 0}));
    ASSERT_EQ(pipes.Write(commands, command, 1), 1);
    EXPECT_EQ(pipes.Write(control, &reset, 1), 1);
    ASSERT_EQ(read(ends.Control, taken, sizeof taken), 6);
    EXPECT_EQ(std::vector<uint8_t>(taken, taken + 6), (std::vector<uint8_t>{PipeOrderMark, 1, 0, 0, 0, 0}))
        << "the count starts again after each control write";

    // The reader goes away with the bytes unread: no wait at all.
    ends.Close();
    EXPECT_EQ(pipes.Write(control, &reset, 1), -1);
    pipes.Close(commands);
    pipes.Close(control);
}

// The reader goes away in the middle of a session, the control byte that
// would end it finds nobody, and a reader comes again (a programmer
// unplugged and plugged in): the link opened anew names only its own
// commands, so the new reader never waits for bytes that went to the old.
TEST(LinkPipesTest, ALinkOpenedAgainCountsItsCommandsAfresh)
{
    const struct {
        const char* Name;
        bool TakenBeforeGone;
    } cases[] = {
        {"the commands left in the pipe of the reader that went", false},
        {"the commands taken by the reader before it went", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReaderEnds ends;
        ASSERT_TRUE(ends.Open());
        TEnginePipes pipes(ends.dir.path(), 1);
        int commands = pipes.Open("01");
        int control = pipes.Open("02");
        const uint8_t command[3] = {9, 0, 0}, reset = 0;
        ASSERT_EQ(pipes.Write(commands, command, 3), 3);
        uint8_t taken[16];
        if (c.TakenBeforeGone)
            ASSERT_EQ(read(ends.Commands, taken, sizeof taken), 3);
        ends.Close();
        EXPECT_EQ(pipes.Write(control, &reset, 1), -1);
        pipes.Close(commands);
        pipes.Close(control);

        ends.OpenEnds();
        ASSERT_TRUE(ends.Open());
        commands = pipes.Open("01");
        control = pipes.Open("02");
        ASSERT_EQ(pipes.Write(control, &reset, 1), 1);
        ASSERT_EQ(read(ends.Control, taken, sizeof taken), 6);
        EXPECT_EQ(std::vector<uint8_t>(taken, taken + 6), (std::vector<uint8_t>{PipeOrderMark, 0, 0, 0, 0, 0}));
        ASSERT_EQ(pipes.Write(commands, command, 1), 1);
        ASSERT_EQ(pipes.Write(control, &reset, 1), 1);
        ASSERT_EQ(read(ends.Control, taken, sizeof taken), 6);
        EXPECT_EQ(std::vector<uint8_t>(taken, taken + 6), (std::vector<uint8_t>{PipeOrderMark, 1, 0, 0, 0, 0}));
        pipes.Close(commands);
        pipes.Close(control);
    }
}

// A reply in the pipe while the reader has not taken the control byte may
// be the ended session's: it is read only once the byte is taken (a real
// reader drops such replies before it takes the byte).
TEST(LinkPipesTest, NoReplyIsReadBeforeTheReaderTakesTheControlByte)
{
    TReaderEnds ends;
    ASSERT_TRUE(ends.Open());
    TEnginePipes pipes(ends.dir.path(), 1);
    const int replies = pipes.Open("00");
    const int control = pipes.Open("02");
    ASSERT_GE(replies, 0);
    ASSERT_GE(control, 0);
    const uint8_t reset = 0, reply = 0x55;
    ASSERT_EQ(pipes.Write(control, &reset, 1), 1);
    ASSERT_EQ(write(ends.Replies, &reply, 1), 1);
    uint8_t got[4] = {};
    EXPECT_EQ(pipes.Read(replies, got, sizeof got), 0);
    EXPECT_EQ(pipes.Read(replies, got, sizeof got), 0) << "still not taken";

    uint8_t taken[16];
    ASSERT_EQ(read(ends.Control, taken, sizeof taken), 6);
    ASSERT_EQ(pipes.Read(replies, got, sizeof got), 1);
    EXPECT_EQ(got[0], reply);
    pipes.Close(replies);
    pipes.Close(control);
}

} // namespace
