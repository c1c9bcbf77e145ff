#pragma once
// The library's state fresh for each test, with settings and the shared all-users folder in
// private temp folders.

#include <gtest/gtest.h>

#include "library_state.h"
#include "platform/profile.h"
#include "test_support.h"
#include "trace.h"

class LibraryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::profile::ForgetCache();
        qfnet::Lib() = qfnet::LibraryState{};
        qfnet::ClearTraceLines();  // the scope shows what earlier tests traced
    }
    void TearDown() override {
        qfnet::Lib() = qfnet::LibraryState{};
        qfnet::ClearTraceLines();
        platform::profile::ForgetCache();
    }
    test_support::TempDir common_;
    test_support::TempDir config_;
    test_support::ScopedEnv commonEnv_{"ProgramData", common_.Path()};
    test_support::ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.Path()};
};
