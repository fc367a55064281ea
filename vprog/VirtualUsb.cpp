/*
 * Connects the link's transport calls to the virtual programmer in this process: pipe names become
 * handles 0 to 2, handle 1 carries commands, 2 control bytes and 0 replies. Claim takes the
 * socket's chips through the programmer's lines and keeps why they were refused for OpenError;
 * Release gives them back only after a successful Claim. The programmer is made once, on first
 * use, and start-up picks it or the pipe files.
 */
#include "vprog/VirtualUsb.h"

#include "engine/Engine.h"
#include "engine/EnginePipes.h"
#include "vprog/Socket.h"

namespace {

// Handles are the pipe numbers: 0 replies, 1 commands, 2 control.
int PipeNumber(const std::string& name)
{
    if (name == "00")
        return 0;
    if (name == "01")
        return 1;
    if (name == "02")
        return 2;
    return -1;
}

} // namespace

TVirtualUsb::TVirtualUsb(TVirtualProgrammer& programmer, std::string socketError)
    : programmer_(programmer), socketError_(std::move(socketError))
{
}

bool TVirtualUsb::Claim()
{
    // Cleared even on a repeated Claim, so an earlier refusal is not reported after success.
    openError_.clear();
    if (claimed_)
        return true;
    if (!socketError_.empty()) {
        openError_ = socketError_;
        return false;
    }
    // Null means no chip refused; only then is the socket claimed.
    const TSimChip* refused = programmer_.Lines().ClaimChips();
    claimed_ = refused == nullptr;
    if (refused)
        openError_ = refused->InUse() ? std::string(UsbInUseText) : refused->ClaimFailure();
    return claimed_;
}

void TVirtualUsb::Release()
{
    if (claimed_)
        programmer_.Lines().ReleaseChips();
    claimed_ = false;
}

int TVirtualUsb::Open(const std::string& pipeName)
{
    const int pipe = PipeNumber(pipeName);
    // Unknown names give -1 and mark nothing, keeping open_ within its three entries.
    if (pipe >= 0)
        open_[pipe] = true;
    return pipe;
}

void TVirtualUsb::Close(int handle)
{
    if (handle >= 0 && handle < 3)
        open_[handle] = false;
}

int TVirtualUsb::Write(int handle, const uint8_t* data, int count)
{
    // The whole count is reported written; the programmer returns nothing to check.
    if (handle < 1 || handle > 2 || !open_[handle] || count < 0)
        return -1;
    if (handle == 1)
        programmer_.Write(data, static_cast<size_t>(count));
    else
        programmer_.Control(data, static_cast<size_t>(count));
    return count;
}

int TVirtualUsb::Read(int handle, uint8_t* data, int count)
{
    if (handle != 0 || !open_[0] || count < 0)
        return -1;
    return static_cast<int>(programmer_.Read(data, static_cast<size_t>(count)));
}

namespace {

// The socket holds what the socket file beside the program says (a 24C02
// without one).
struct TBuiltIn {
    TVirtualProgrammer Programmer;
    // Declared after Programmer, so it is initialised after it and the socket file fills an
    // existing programmer.
    std::string SocketError = InsertChipFromSocketFile(Programmer.Lines());
};

TBuiltIn& BuiltIn()
{
    static TBuiltIn builtIn;
    return builtIn;
}

} // namespace

TVirtualProgrammer& TheVirtualProgrammer() { return BuiltIn().Programmer; }

void InstallUsbTransport(const std::string& pipeFolder)
{
    if (pipeFolder.empty())
        SetUsbTransport(std::make_unique<TVirtualUsb>(BuiltIn().Programmer, BuiltIn().SocketError));
    else
        SetUsbTransport(std::make_unique<TEnginePipes>(pipeFolder));
}
