/*
 * Stages a save led astray: at the first open of a/name the folders swap, the opened file is
 * parked and a link to the other folder's file takes its name; the file hook later renames the
 * parked file back.
 */
#include "WalkedElsewhere.h"

#include "platform/Files.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The instance the static hook acts for, set and cleared with each instance's life.
TWalkedElsewhere* current = nullptr;

} // namespace

TWalkedElsewhere::TWalkedElsewhere(const std::string& a, const std::string& b, const std::string& name)
    : folder_(b), name_(name)
{
    atOpen_ = std::make_unique<TAtOpen>(a + "/" + name, [a, b, name] {
        const std::string other = a.substr(a.rfind('/') + 1);
        ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        ::rename((b + "/" + name).c_str(), (b + "/parked").c_str());
        (void)!::symlink(("../" + other + "/" + name).c_str(), (b + "/" + name).c_str());
    });
    current = this;
    FileCallForTest = putBack;
}

TWalkedElsewhere::~TWalkedElsewhere()
{
    FileCallForTest = nullptr;
    current = nullptr;
}

void TWalkedElsewhere::putBack()
{
    // Only after the swap; a failed rename leaves putBack_ false, so the next call retries.
    if (current && !current->putBack_ && current->atOpen_->Acted())
        current->putBack_ = ::rename((current->folder_ + "/parked").c_str(),
                                     (current->folder_ + "/" + current->name_).c_str()) == 0;
}

} // namespace testsupport
