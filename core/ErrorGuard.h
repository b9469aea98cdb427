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
