#pragma once
// A program killed while it saves, for the tests of what its temporary
// leaves behind.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Forks a program that starts a save of `target`, writes `bytes` bytes of
// it and is killed there, its temporary half written.
inline void KillMidSave(const std::string& target, size_t bytes)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TSafeFileWriter writer(target);
        const std::string piece(1 << 20, 'n');
        for (size_t left = bytes; left > 0;) {
            const size_t n = std::min(left, piece.size());
            writer.Write(piece.data(), n);
            left -= n;
        }
        (void)!::write(ready[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}
