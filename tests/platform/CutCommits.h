#pragma once
// Files committed together (a dump and its markers), and such a commit cut
// short by a real SIGKILL at a rename, for the tests of what its recovery
// does with what it left.
#include "platform/Files.h"
#include "platform/PairCommit.h"
#include "platform/PairJournal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The dump and its markers written and committed as one.
inline bool CommitPair(const std::string& dump, const std::string& dumpBytes, const std::string& markerBytes,
                       size_t* failed = nullptr, std::string* note = nullptr)
{
    TSafeFileWriter first(dump), second(dump + ".mrk");
    if (!first.Write(dumpBytes.data(), dumpBytes.size()) || !second.Write(markerBytes.data(), markerBytes.size()))
        return false;
    TSafeFileWriter* const both[] = {&first, &second};
    return CommitTogether(both, failed, note);
}

inline std::string killedAtRenameInto;

// A commit of `dump` with its markers, of `dumpBytes` and `markerBytes`,
// killed at its rename into the target `cut` (the dump, or its marker
// file): before any rename, or between the two.
inline void CommitKilledAtRenameInto(const std::string& cut, const std::string& dump, const std::string& dumpBytes,
                                     const std::string& markerBytes)
{
    killedAtRenameInto = cut;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FailCommitForTest = [](const std::string& target) {
            if (BaseName(target) == BaseName(killedAtRenameInto))
                ::raise(SIGKILL);
            return false;
        };
        CommitPair(dump, dumpBytes, markerBytes);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the commit was not killed at " << cut;
}
