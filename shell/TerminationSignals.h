#pragma once

class QWidget;

// SIGTERM and SIGINT close the window as its own "Sair" does, so a session
// logout or Ctrl+C still runs the shutdown order.
void CloseOnTerminationSignals(QWidget* window);
