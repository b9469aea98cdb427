#pragma once

#include <QDir>
#include <QImage>

// The renders of the clock's model (tools/scene) that the generator
// finishes: 16-bit PNGs, the keyed pictures kFine times their final size so
// that their edges can be cut where the coverage passes one half.
struct RenderSet {
    static constexpr int kFine = 4;

    // Reads every render and checks its size and channels before anything is
    // written; a missing or wrong file is an ArtgenError that names it.
    static RenderSet load(const QDir& folder);

    QImage dial;   // 1344 × 1344, opaque
    QImage hour;   // the keyed ones with coverage in alpha
    QImage minute;
    QImage second;
    QImage axle;
    QImage icon;   // the whole clock for the larger desktop icons
};
