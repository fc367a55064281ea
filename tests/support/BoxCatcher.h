#pragma once
// The message boxes a test raises (a recovery's notes), collected instead
// of shown, each answered OK.
#include "platform/MessageBox.h"

#include <string>
#include <vector>

// Collects message boxes (a recovery's notes) instead of showing them.
struct BoxCatcher {
    std::vector<std::string> texts;
    MessageBoxHandler old;
    BoxCatcher()
    {
        old = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            texts.push_back(text);
            return int(IDOK);
        });
    }
    ~BoxCatcher() { SetMessageBoxHandler(old); }
};
