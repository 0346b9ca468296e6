#pragma once

// The body of the widget tests' main(): an isolated settings store, a QApplication, gtest.
// widgets_main.cpp runs it; a test that needs a main() of its own can call it too.

#include "isolated_settings.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace tramola::testing {

inline int run_widget_tests(int argc, char** argv) {
    const IsolatedSettings settings;
    if (!settings.is_valid())
        return 2;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace tramola::testing
