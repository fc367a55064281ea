#pragma once
#include "platform/MessageBox.h"

#include <string>
#include <vector>

// Collects message boxes instead of showing them, each answered OK.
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
