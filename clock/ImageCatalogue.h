#pragma once

#include "Exception.h"

#include <QSize>

class TDXImageList;

// A picture of the catalogue that could not be read.
PENDRAL_DECLARE_ERROR(EInvalidGraphic, Exception);

// Begins decoding the catalogue's pictures on a thread, so that decoding
// the large photograph of the dial overlaps the toolkit's start and the
// window's making; the next LoadImageCatalogue waits for it and takes what
// it made.
// Called before the application object exists, it first has the toolkit
// find its picture readers on the calling thread: the application object's
// making resets, unguarded, the plugin folders that search reads.
void StartReadingImageCatalogue();
// Goes on with the read begun, after what it does already, on a thread:
// puts the pictures on surfaces for a display bitCount bits deep, once the
// toolkit knows the display.
void PrepareImageCatalogue(int bitCount);
// The same: scales the dial as the frame draws it on a drawing surface of
// the given size, once the window knows its control's.
void PrepareImageCatalogueDial(QSize surface);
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
// uploaded at once (onto the surfaces the early read made, at its depth,
// with its scaled dial); otherwise their surfaces are begun on threads,
// ready for its start.
void LoadImageCatalogue(TDXImageList& list);
