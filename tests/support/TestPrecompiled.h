// What nearly every test file includes, parsed once for all test programs
// (a precompiled header, cmake/VtDM.cmake vtdm_tests): GoogleTest and the
// standard library. Only headers that have no configuration of their own
// belong here: each test file still includes what it uses.
#ifndef VTDM_TEST_PRECOMPILED_H
#define VTDM_TEST_PRECOMPILED_H

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#endif
