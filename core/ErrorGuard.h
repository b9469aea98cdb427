#pragma once

#include <exception>
#include <utility>

// Shows an error that escaped a handler in the standard error box: the
// message, the application's title as caption, an error icon. Modal; the
// program goes on afterwards.
void ShowException(const std::exception& error);

// Answers every error box that is up, as a press of its button would. For a
// program told to end by its session: nobody may be left to answer, and a box
// waiting for an answer would keep the process up.
void DismissErrorBoxes();

// From now on ShowException writes its error as one line on standard error
// and returns at once: for a program told to end by its session (a logout, a
// lost display), whose last steps must neither wait for an answer nor open
// a window the session is taking away. The user's own close keeps the box.
// False goes back to boxes (for a test that runs on after such an end).
void ReportErrorsOnStandardError(bool on = true);

// The error as one line on standard error: "pendral: " and the box's text.
void PrintException(const std::exception& error);

// Runs one handler step. Whatever escapes it is shown and swallowed, so the
// message loop goes on as it does after any handler.
template <class Step>
void Guarded(Step&& step)
{
    try {
        std::forward<Step>(step)();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// The message as the error box prints it: a sentence ends with a period.
class QString;
QString ErrorBoxText(const std::exception& error);
