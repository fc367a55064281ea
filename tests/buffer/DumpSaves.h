#pragma once
// Saves told apart by any one of their bytes, for the tests of dumps and
// their marker files saved, killed and read at once, and the boxes they
// raise.
#include "BoxCatcher.h"
#include "buffer/HDumpBuffer.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A buffer of n bytes, every data and marker byte `id`, saved with markers.
inline TDumpBuffer SaveOf(uint8_t id, int64_t n)
{
    TDumpBuffer b;
    b.EditorMode = true;
    b.SetSize(n);
    std::fill(b.Data.begin(), b.Data.begin() + n, id);
    std::fill(b.Markers.begin(), b.Markers.begin() + n, id);
    b.UseMarkersFile = true;
    return b;
}
