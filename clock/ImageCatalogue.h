#pragma once

#include "Exception.h"

class TDXImageList;

// A picture of the catalogue that could not be read.
PENDRAL_DECLARE_ERROR(EInvalidGraphic, Exception);

// Fills the list with the clock's five pictures, in this order: the dial
// "pendral" (opaque), the axle cap "eixo" and the hands "h", "m" and "s"
// (black is transparent). Raises EInvalidGraphic when a picture cannot be
// read. When the list's control is already started, the pictures are
// uploaded at once.
void LoadImageCatalogue(TDXImageList& list);
