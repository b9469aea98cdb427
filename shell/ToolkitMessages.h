#pragma once

// The toolkit's own messages stay off the console: a screen saver's output
// ends up in session logs. The one exception is a fatal one, which would
// otherwise end the program with an abort and nothing said: it is told in
// one line on stderr, and the program ends with exit code 1.
void InstallToolkitMessageHandler();
