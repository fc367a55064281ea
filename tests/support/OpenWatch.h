#pragma once
// The files of a folder that anything opens while a watch is held, as the
// kernel reports them (inotify): for tests that a window lists a folder
// without reading the files in it; or, watched for other `events`, those
// made, removed or changed there.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TOpenWatch {
public:
    explicit TOpenWatch(const std::string& folder, uint32_t events = IN_OPEN)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd_, 0) << "inotify: " << errno;
        if (fd_ >= 0)
            EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), events), 0) << folder << ": " << errno;
    }
    ~TOpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    TOpenWatch(const TOpenWatch&) = delete;
    TOpenWatch& operator=(const TOpenWatch&) = delete;

    // The names of the folder's entries opened (or met by the events
    // watched) since the last call (the folder itself, opened to be
    // listed, is no entry of it).
    std::vector<std::string> Opened()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = fd_ >= 0 ? read(fd_, buffer, sizeof buffer) : -1;
            if (n <= 0)
                return names;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names.emplace_back(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

} // namespace testsupport
