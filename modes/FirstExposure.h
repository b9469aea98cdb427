#pragma once

#include <functional>

class QWidget;

// Runs then once the top-level window is first on the screen (its native
// window exposed, so its manager has mapped it), or at once when it is
// already. Dropped unrun when the window goes first.
void WhenFirstExposed(QWidget* window, std::function<void()> then);
