/*
 * Joins up to ToldListLines items, one per CR LF line, and adds the count line only when more
 * remain.
 */
#include "platform/ToldList.h"

std::string ToldList(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size() && i < ToldListLines; ++i)
        text += items[i] + "\r\n";
    if (items.size() > ToldListLines)
        text += "... and " + std::to_string(items.size() - ToldListLines) + " more\r\n";
    return text;
}
