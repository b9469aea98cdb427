#pragma once

class QWidget;

// SIGTERM, SIGHUP and SIGINT end the program the normal way, so a session
// logout (SIGTERM, or SIGHUP as the terminal or the session goes) or Ctrl+C
// still runs the shutdown order: an error box that is up is answered,
// and the window named below is closed as its own "Sair" does. An error
// after that (the setting's write at exit) is one line on standard error,
// never a box, so the end is never held up by one. Caught from
// before the window is made, so that a signal during an error box at start-up
// ends the program as well. A SIGHUP that the program was started ignoring
// (nohup) stays ignored.
void CatchTerminationSignals();

// The window a signal closes; none (nullptr) while no event loop runs for it.
void CloseOnTerminationSignals(QWidget* window);

// Whether a signal has been handled: a start-up that saw one goes straight to
// the shutdown.
bool TerminationRequested();
