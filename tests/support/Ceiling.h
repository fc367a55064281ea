#pragma once
// A generous ceiling on the time of a piece of work, for tests that catch
// time growing with the square of an input: the ceiling is many times what
// the linear work takes under the sanitizers on a loaded machine, and far
// below what the square takes. Not a measure of speed (the benchmarks are).
#include <functional>
#include <string>

namespace testsupport {

// Runs `work` in a child process; empty when it ended within `seconds` and
// gave true, else what happened instead. A child still at work when the
// ceiling is reached is killed, so the test fails instead of hanging.
std::string EndsWithin(int seconds, const std::function<bool()>& work);

} // namespace testsupport
