#pragma once
// File permissions that bind root as well: while a TPermissionsBind lives,
// the thread sets aside its capabilities to read, search and write past
// permissions (they stay permitted, and come back when it goes), so that a
// file without read permission cannot be read by root either. Nothing
// changes for any other user, whom permissions bind anyway.
#include <linux/capability.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class TPermissionsBind {
public:
    TPermissionsBind()
    {
        if (::syscall(SYS_capget, &header_, before_) != 0)
            return;
        __user_cap_data_struct bound[2] = {before_[0], before_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            bound[cap / 32].effective &= ~(1u << (cap % 32));
        set_ = ::syscall(SYS_capset, &header_, bound) == 0;
    }
    ~TPermissionsBind()
    {
        if (set_)
            (void)::syscall(SYS_capset, &header_, before_);
    }
    TPermissionsBind(const TPermissionsBind&) = delete;
    TPermissionsBind& operator=(const TPermissionsBind&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct before_[2] = {};
    bool set_ = false;
};

} // namespace testsupport
