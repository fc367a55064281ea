// The flash modules against their simulated chips, through the whole road:
// the same cases as the EEPROMs', in executables of their own since
// megabyte chips take most of the time (the largest in the next file).
#include "uExecuteRunModuleCases.h"

#include <gtest/gtest.h>

namespace {

using e2e::EndToEndModules;
using e2e::TModuleCase;

INSTANTIATE_TEST_SUITE_P(Shipped, EndToEndModules,
                         ::testing::Values(TModuleCase{"25F10", 0x20000, 256}, TModuleCase{"25F20", 0x40000, 256},
                                           TModuleCase{"25F40", 0x80000, 256}, TModuleCase{"25F80", 0x100000, 256}),
                         [](const auto& info) { return std::string(info.param.Chip); });

} // namespace
