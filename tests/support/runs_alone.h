#pragma once
// CTest runs each test in a process of its own and says so in MORVANE_TEST_ALONE (tests/CMakeLists.txt).

#include <cstdlib>

namespace test_support {

// Whether this test runs in a process of its own, not after other tests of its program.
inline bool RunsAlone() {
    return std::getenv("MORVANE_TEST_ALONE") != nullptr;
}

}  // namespace test_support
