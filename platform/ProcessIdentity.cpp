/*
 * Reads from /proc and the host name what tells this machine, boot and process apart; ProcessPlace
 * joins three of these lines, the namespace line empty when its link cannot be read.
 */
#include "platform/ProcessIdentity.h"

#include "platform/Files.h"

#include <unistd.h>

namespace {

// A line of the kernel's: a boot id, or a process's status fields.
constexpr uint64_t MaxProcFileSize = 64 << 10;

std::string pidNamespace()
{
    char buf[64] = {};
    // One byte is kept free and the buffer starts zeroed, since readlink does not end its text;
    // the length n bounds it.
    const ssize_t n = ::readlink("/proc/self/ns/pid", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

} // namespace

std::string MachineName()
{
    char buf[256] = {};
    ::gethostname(buf, sizeof buf - 1);
    return buf;
}

std::string BootId()
{
    std::string text;
    ReadWholeFile("/proc/sys/kernel/random/boot_id", text, MaxProcFileSize);
    return text.substr(0, text.find('\n'));
}

std::string ProcessPlace()
{
    return MachineName() + "\n" + BootId() + "\n" + pidNamespace();
}

// Field 22 of /proc/<pid>/stat.
std::string ProcessStart(long pid)
{
    std::string stat;
    if (!ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", stat, MaxProcFileSize))
        return {};
    // The command name in parentheses may hold spaces and ")", so counting starts at the last ")",
    // which ends field 2; after the step for field 21, `at` is the space before field 22.
    size_t at = stat.rfind(')');
    for (int field = 2; at != std::string::npos && field < 22; ++field)
        at = stat.find(' ', at + 1);
    if (at == std::string::npos)
        return {};
    // With no space after the field, find gives npos and substr takes the rest of the text.
    return stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
}
