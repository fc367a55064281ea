#include "Ceiling.h"

#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string EndsWithin(int seconds, const std::function<bool()>& work)
{
    // The child's end closes the pipe's only writing end, which the parent
    // waits for with the ceiling as its time-out.
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe to the child";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "no child process";
    }
    if (child == 0) {
        ::close(channel[0]);
        // A test run killed at its own time-out takes the child with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(work() ? 0 : 1);
    }
    ::close(channel[1]);
    pollfd end{channel[0], POLLIN, 0};
    int ready;
    while ((ready = ::poll(&end, 1, seconds * 1000)) < 0 && errno == EINTR) {
    }
    ::close(channel[0]);
    if (ready == 0)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (ready == 0)
        return "still at work after " + std::to_string(seconds) + " s";
    if (!WIFEXITED(status))
        return "the work did not end normally: " + std::to_string(status);
    return WEXITSTATUS(status) == 0 ? "" : "the work gave a wrong result";
}

} // namespace testsupport
