#pragma once

#include <QRect>
#include <Qt>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

class TForm1;

// The main window in a test process: its handlers share unit-level state
// for the life of the process, and it keeps its setting beside the program
// file (here a link to the test program in the process's own folder, see
// OwnFolderMain.cpp). Every test starts and ends with both fresh.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// What the user sees of the window's mode, compared in one piece so that
// "nothing changed" means nothing at all.
struct WindowLook {
    QRect geometry;
    bool menuVisible = false;
    bool frameless = false;
    bool pointerHidden = false;
    bool fullScreenOption = false;
    bool displayStarted = false;

    bool operator==(const WindowLook&) const = default;
};

WindowLook LookOf(const TForm1& form);
void PrintTo(const WindowLook& look, std::ostream* out);

std::string KeyName(Qt::Key key);

// Lets the window system's replies (geometry, state, layout) arrive.
void Settle();
