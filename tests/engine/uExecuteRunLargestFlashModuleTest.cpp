// The largest flash module against its simulated chip, through the whole
// road: as long to run as the other flash chips together.
#include "uExecuteRunModuleCases.h"

#include <gtest/gtest.h>

namespace {

using e2e::EndToEndModules;
using e2e::TModuleCase;

INSTANTIATE_TEST_SUITE_P(Shipped, EndToEndModules, ::testing::Values(TModuleCase{"25F16", 0x200000, 256}),
                         [](const auto& info) { return std::string(info.param.Chip); });

} // namespace
