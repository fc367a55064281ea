#pragma once
// FIFOs planted where the program reads its own files, and a ceiling that
// only a hang reaches: should the program open one for reading and wait
// for a writer, the guard plays that writer once the ceiling has passed, so
// the wait ends (the reader sees an empty file) and the test fails instead
// of hanging.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class TFifoGuard {
public:
    explicit TFifoGuard(std::vector<std::string> fifos, std::chrono::seconds ceiling = std::chrono::seconds(60))
        : fifos_(std::move(fifos))
    {
        for (const std::string& fifo : fifos_)
            EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << fifo;
        watcher_ = std::thread([this, ceiling] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_.wait_for(lock, ceiling, [this] { return finished_; }))
                return;
            // Opening for writing without waiting succeeds only while a
            // reader waits: each such reader is let go with an empty file.
            while (!done_.wait_for(lock, std::chrono::milliseconds(10), [this] { return finished_; }))
                for (const std::string& fifo : fifos_)
                    if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                        hung_ = true;
                        ::close(fd);
                    }
        });
    }
    ~TFifoGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        watcher_.join();
    }
    TFifoGuard(const TFifoGuard&) = delete;
    TFifoGuard& operator=(const TFifoGuard&) = delete;

    // Whether the program still waited on a FIFO once the ceiling passed.
    bool Hung() const { return hung_; }

private:
    std::vector<std::string> fifos_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> hung_{false};
    std::thread watcher_;
};

} // namespace testsupport
