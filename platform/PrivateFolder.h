#pragma once
// A folder in which nobody but the user running, or root, can put a name:
// for the files a programmer makes and opens there by name (FIFOs, a lock
// file, a chip's image), which a user may run as root beside other users.
// Any user who may write the folder could put a link, or a file of his
// choice, at one of those names between the program's look and its open,
// and a folder's owner can always give himself the right to write it.
#include <string>

// Empty when the folder held open at `fd` belongs to the user running or to
// root and neither its group nor others may write it; else why not, a
// clause that names its owner (code page 1251).
std::string FolderNotPrivate(int fd);
