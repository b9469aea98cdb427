#pragma once

class QProcess;

// Ends a server or tool the test started: asked first, so it can clean up
// after itself, then killed if it does not end within a few seconds.
void EndProcess(QProcess& process);
