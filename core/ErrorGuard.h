#pragma once

#include <exception>
#include <utility>

// Shows an error that escaped a handler in the standard error box: the
// message, the application's title as caption, an error icon. Modal; the
// program goes on afterwards.
void ShowException(const std::exception& error);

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
