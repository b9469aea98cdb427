#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Widget tests run on Qt's offscreen platform unless a test run asks for
// another one; GoogleTest also runs this main just to list the tests.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
