// main() of the core tests: an isolated settings store and a QCoreApplication.
#include "isolated_settings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const tramola::testing::IsolatedSettings settings;
    if (!settings.is_valid())
        return 2;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
