#pragma once
// Another program started from the same program folder, with the built-in
// programmer: a copy of a bench in a process of its own (forked before the
// bench first takes the programmer), with its own virtual programmer and
// chip, that runs the operations it is told and answers what its user
// would see. Every wait on it has a ceiling that only catches a hang. The
// engine's tests run in one thread (no application object), so the forked
// process may allocate freely.
#include "uExecuteRunEndToEnd.h"
#include "VprogTool.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace otherprogram {

class TOtherBuiltIn {
public:
    // What the other program's user saw of one operation.
    struct TSeen {
        std::string Boxes; // "caption: text" lines
        std::string Log;
        std::vector<uint8_t> Buffer;
        bool Answered = false;
    };

    // `size` bytes of buffer 1 come back with every answer.
    TOtherBuiltIn(e2e::TBench& b, size_t size)
    {
        int commands[2], answers[2];
        if (pipe(commands) != 0 || pipe(answers) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(commands[1]);
            close(answers[0]);
            Serve(b, size, commands[0], answers[1]);
        }
        close(commands[0]);
        close(answers[1]);
        commands_ = commands[1];
        answers_ = answers[0];
    }
    ~TOtherBuiltIn()
    {
        close(commands_);
        close(answers_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    TOtherBuiltIn(const TOtherBuiltIn&) = delete;
    TOtherBuiltIn& operator=(const TOtherBuiltIn&) = delete;

    // Runs the operation of that menu caption; with a seed, buffer 1 is
    // filled with the bench's random bytes of that seed first.
    TSeen Run(const std::string& operation, unsigned seed = 0)
    {
        TSeen seen;
        const std::string command = std::to_string(seed) + " " + operation;
        if (!Send(commands_, command))
            return seen;
        std::string buffer;
        seen.Answered = Receive(seen.Boxes) && Receive(seen.Log) && Receive(buffer);
        seen.Buffer.assign(buffer.begin(), buffer.end());
        return seen;
    }

private:
    static bool Send(int fd, const std::string& text)
    {
        const uint32_t size = static_cast<uint32_t>(text.size());
        return write(fd, &size, sizeof size) == sizeof size &&
               write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    static bool ReadAll(int fd, char* to, size_t count, int ceilingMs)
    {
        while (count > 0) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, ceilingMs) <= 0)
                return false;
            const ssize_t n = read(fd, to, count);
            if (n <= 0)
                return false;
            to += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    }
    static bool ReceiveFrom(int fd, std::string& text, int ceilingMs)
    {
        uint32_t size = 0;
        if (!ReadAll(fd, reinterpret_cast<char*>(&size), sizeof size, ceilingMs))
            return false;
        text.resize(size);
        return ReadAll(fd, text.data(), size, ceilingMs);
    }
    bool Receive(std::string& text) { return ReceiveFrom(answers_, text, vprogtool::HangCeilingMs); }

    [[noreturn]] static void Serve(e2e::TBench& b, size_t size, int commands, int answers)
    {
        std::string command;
        // Waits as long as the test runs; the test's end closes the pipe.
        while (ReceiveFrom(commands, command, -1)) {
            const size_t blank = command.find(' ');
            const unsigned seed = static_cast<unsigned>(std::stoul(command.substr(0, blank)));
            if (seed != 0)
                b.FillRandom(size, seed);
            b.Run(command.substr(blank + 1));
            std::string boxes;
            for (const std::string& box : b.Boxes)
                boxes += box + "\n";
            const std::vector<uint8_t> buffer = b.Buffer(size);
            if (!Send(answers, boxes) || !Send(answers, b.Log()) ||
                !Send(answers, std::string(buffer.begin(), buffer.end())))
                _exit(1);
        }
        _exit(0);
    }

    pid_t pid_ = -1;
    int commands_ = -1;
    int answers_ = -1;
};

} // namespace otherprogram
