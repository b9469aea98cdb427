#include "AssetFiles.h"
#include "JpegFrame.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <map>
#include <gtest/gtest.h>

// The generator finishes the renders of the clock's model; the renders
// themselves take minutes of Blender and are checked by
// tools/check-artwork.sh. Here it is given small, made-up renders of the
// same sizes whose right answer is known.

namespace {

constexpr int kFine = 4;

// A pixel of a render: colour as stored (sRGB, 16 bits) and coverage.
using Painter = std::function<QRgba64(int x, int y)>;

QRgba64 grey(double level, double coverage = 1.0)
{
    const auto v = quint16(std::lround(level * 65535));
    return QRgba64::fromRgba64(v, v, v, quint16(std::lround(coverage * 65535)));
}

void writeRender(const QString& path, QSize size, const Painter& paint)
{
    QImage img(size, QImage::Format_RGBA64);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = paint(x, y);
    }
    ASSERT_TRUE(img.save(path, "png")) << path.toStdString();
}

struct GeneratorResult {
    int exitCode = -1;
    QString errors;
};

GeneratorResult runGenerator(const QStringList& args)
{
    QProcess generator;
    generator.start(QStringLiteral(PENDRAL_ARTGEN), args);
    generator.waitForFinished(-1);
    return {generator.exitStatus() == QProcess::NormalExit ? generator.exitCode() : -1,
            QString::fromLocal8Bit(generator.readAllStandardError())};
}

QStringList filesUnder(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// A complete set of renders: a flat grey dial with black corners, keyed
// pictures fully covered in a plain grey, and a round icon. A test replaces
// the render it is about.
class GeneratorRun : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_renders.isValid() && m_out.isValid());
        writeRender(render("dial.png"), {1344, 1344}, [](int x, int y) {
            return std::hypot(x + 0.5 - 672, y + 0.5 - 672) < 660 ? grey(0.9) : grey(0.0);
        });
        for (auto [name, size] : {std::pair{"h.png", QSize(129, 440)}, {"m.png", QSize(107, 526)},
                                  {"s.png", QSize(107, 526)}, {"eixo.png", QSize(81, 81)}})
            writeRender(render(name), size * kFine, [](int, int) { return grey(0.4); });
        writeRender(render("icon.png"), {512, 512}, [](int x, int y) {
            return grey(0.7, std::hypot(x + 0.5 - 256, y + 0.5 - 256) < 250 ? 1.0 : 0.0);
        });
    }

    QString render(const QString& name) const { return QDir(m_renders.path()).filePath(name); }
    QString output(const QString& name) const { return QDir(m_out.path()).filePath(name); }
    GeneratorResult generate() const { return runGenerator({m_renders.path(), m_out.path()}); }

    QImage finished(const QString& name) const
    {
        return QImage(output(name)).convertToFormat(QImage::Format_RGB32);
    }

protected:
    QTemporaryDir m_renders;
    QTemporaryDir m_out;
};

