#include "AssetFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The program embeds every file: linking the asset library is enough for
// :/assets/<name> to open, with the committed bytes.
TEST(EmbeddedAssets, EveryCommittedFileIsEmbeddedUnchanged)
{
    for (const QString& name : AssetFiles::all()) {
        QFile embedded(QStringLiteral(":/assets/") + name);
        ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(embedded.readAll(), AssetFiles::bytes(name)) << name.toStdString();
    }
}

TEST(EmbeddedAssets, TickIsThereWithoutAnySetUp)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/tick.wav")));
}

} // namespace
