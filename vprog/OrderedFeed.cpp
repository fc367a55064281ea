/*
 * Round adds the new commands to those held, then handles each control message in turn: FeedHeld
 * passes a prefix of the held commands to the feed callback and counts it, and Reset calls the
 * reset callback and zeroes that count.
 */
#include "vprog/OrderedFeed.h"

#include <algorithm>

void TOrderedFeed::Round(const std::vector<uint8_t>& commands, const TPipes& pipes)
{
    held_.insert(held_.end(), commands.begin(), commands.end());
    for (;;) {
        bool present = false, marked = false;
        uint32_t before = 0;
        pipes.ReadControl(present, marked, before);
        if (!present)
            break;
        if (!marked) {
            FeedHeld(held_.size());
            Reset();
            continue;
        }
        // With a mark naming 10 bytes after 4 were fed, 6 are owed.
        const size_t owed = before > fedSinceReset_ ? before - fedSinceReset_ : 0;
        if (owed > held_.size()) {
            const std::vector<uint8_t> more = pipes.ReadCommands();
            held_.insert(held_.end(), more.begin(), more.end());
        }
        // If the commands still fall short, the reset comes first and they stay held.
        if (owed <= held_.size())
            FeedHeld(owed);
        Reset();
        // The byte is taken only after the reset, because the host treats an empty pipe as done.
        pipes.TakeControlByte();
    }
    FeedHeld(held_.size());
}

void TOrderedFeed::FeedHeld(size_t count)
{
    if (count == 0)
        return;
    feed_(held_.data(), count);
    fedSinceReset_ += static_cast<uint32_t>(count);
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
}

void TOrderedFeed::Reset()
{
    reset_();
    fedSinceReset_ = 0;
}
