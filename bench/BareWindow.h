#pragma once

class QMainWindow;

// Gives a main window what the least Qt 6 Widgets program shaped like the
// clock has: the title "Bare" (how the scripts find it), a menu bar with the
// clock's three menus of one item each, and a 400 x 400 client area below
// the menus.
void SetUpBareWindow(QMainWindow& window);
