#pragma once
#include "engine/EnginePipes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Hands the programmer what the host wrote on both pipes in the order it
// wrote it, and takes each control byte out of its pipe only once the
// commands before it and the reset it stands for are done: the host counts
// a control write as done when its pipe is empty.
//
// Each round reads the command pipe first, then the control messages. A
// control byte led by an order mark comes after the number of command
// bytes the mark names since the last reset; the mark is read, the byte
// stays in the pipe until its place is reached. The host writes a control
// byte only once the commands before it are in the pipe, so a read of the
// command pipe after its mark finds them all; a mark they do not make up
// names bytes that never came (counted by a host for a programmer that has
// gone since), and its reset applies at once, ahead of the commands in
// hand, which are the next session's: no host can leave the programmer
// waiting for commands for ever. A byte without a mark (written to the pipe
// by hand) applies where it is found, after the commands read before it.
// Commands read while the control pipe is empty go on at once: any control
// byte written later comes after them.
class TOrderedFeed {
public:
    // The two pipes as the feed reads them.
    struct TPipes {
        // Every byte in the command pipe now.
        std::function<std::vector<uint8_t>()> ReadCommands;
        // The next control message: none when the control pipe is empty; a
        // byte without a mark is taken whole, a marked one has its mark read
        // and its byte left in the pipe.
        std::function<void(bool& present, bool& marked, uint32_t& before)> ReadControl;
        // Takes the byte of the marked message last read.
        std::function<void()> TakeControlByte;
    };

    TOrderedFeed(std::function<void(const uint8_t*, size_t)> feed, std::function<void()> reset)
        : feed_(std::move(feed)), reset_(std::move(reset))
    {}

    // One round on commands just read from the command pipe: the control
    // messages in the pipe now, then every command still in hand.
    void Round(const std::vector<uint8_t>& commands, const TPipes& pipes);

private:
    void FeedHeld(size_t count);
    void Reset();

    std::function<void(const uint8_t*, size_t)> feed_;
    std::function<void()> reset_;
    // Commands read and not yet handed on.
    std::vector<uint8_t> held_;
    uint32_t fedSinceReset_ = 0;
};
