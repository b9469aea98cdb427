#pragma once

#include "Exception.h"

// Failures of the display itself (a depth it cannot hold, a display that
// cannot be opened), told apart from drawing failures by their class.
PENDRAL_DECLARE_ERROR(EDirectDrawError, Exception);
