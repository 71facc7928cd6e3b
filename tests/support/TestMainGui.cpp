// Test entry for window tests: a headless QApplication unless a display was chosen.
#include "tests/support/TestEnvironment.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    vexa::test::PrepareProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
