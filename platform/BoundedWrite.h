#pragma once
// A file the program reads back within a bound (settings, layouts, notes,
// modules, indexes) is never written larger than that bound: its next read
// would refuse it, and the program would start on nothing (settings on their
// defaults, a calculators index made anew at every start). The reader and
// the writer of a kind of file take the bound from one constant.
#include <cstdint>
#include <string>

// Why `size` bytes may not be written to a file read within maxBytes, as a
// line to follow a message that the write failed ("\r\nIt would be 4195253
// bytes long, ..."); empty when they fit.
std::string OverBoundLine(uint64_t size, uint64_t maxBytes);

// WriteWholeFileSafely for such a file: false, and nothing written, where
// OverBoundLine is not empty; `error`, when given, gets the system's reason
// for a failed write (0 for none, as for a file over the bound).
bool WriteWholeFileWithin(const std::string& nativePath, const std::string& bytes, uint64_t maxBytes,
                          int* error = nullptr);
