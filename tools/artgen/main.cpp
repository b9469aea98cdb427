// pendral-artgen <output-dir>: draws the clock's pictures and its tick and
// writes them into the folder, under the names the program embeds.

#include "ArtOutput.h"
#include "AxlePainter.h"
#include "DialPainter.h"
#include "HandPainter.h"
#include "IcoWriter.h"
#include "SmallClockFace.h"
#include "TickWave.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// The about box's background: red 237, green 236, blue 227.
const QColor kAboutBoxColour(237, 236, 227);

constexpr int kJpegQuality = 92;

void writeProgramIcon(const ArtOutput& out)
{
    std::vector<IcoWriter::Entry> entries;
    for (int size : {16, 32, 48})
        for (int bits : {4, 8, 32})
            if (size != 48 || bits != 4) // 16 colours stop at 32 × 32
                entries.push_back({SmallClockFace::paint(size, Qt::transparent), bits});
    out.write(QStringLiteral("MAINICON.ico"), IcoWriter::write(entries));

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        out.write(QStringLiteral("icons/hicolor/%1x%1/apps/pendral.png").arg(size),
                  ArtOutput::png(SmallClockFace::paint(size, Qt::transparent)));
}

void writeEverything(const ArtOutput& out)
{
    out.write(QStringLiteral("pendral.jpg"), ArtOutput::jpeg(DialPainter::paint(), kJpegQuality));
    out.write(QStringLiteral("h.bmp"), ArtOutput::bmp24(HandPainter::hourHand()));
    out.write(QStringLiteral("m.bmp"), ArtOutput::bmp24(HandPainter::minuteHand()));
    out.write(QStringLiteral("s.bmp"), ArtOutput::bmp24(HandPainter::secondHand()));
    out.write(QStringLiteral("eixo.bmp"), ArtOutput::bmp24(AxlePainter::paint()));
    out.write(QStringLiteral("tick.wav"), TickWave::file());
    out.write(QStringLiteral("sobre.bmp"), ArtOutput::bmp24(SmallClockFace::paint(32, kAboutBoxColour)));
    writeProgramIcon(out);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object lets Qt find its image format plugins.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: pendral-artgen <output-dir>\n");
        return 2;
    }
    try {
        writeEverything(ArtOutput(QDir(args.at(1))));
    } catch (const ArtgenError& e) {
        std::fprintf(stderr, "pendral-artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
