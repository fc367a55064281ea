#pragma once
// A list told to the user in a message box (files refused, calculators left
// out): a folder of thousands must still give a box that fits a screen.
#include <string>
#include <vector>

// As many lines as a message box names of such a list.
constexpr size_t ToldListLines = 10;

// The first ToldListLines items, each on a line of its own, and a line that
// counts the rest ("... and 2990 more"); every line ends in CR LF.
std::string ToldList(const std::vector<std::string>& items);
