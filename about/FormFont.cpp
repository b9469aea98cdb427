/*
 * Builds a pixel-sized font whose style hint guides any family substitution.
 */
#include "FormFont.h"

QFont FormFont(int pixelHeight)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}
