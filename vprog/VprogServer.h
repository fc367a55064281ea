#pragma once
// Serves a virtual programmer on three FIFOs in a folder ("00" replies,
// "01" commands, "02" control), as a driver would, so the link's pipe-file
// transport can reach it from another process.
#include "vprog/VirtualProgrammer.h"

#include <csignal>
#include <functional>
#include <string>

// Creates the folder when missing, makes the FIFOs afresh (a program still
// holding those of a server before this one finds its link lost, as with a
// replugged device) and serves until *stop becomes non-zero (looked at
// every few milliseconds); `ready`, when given, is called once the FIFOs
// are held, so a host can open them. 0 after a clean stop; 1 when the
// folder is another user's, or one other users may write, or is reached
// through another user's link (PrivateFolder.h), when the FIFOs cannot be
// made or opened, another server holds the folder's lock file, or the
// socket's chip cannot be claimed (its image in use or not usable; the
// reason goes to stderr). The chips stay claimed while it
// serves, and are let go when it returns. Device faults, among them a change a chip's image did not take,
// are reported on stderr as they happen. `applyDelayMs` slows the server for tests of the host's
// waits: that long between reading commands and applying them.
int ServeVirtualProgrammer(TVirtualProgrammer& programmer, const std::string& folder,
                           const volatile sig_atomic_t* stop, const std::function<void()>& ready = nullptr,
                           int applyDelayMs = 0);

// Name of the lock file a server holds in the folder it serves.
extern const char* const ServerLockFileName;

// Called with the served folder's path once its walk holds it (before the
// lock is opened in it), and with each FIFO's path just after it is made
// (before it is opened and given its mode), so that a test can change a
// name between the two.
extern void (*ServerStepForTest)(const std::string& path);
