#include "Printers.h"

#include <sobre.h>

#include <QLabel>
#include <gtest/gtest.h>

// Built twice: into a test program that carries the version note, where the
// line shows the project's version, and into one without it, where both
// version texts are empty. PENDRAL_EXPECTED_SHORT and _LONG say which.
TEST(AboutBoxVersionLine, ShowsTheProgramFileVersion)
{
    const QString shortVersion = QStringLiteral(PENDRAL_EXPECTED_SHORT);
    const QString longVersion = QStringLiteral(PENDRAL_EXPECTED_LONG);
    Tfsobre box(nullptr);
    EXPECT_EQ(box.Label4->text(), QStringLiteral("Versão ") + shortVersion + QStringLiteral("   (") + longVersion + QStringLiteral(")"));
}

// The line is built once, when the box is created; showing it again does not
// add to it.
TEST(AboutBoxVersionLine, IsBuiltOnceAtCreation)
{
    Tfsobre box(nullptr);
    const QString line = box.Label4->text();
    box.show();
    box.hide();
    box.show();
    EXPECT_EQ(box.Label4->text(), line);
    EXPECT_FALSE(line.contains(QLatin1String("%s")));
}
