/*
 * Names a user id for messages through the reentrant password-database lookup.
 */
#include "platform/Users.h"

#include "platform/Cp1251.h"

#include <pwd.h>

std::string UserText(uid_t uid)
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    // A zero return with no entry found, or any error, leaves only the number.
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found)
        return "user " + NativeNameToCp1251(found->pw_name) + " (" + std::to_string(uid) + ")";
    return "user " + std::to_string(uid);
}
