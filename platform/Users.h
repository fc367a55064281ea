#pragma once
// Users as messages name them.
#include <string>
#include <sys/types.h>

// "user NAME (UID)", or "user UID" where the system knows no name for the
// number (code page 1251, as messages are).
std::string UserText(uid_t uid);
