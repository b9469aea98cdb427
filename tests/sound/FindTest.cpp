/*
 * Checks how Find picks an item out of a wave list and what an item does with no device behind it.
 * Each test starts from a fresh list of two waves in the order they were added, so Items[0] is
 * "tick" and Items[1] is "Gong".
 */
#include "DXWaveList.h"
#include "WaveImages.h"

#include <gtest/gtest.h>

namespace {

// A list with no device: lookups work on names alone.
class WaveLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.Add(QStringLiteral("tick"), ReadWave(TickImage()));
        // Stored with a capital, so the lower-case lookup of it shows that case is ignored in the
        // stored name too.
        list.Add(QStringLiteral("Gong"), ReadWave(TickImage()));
    }
    TDXWaveList list;
};

TEST_F(WaveLookup, FindIgnoresLetterCase)
{
    // Comparing addresses proves that Find returns the list's own item, not an equal copy.
    EXPECT_EQ(&Find(list.Items, QStringLiteral("TICK")), list.Items[0].get());
    EXPECT_EQ(&Find(list.Items, QStringLiteral("gong")), list.Items[1].get());
}

TEST_F(WaveLookup, FindNamesTheMissingWave)
{
    try {
        Find(list.Items, QStringLiteral("tock"));
        FAIL() << "a wave was found";
    } catch (const EWaveCollectionError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Wave 'tock' not found"));
    }
}

TEST_F(WaveLookup, FindMatchesWholeNamesOnly)
{
    // One name is a letter short of "tick" and the other a letter longer, so a prefix match either
    // way would fail.
    EXPECT_THROW(Find(list.Items, QStringLiteral("tic")), EWaveCollectionError);
    EXPECT_THROW(Find(list.Items, QStringLiteral("ticks")), EWaveCollectionError);
}

TEST_F(WaveLookup, AnItemWithoutDeviceIsNotReadyAndPlaysNothing)
{
    TWaveCollectionItem& tick = Find(list.Items, QStringLiteral("tick"));
    EXPECT_FALSE(tick.Ready());
    EXPECT_NO_THROW(tick.Play(false));
    EXPECT_TRUE(tick.Copies().empty());
}

} // namespace
