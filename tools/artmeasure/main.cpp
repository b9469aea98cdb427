// pendral-artmeasure: figures about the artwork that a look cannot give.
//   lit-shift DIR HH:MM...   per hand, how far its brightness centre lies
//                            from its shape's centre, drawn at those times
//   flank FILE ROW           distinct colours two pixels in from the left
//                            edge, over the 200 rows from ROW
//   enamel FILE X Y SIZE     grain and JPEG blockiness of a flat square
//   fine FILE                parts of the shape no 4 × 4 square fits, and
//                            the narrowest dark band across the pivot row

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool black(QRgb p)
{
    return (p & 0xFFFFFFu) == 0;
}

// The hand turned by `angle` (clockwise) about its pivot, nearest pixel as
// the program draws it, at the picture's own scale. Returns the shape's
// centre and its brightness-weighted centre, relative to the pivot.
void turnedCentres(const QImage& img, double pivotY, double angle, double out[4])
{
    const double px = img.width() / 2.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int reach = int(std::hypot(img.width(), img.height())) + 2;
    double n = 0, sx = 0, sy = 0, w = 0, wx = 0, wy = 0;
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x) {
            const double dx = x + 0.5, dy = y + 0.5;
            // Screen to picture: turn back by the angle.
            const double u = c * dx + s * dy + px;
            const double v = -s * dx + c * dy + pivotY;
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            if (!img.valid(iu, iv) || black(img.pixel(iu, iv)))
                continue;
            const double light = qGray(img.pixel(iu, iv));
            n += 1, sx += dx, sy += dy;
            w += light, wx += light * dx, wy += light * dy;
        }
    out[0] = sx / n, out[1] = sy / n, out[2] = wx / w, out[3] = wy / w;
}

int litShift(const QString& dir, const QStringList& times)
{
    struct Hand { const char* file; bool hour; };
    for (const Hand hand : {Hand{"h.bmp", true}, Hand{"m.bmp", false}}) {
        const QImage img = QImage(QDir(dir).filePath(hand.file)).convertToFormat(QImage::Format_RGB32);
        const double pivotY = img.height() - img.width() / 2.0;
        for (const QString& t : times) {
            const int hh = t.section(':', 0, 0).toInt(), mm = t.section(':', 1, 1).toInt();
            const double turn = hand.hour ? (hh + mm / 60.0) / 12.0 : mm / 60.0;
            const double angle = turn * 2 * M_PI;
            double c[4];
            turnedCentres(img, pivotY, angle, c);
            const double dx = c[2] - c[0], dy = c[3] - c[1];
            // Across the hand: the component along its right-hand normal.
            const double across = dx * std::cos(angle) + dy * std::sin(angle);
            std::printf("%s %s shift (%+.2f, %+.2f) px, |shift| %.2f, across the hand %+.2f\n", hand.file,
                        qPrintable(t), dx, dy, std::hypot(dx, dy), across);
        }
    }
    return 0;
}

int flank(const QString& file, int firstRow)
{
    const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = firstRow; y < firstRow + 200; ++y) {
        int x = 0;
        while (x < img.width() && black(img.pixel(x, y)))
            ++x;
        if (x + 2 < img.width())
            colours.insert(img.pixel(x + 2, y));
    }
    std::printf("%s rows %d-%d: %lld distinct colours two pixels in from the left edge\n", qPrintable(file), firstRow,
                firstRow + 199, qlonglong(colours.size()));
    return 0;
}

int enamel(const QString& file, int x0, int y0, int size)
{
    const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
    double sum = 0, sum2 = 0, inside = 0, across = 0;
    long n = 0, pairs = 0, same = 0, insideN = 0, acrossN = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const QRgb p = img.pixel(x, y);
            const double g = (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
            sum += g, sum2 += g * g, ++n;
            if (x + 1 >= x0 + size)
                continue;
            const QRgb q = img.pixel(x + 1, y);
            const double step = (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                 std::abs(qBlue(p) - qBlue(q))) / 3.0;
            if (x % 8 == 7) {
                across += step, ++acrossN;
            } else {
                inside += step, ++insideN, ++pairs;
                same += (p == q);
            }
        }
    const double mean = sum / n;
    std::printf("%s %dx%d at %d,%d: mean %.1f, std dev %.2f levels, identical neighbours inside 8x8 blocks %.1f %%, "
                "step across block edges %.3f, inside %.3f, ratio %.2f\n",
                qPrintable(file), size, size, x0, y0, mean, std::sqrt(sum2 / n - mean * mean), 100.0 * same / pairs,
                across / acrossN, inside / insideN, (across / acrossN) / (inside / insideN));
    return 0;
}

int fine(const QString& file)
{
    const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    std::vector<char> covered(std::size_t(w) * h, 0);
    auto in = [&](int x, int y) { return img.valid(x, y) && !black(img.pixel(x, y)); };
    for (int y = 0; y + 4 <= h; ++y)
        for (int x = 0; x + 4 <= w; ++x) {
            bool fits = true;
            for (int j = 0; j < 4 && fits; ++j)
                for (int i = 0; i < 4 && fits; ++i)
                    fits = in(x + i, y + j);
            if (fits)
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        covered[std::size_t(y + j) * w + x + i] = 1;
        }
    long shape = 0, thin = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in(x, y)) {
                ++shape;
                thin += !covered[std::size_t(y) * w + x];
            }
    // Dark bands (grooves) across the row through the pivot: local minima of
    // the brightness at least 12 levels deep, measured at half their depth.
    const int row = h == w ? h / 2 : int(h - w / 2.0);
    std::vector<int> light(w);
    for (int x = 0; x < w; ++x)
        light[x] = in(x, row) ? qGray(img.pixel(x, row)) : -1;
    int narrowest = 0;
    for (int x = 1; x + 1 < w; ++x) {
        if (light[x] < 0 || light[x] > light[x - 1] || light[x] > light[x + 1])
            continue;
        int left = x, right = x, peakL = light[x], peakR = light[x];
        for (int i = x - 1; i >= std::max(0, x - 12) && light[i] >= 0; --i)
            peakL = std::max(peakL, light[i]);
        for (int i = x + 1; i < std::min(w, x + 13) && light[i] >= 0; ++i)
            peakR = std::max(peakR, light[i]);
        const int depth = std::min(peakL, peakR) - light[x];
        if (depth < 12)
            continue;
        const double half = light[x] + depth / 2.0;
        while (left > 0 && light[left - 1] >= 0 && light[left - 1] < half)
            --left;
        while (right + 1 < w && light[right + 1] >= 0 && light[right + 1] < half)
            ++right;
        const int width = right - left + 1;
        if (narrowest == 0 || width < narrowest)
            narrowest = width;
        x = right;
    }
    std::printf("%s: %ld of %ld shape pixels where no 4x4 square fits; narrowest dark band on row %d: %d px%s\n",
                qPrintable(file), thin, shape, row, narrowest, narrowest ? "" : " (none)");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 3 && a[1] == "lit-shift")
        return litShift(a[2], a.mid(3));
    if (a.size() == 4 && a[1] == "flank")
        return flank(a[2], a[3].toInt());
    if (a.size() == 6 && a[1] == "enamel")
        return enamel(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt());
    if (a.size() == 3 && a[1] == "fine")
        return fine(a[2]);
    std::fprintf(stderr, "usage: pendral-artmeasure lit-shift DIR HH:MM... | flank FILE ROW | enamel FILE X Y SIZE | "
                         "fine FILE\n");
    return 2;
}
