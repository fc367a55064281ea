#pragma once
// What names a process for good on file systems without locks, where
// nothing else tells a program that is gone from one that still works:
// the place it runs in (machine, boot and process id space) and its start.
#include <string>

// The machine's name, this boot's id and this process id space's, one a
// line.
std::string ProcessPlace();
// The machine's name alone.
std::string MachineName();
// The boot id alone.
std::string BootId();
// The start of process `pid` of this id space, in clock ticks since boot;
// empty when there is no such process.
std::string ProcessStart(long pid);
