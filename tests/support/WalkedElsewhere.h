#pragma once
// A save's writer led to another folder after its file was read, and the
// file put back before the rename: a check before the rename that looks
// anywhere but where the writer renames lets the other folder's file be
// written over.
#include "AtOpen.h"

#include <memory>
#include <string>

namespace testsupport {

class TWalkedElsewhere {
public:
    // Folders `a` and `b` side by side, each with a file `name`. At the
    // first open of a/name, `a` and `b` are exchanged and the name, in the
    // folder opened (now named b), is given to a link to the other folder's
    // file; at the first system call of a save after that (FileCallForTest),
    // the file opened is put back at its name.
    TWalkedElsewhere(const std::string& a, const std::string& b, const std::string& name);
    ~TWalkedElsewhere();
    TWalkedElsewhere(const TWalkedElsewhere&) = delete;
    TWalkedElsewhere& operator=(const TWalkedElsewhere&) = delete;

    // As TAtOpen's.
    bool Armed() const { return atOpen_->Armed(); }
    bool Acted() { return atOpen_->Acted(); }
    // Whether the file was put back.
    bool PutBack() const { return putBack_; }

private:
    static void putBack();

    std::string folder_, name_;
    bool putBack_ = false;
    std::unique_ptr<TAtOpen> atOpen_;
};

} // namespace testsupport
