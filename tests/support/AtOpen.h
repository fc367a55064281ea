#pragma once
// Something done at the very moment a program opens a file: the kernel
// holds the open until it is done (fanotify's permission events), so a
// test can change a name between a program's look at it and its open, or
// between its open and its write, without guessing when that is.
#include <functional>
#include <string>
#include <sys/types.h>

namespace testsupport {

class TAtOpen {
public:
    // Watches the file `path` now names (the file, whatever name it has
    // later) from a child process, which runs `act` at its first open.
    // With `inFolder`, `path` names a folder, and the open watched is that
    // of any file in it, one the open makes among them (the file is there,
    // at its name, when `act` runs). `act` must open nothing there itself.
    TAtOpen(const std::string& path, const std::function<void()>& act, bool inFolder = false);
    // Ends the watch; opens after it go on as usual.
    ~TAtOpen();
    TAtOpen(const TAtOpen&) = delete;
    TAtOpen& operator=(const TAtOpen&) = delete;

    // Whether the watch holds: false where the kernel gives this user no
    // such events (only root may watch so).
    bool Armed() const { return armed_; }
    // Whether `act` has run (it is done once the open it held goes on).
    bool Acted();

private:
    pid_t child_ = -1;
    int report_ = -1; // the child's word: armed, then acted
    int stop_ = -1;   // closed to end the watch
    bool armed_ = false;
    bool acted_ = false;
};

} // namespace testsupport
