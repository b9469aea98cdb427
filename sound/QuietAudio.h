#pragma once

// Keeps the audio libraries from writing to the console: the program reports
// nothing about its sound, and a machine without a sound device is an
// ordinary case, not an error to print. Must run before the first ALC call,
// when OpenAL Soft reads its settings; a log level the user set is kept.
void QuietAudioLibraries();
