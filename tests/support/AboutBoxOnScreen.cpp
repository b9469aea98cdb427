#include "AboutBoxOnScreen.h"

QRect AboutBoxOn(const QImage& screen, const QRect& area)
{
    const QSize size(271, 109);
    const QRgb boxColour = qRgb(237, 236, 227);
    for (int y = area.top(); y + size.height() <= area.bottom() + 1; ++y) {
        int run = 0;   // pixels so far of box colour under black, ending at x
        for (int x = area.left(); x <= area.right(); ++x) {
            run = screen.pixel(x, y) == qRgb(0, 0, 0) && screen.pixel(x, y + 1) == boxColour ? run + 1 : 0;
            if (run == size.width() - 2)
                return QRect(QPoint(x - run, y), size);
        }
    }
    return {};
}