// Blender writes the date and the time a render took into its PNG's text.
// Two runs whose renders differ only there finish into the same files.
TEST_F(GeneratorRun, RendersTextLeavesNoTraceInTheFiles)
{
    std::map<QString, QByteArray> first;
    for (const char* took : {"00:16.48", "00:17.19"}) {
        QDirIterator it(m_renders.path(), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QImage img(path);
            img.setText(QStringLiteral("Date"), QString::fromLatin1(took));
            img.setText(QStringLiteral("cycles.ViewLayer.render_time"), QString::fromLatin1(took));
            ASSERT_TRUE(img.save(path, "png")) << path.toStdString();
        }
        const GeneratorResult run = generate();
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        for (const QString& name : filesUnder(m_out.path())) {
            QFile file(output(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains(took)) << name.toStdString();
            if (first.count(name) != 0) {
                EXPECT_TRUE(bytes == first[name]) << name.toStdString() << " differs between the runs";
            }
            first.emplace(name, bytes);
        }
    }
    EXPECT_EQ(first.size(), std::size_t(AssetFiles::all().size()));
}

// Every file the program embeds is written, and no other. What does not come
// from the renders (the tick, the program icon, the about box's picture,
// the small desktop icons) is the committed file byte for byte.
TEST_F(GeneratorRun, WritesEveryEmbeddedFileAndTheDrawnOnesAsCommitted)
{
    const GeneratorResult run = generate();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QStringList expected = AssetFiles::all();
    expected.sort();
    ASSERT_EQ(filesUnder(m_out.path()), expected);
    QStringList drawn{"tick.wav", "MAINICON.ico", "sobre.bmp"};
    for (int size : {16, 22, 24, 32, 48, 64})
        drawn << QStringLiteral("icons/hicolor/%1x%1/apps/pendral.png").arg(size);
    for (const QString& name : drawn) {
        QFile fresh(output(name));
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        EXPECT_TRUE(fresh.readAll() == AssetFiles::bytes(name)) << name.toStdString() << " differs";
    }
}

// Each column of the hour hand's render is covered a little more than the
// one before, so the finished picture's columns step through the coverage.
// A pixel is in from half coverage on, with the colour of its covered part
// (a dark fringe would mean colour averaged with the uncovered black), and a
// black the renderer gives is lifted out of the key.
TEST_F(GeneratorRun, CutsEdgesAtHalfCoverageWithTheCoveredColourAndNoKey)
{
    // Samples covered per picture column x, of 16: one more every 4 columns
    // from the sides in; the first ones of each pixel.
    auto samples = [](int x) { return std::min(16, std::min(x, 128 - x) / 4); };
    auto coverage = [&](int x) { return samples(x) / 16.0; };
    writeRender(render("h.png"), QSize(129, 440) * kFine, [&](int fx, int fy) {
        const int x = fx / kFine;
        const bool nearBlackRow = fy / kFine == 10;
        const bool in = (fy % kFine) * kFine + fx % kFine < samples(x);
        return in ? grey(nearBlackRow ? 0.0 : 0.5) : grey(0.0, 0.0);
    });
    const GeneratorResult run = generate();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage h = finished("h.bmp");
    ASSERT_EQ(h.size(), QSize(129, 440));
    const int expected = qGray(qRgb(128, 128, 128));
    for (int x = 0; x < 129; ++x) {
        const QRgb p = h.pixel(x, 100);
        if (coverage(x) < 0.5) {
            EXPECT_EQ(p & 0xFFFFFFu, 0u) << "column " << x << " covered " << coverage(x);
        } else {
            EXPECT_NEAR(qGray(p), expected, 1) << "column " << x << " covered " << coverage(x);
            const QRgb dark = h.pixel(x, 10);
            EXPECT_FALSE(AssetFiles::isKeyColour(dark)) << "column " << x;
        }
    }
}

// The hands must be exactly symmetric although the renderer's samples are
// not: a pixel is in when it and its mirror image together are covered at
// least by half. The second hand's rod lies off the centre line and is kept
// as rendered.
TEST_F(GeneratorRun, MakesTheHandsShapesSymmetricButNotTheRod)
{
    // Column 20 covered 0.75 and its mirror 0.125: 0.4375, out. Column 30
    // covered 0.625, its mirror 0.375: 0.5, in.
    auto lopsided = [](int fx, int fy, int width) {
        const int x = fx / kFine;
        const double c = x == 20 ? 0.75 : x == width - 21 ? 0.125 : x == 30 ? 0.625 : x == width - 31 ? 0.375 : 0.0;
        const bool in = (fy % kFine) * kFine + fx % kFine < int(c * kFine * kFine);
        return grey(0.5, in ? 1.0 : 0.0);
    };
    writeRender(render("m.png"), QSize(107, 526) * kFine, [&](int x, int y) { return lopsided(x, y, 107); });
    writeRender(render("s.png"), QSize(107, 526) * kFine, [&](int x, int y) { return lopsided(x, y, 107); });
    const GeneratorResult run = generate();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage m = finished("m.bmp");
    const QImage s = finished("s.bmp");
    auto drawn = [](const QImage& img, int x) { return (img.pixel(x, 200) & 0xFFFFFFu) != 0; };
    EXPECT_FALSE(drawn(m, 20));
    EXPECT_FALSE(drawn(m, 106 - 20));
    EXPECT_TRUE(drawn(m, 30));
    EXPECT_TRUE(drawn(m, 106 - 30));
    EXPECT_TRUE(drawn(s, 20));
    EXPECT_FALSE(drawn(s, 106 - 20));
    EXPECT_TRUE(drawn(s, 30));
    EXPECT_FALSE(drawn(s, 106 - 30));
}

// Grain and blockiness over a square of the green channel.
struct Texture {
    double stdDev = 0;
    double identicalInsideBlocks = 0; // of neighbours inside 8 × 8 blocks
    double edgeStepRatio = 0;         // step across block edges / inside
};

Texture measure(const QImage& img, int x0, int y0, int size)
{
    double sum = 0, sum2 = 0, inside = 0, across = 0;
    int same = 0, insideN = 0, acrossN = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const int g = qGreen(img.pixel(x, y));
            sum += g, sum2 += double(g) * g;
            if (x + 1 == x0 + size)
                continue;
            const int step = std::abs(g - qGreen(img.pixel(x + 1, y)));
            if (x % 8 == 7) {
                across += step, ++acrossN;
            } else {
                inside += step, ++insideN;
                same += step == 0;
            }
        }
    const double n = double(size) * size;
    const double mean = sum / n;
    return {std::sqrt(sum2 / n - mean * mean), double(same) / insideN, (across / acrossN) / (inside / insideN)};
}

