#pragma once
// Tests of what permissions refuse, which run as root in CI.
#include <functional>
#include <string>

namespace testsupport {

// Runs `work` in a child process as a user whom permissions bind: `nobody`
// when the tests run as root (who enters and writes any folder), this user
// otherwise. Gives back the text `work` returned; a child that could not take
// the user on or did not end normally fails the calling test. Folders the
// child works in must be open to that user.
std::string AsUnprivilegedUser(const std::function<std::string()>& work);
// The same as the user running, for work that may abort the process.
std::string InChildProcess(const std::function<std::string()>& work);

// AsUnprivilegedUser's child, working alongside the caller: it starts at
// once, and Join (or the destructor) waits for it to end. The caller tells
// it when to stop, through memory shared before it starts.
class TUserAlongside {
public:
    explicit TUserAlongside(const std::function<std::string()>& work);
    ~TUserAlongside();
    TUserAlongside(const TUserAlongside&) = delete;
    TUserAlongside& operator=(const TUserAlongside&) = delete;
    std::string Join();

private:
    int pid_ = -1;
    int channel_ = -1;
};

// Makes `link` a link to `target` as another user (AsUnprivilegedUser's),
// as one planted in a shared folder; false, with nothing made, where the
// tests do not run as root and no other user can be taken on. The link's
// folder must be open to that user.
bool LinkAsAnotherUser(const std::string& target, const std::string& link);

} // namespace testsupport
