#pragma once

#include <QImage>

// The dial "pendral": enamel face, numerals and track, the bezel's shadow,
// the gilt bezel, on a black square, with the face centred on the picture.
class DialPainter {
public:
    static QImage paint();
};
