#pragma once

#include "Exception.h"

class TDXImageList;

// A picture of the catalogue that could not be read.
PENDRAL_DECLARE_ERROR(EInvalidGraphic, Exception);

// Begins reading the catalogue's pictures on a thread, so that decoding the
// large photograph of the dial overlaps what the program does meanwhile,
// and puts them on surfaces for a display bitCount bits deep; the next
// LoadImageCatalogue waits for it and takes what it made. The toolkit's
// picture readers are safe to use off the GUI thread, but only once the
// application object exists.
void StartReadingImageCatalogue(int bitCount);
// Waits for a read begun and not taken, and drops it: a run that ends before
// its first frame calls it while the application object still exists.
void EndReadingImageCatalogue();

// Raises, as LoadImageCatalogue would, EInvalidGraphic for a picture that
// no reader of the toolkit takes, from its header alone: a caller can
// report an unreadable picture at once and take the decoded pictures later.
void CheckImageCatalogue();

// Fills the list with the clock's five pictures, in this order: the dial
// "pendral" (opaque), the axle cap "eixo" and the hands "h", "m" and "s"
// (black is transparent). Raises EInvalidGraphic when a picture cannot be
// read. When the list's control is already started, the pictures are
// uploaded at once (onto the surfaces the early read made, at its depth);
// otherwise their surfaces are begun on threads, ready for its start.
void LoadImageCatalogue(TDXImageList& list);
