#include "app/MainStartup.h"

#include "app/uLanguage.h"
#include "app/uLoadLanguages.h"
#include "engine/ComUtils.h"
#include "engine/Engine.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "vprog/VirtualUsb.h"

void StartLanguage()
{
    if (LanguageName.empty())
        LanguageName = DefaultLanguageName();
    SetUpLanguageTables(LanguageName);
}

void StartLink() { InstallUsbTransport(UsbPipeFolder); }

void StopLink()
{
    if (ComHandle != -1)
        CloseComPort(ComHandle);
    // A chip must not stay powered once the program has gone.
    if (UsbOutHandle >= 0)
        DevicePowerOff();
    CloseDevice();
    SetUsbTransport(nullptr);
    FreeHostMachine();
}

bool CommandLineDump(const std::vector<std::string>& arguments, std::string& path, std::string& error)
{
    path.clear();
    const bool names = !arguments.empty() && arguments.front() == "--";
    if (arguments.size() <= size_t(names) || arguments[names].empty())
        return true;
    // The skin library's switch is no file; any other name is loaded, and
    // one that cannot be is said so.
    const std::string& name = arguments[names];
    if (!names && AnsiSameText(name, "/skinver"))
        return true;
    if (!SystemArgumentToPath(name, path)) {
        error = "\"" + NativeNameToCp1251(name) +
                "\" is not opened: the current folder is unknown (it may have been removed).";
        return false;
    }
    if (DirectoryExists(NativePath(path))) {
        error = "\"" + path + "\" is a folder, not a file: nothing is opened.";
        path.clear();
        return false;
    }
    return true;
}

