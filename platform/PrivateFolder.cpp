/*
 * Checks the folder at the descriptor it is held open at, so the verdict concerns that very
 * folder: first its owner, then whether its group or others may write it.
 */
#include "platform/PrivateFolder.h"

#include "platform/Users.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string FolderNotPrivate(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::strerror(errno);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "it belongs to " + UserText(st.st_uid) + ", who may put anything in it";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        // Only the permission bits, as four octal digits such as "0775".
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return "it belongs to " + UserText(st.st_uid) + " and other users may write it too (mode " + mode + ")";
    }
    return {};
}
