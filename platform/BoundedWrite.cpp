/*
 * Refuses to write files larger than their reader's bound and words the reason.
 */
#include "platform/BoundedWrite.h"

#include "platform/Files.h"

std::string OverBoundLine(uint64_t size, uint64_t maxBytes)
{
    // A size equal to the bound still fits.
    if (size <= maxBytes)
        return std::string();
    return "\r\nIt would be " + std::to_string(size) + " bytes long, more than the " + std::to_string(maxBytes) +
           " bytes this program reads of it, so it was not written: the file there is kept as it was.";
}

bool WriteWholeFileWithin(const std::string& nativePath, const std::string& bytes, uint64_t maxBytes, int* error)
{
    // Cleared first so that a refusal over the bound reports 0; the && then skips the write
    // entirely.
    if (error)
        *error = 0;
    return OverBoundLine(bytes.size(), maxBytes).empty() && WriteWholeFileSafely(nativePath, bytes, error);
}