// The dial is rendered at its final size with its grain: the JPEG, baseline
// with full-resolution chroma, keeps that grain and adds no block pattern,
// and the black corners stay black.
TEST_F(GeneratorRun, DialJpegKeepsTheRenderedGrain)
{
    // A grain of about 1.7 levels over 0.9 grey, from a fixed hash.
    auto grain = [](int x, int y) {
        quint32 h = quint32(x) * 73856093u ^ quint32(y) * 19349663u;
        h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
        return (int(h % 7) - 3) * 0.75 / 255.0;
    };
    writeRender(render("dial.png"), {1344, 1344}, [&](int x, int y) {
        return std::hypot(x + 0.5 - 672, y + 0.5 - 672) < 660 ? grey(0.9 + grain(x, y)) : grey(0.0);
    });
    const GeneratorResult run = generate();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile file(output("pendral.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const JpegFrame frame = readFrame(file.readAll());
    EXPECT_EQ(frame.marker, 0xC0);
    EXPECT_EQ(frame.sampling, (std::vector<int>{0x11, 0x11, 0x11}));

    QImage rendered(render("dial.png"));
    const Texture before = measure(rendered.convertToFormat(QImage::Format_RGB32), 600, 600, 128);
    const QImage dial = finished("pendral.jpg");
    const Texture after = measure(dial, 600, 600, 128);
    EXPECT_GT(before.stdDev, 1.5);
    EXPECT_GT(after.stdDev, 0.85 * before.stdDev);
    EXPECT_LT(after.identicalInsideBlocks, 0.4);
    EXPECT_LT(after.edgeStepRatio, 1.6);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_LE(qGreen(dial.pixel(x, y)), 2) << "at " << x << "," << y;
}

// A bad render is named in the error, and nothing is written: the folder
// keeps what it held.
TEST_F(GeneratorRun, RefusesABadRenderAndWritesNothing)
{
    struct Fault {
        const char* what;
        std::function<void(GeneratorRun&)> make;
        const char* said;
    };
    const Fault faults[] = {
        {"missing", [](GeneratorRun& t) { QFile::remove(t.render("eixo.png")); }, "eixo.png"},
        {"wrong size",
         [](GeneratorRun& t) { writeRender(t.render("m.png"), {107, 526}, [](int, int) { return grey(0.5); }); },
         "428 × 2104"},
        {"8 bits",
         [](GeneratorRun& t) {
             QImage small(324, 324, QImage::Format_ARGB32);
             small.fill(Qt::gray);
             ASSERT_TRUE(small.save(t.render("eixo.png"), "png"));
         },
         "16"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        SetUp();
        fault.make(*this);
        QFile kept(output("h.bmp"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        kept.close();
        const GeneratorResult run = generate();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(fault.said))) << run.errors.toStdString();
        EXPECT_EQ(filesUnder(m_out.path()), QStringList{"h.bmp"});
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    }
}

TEST(ArtGenerator, RefusesToRunWithoutBothFolders)
{
    QTemporaryDir dir;
    EXPECT_EQ(runGenerator({}).exitCode, 2);
    EXPECT_EQ(runGenerator({dir.path()}).exitCode, 2);
}

} // namespace
