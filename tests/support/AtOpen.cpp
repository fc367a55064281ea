/*
 * Forks a child that watches a file or folder with fanotify permission events, so the kernel holds
 * the first open there until `act` has run. The constructor blocks until the child writes one word
 * on the report pipe saying whether the watch is armed. The child writes a second word after
 * running `act` and before allowing that open. The destructor closes the stop pipe to end the
 * child's loop, then reaps the child.
 */
#include "AtOpen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// One-byte words on the report pipe: first armed or not armed, then acted at most once.
constexpr char ArmedWord = 'a', NotArmedWord = 'n', ActedWord = 'x';

// Answers every open of the watched file, the first one after `act`, until
// `stop` is closed.
void watch(int fan, int stop, int report, const std::function<void()>& act)
{
    bool acted = false;
    for (;;) {
        pollfd fds[2] = {{fan, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        // The stop pipe turns readable or hangs up once the parent closes its writing end, which
        // ends the watch.
        if (fds[1].revents != 0)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t n = ::read(fan, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            // Only the first permission event runs `act`; later opens are just allowed.
            if (!acted && (event->mask & FAN_OPEN_PERM)) {
                act();
                acted = true;
                (void)!::write(report, &ActedWord, 1);
            }
            // Every event is answered, or the process opening the file would stay blocked.
            fanotify_response answer{event->fd, FAN_ALLOW};
            (void)!::write(fan, &answer, sizeof answer);
            if (event->fd >= 0)
                ::close(event->fd);
        }
    }
}

} // namespace

TAtOpen::TAtOpen(const std::string& path, const std::function<void()>& act, bool inFolder)
{
    int report[2], stop[2];
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes to the watching child";
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        // A test that dies must not leave its opens held.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(report[0]);
        ::close(stop[1]);
        const int fan = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        // FAN_EVENT_ON_CHILD extends a folder's mark to opens of the files directly in it.
        const uint64_t mask = inFolder ? FAN_OPEN_PERM | FAN_EVENT_ON_CHILD : FAN_OPEN_PERM;
        const bool armed = fan >= 0 && ::fanotify_mark(fan, FAN_MARK_ADD, mask, AT_FDCWD, path.c_str()) == 0;
        (void)!::write(report[1], armed ? &ArmedWord : &NotArmedWord, 1);
        if (armed)
            watch(fan, stop[0], report[1], act);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(stop[0]);
    report_ = report[0];
    stop_ = stop[1];
    char word = 0;
    // If the fork failed, child_ is -1 and the read is skipped, so armed_ stays false.
    armed_ = child_ > 0 && ::read(report_, &word, 1) == 1 && word == ArmedWord;
}

TAtOpen::~TAtOpen()
{
    if (stop_ >= 0)
        ::close(stop_);
    // The wait comes after closing stop_, since the child only leaves its loop when that pipe
    // closes.
    if (child_ > 0)
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
    if (report_ >= 0)
        ::close(report_);
}

bool TAtOpen::Acted()
{
    // The child's word is written before the open it held goes on.
    pollfd p{report_, POLLIN, 0};
    char word = 0;
    // A zero time-out keeps this from blocking, and once acted_ is true it stays true.
    if (!acted_ && report_ >= 0 && ::poll(&p, 1, 0) > 0 && ::read(report_, &word, 1) == 1)
        acted_ = word == ActedWord;
    return acted_;
}

} // namespace testsupport
