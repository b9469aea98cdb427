// pendral-artgen <render-dir> <output-dir>: finishes the renders of the
// clock's model (tools/scene) into the pictures the program embeds, draws
// the small icons and writes the tick, all under their embedded names.

#include "ArtOutput.h"
#include "DialFinish.h"
#include "IcoWriter.h"
#include "KeyedSprite.h"
#include "RenderSet.h"
#include "SmallClockFace.h"
#include "TickWave.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <map>

namespace {

// The about box's background: red 237, green 236, blue 227.
const QColor kAboutBoxColour(237, 236, 227);

// High enough that the grain is kept rather than smoothed into flat blocks.
constexpr int kJpegQuality = 95;

// From this size up the rendered clock reads well; below it the drawn face
// with its few bold marks does.
constexpr int kRenderedIconFrom = 128;

using Files = std::map<QString, QByteArray>;

QImage desktopIcon(const RenderSet& renders, int size)
{
    if (size < kRenderedIconFrom)
        return SmallClockFace::paint(size, Qt::transparent);
    return renders.icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void addProgramIcons(const RenderSet& renders, Files& files)
{
    std::vector<IcoWriter::Entry> entries;
    for (int size : {16, 32, 48})
        for (int bits : {4, 8, 32})
            if (size != 48 || bits != 4) // 16 colours stop at 32 × 32
                entries.push_back({SmallClockFace::paint(size, Qt::transparent), bits});
    files[QStringLiteral("MAINICON.ico")] = IcoWriter::write(entries);

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files[QStringLiteral("icons/hicolor/%1x%1/apps/pendral.png").arg(size)] =
            ArtOutput::png(desktopIcon(renders, size));
}

Files finishEverything(const RenderSet& renders)
{
    using Mirror = KeyedSprite::Mirror;
    const int f = RenderSet::kFine;
    Files files;
    files[QStringLiteral("pendral.jpg")] = DialFinish::jpeg444(DialFinish::eightBits(renders.dial), kJpegQuality);
    files[QStringLiteral("h.bmp")] = ArtOutput::bmp24(KeyedSprite::fromRender(renders.hour, f, Mirror::Yes));
    files[QStringLiteral("m.bmp")] = ArtOutput::bmp24(KeyedSprite::fromRender(renders.minute, f, Mirror::Yes));
    // The rod lies half a pixel right of the centre line: no mirror.
    files[QStringLiteral("s.bmp")] = ArtOutput::bmp24(KeyedSprite::fromRender(renders.second, f, Mirror::No));
    files[QStringLiteral("eixo.bmp")] = ArtOutput::bmp24(KeyedSprite::fromRender(renders.axle, f, Mirror::Yes));
    files[QStringLiteral("tick.wav")] = TickWave::file();
    files[QStringLiteral("sobre.bmp")] = ArtOutput::bmp24(SmallClockFace::paint(32, kAboutBoxColour));
    addProgramIcons(renders, files);
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object lets Qt find its image format plugins.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: pendral-artgen <render-dir> <output-dir>\n");
        return 2;
    }
    try {
        // Everything is read and encoded before the first file is written,
        // so a bad render leaves the output folder as it was.
        const Files files = finishEverything(RenderSet::load(QDir(args.at(1))));
        const ArtOutput out{QDir(args.at(2))};
        for (const auto& [name, bytes] : files)
            out.write(name, bytes);
    } catch (const ArtgenError& e) {
        std::fprintf(stderr, "pendral-artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
