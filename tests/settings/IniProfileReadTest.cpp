/*
 * Checks ReadProfileValue on bytes held in memory, with no file on disk. Most rules live in one
 * table of small profiles that a single loop looks up under the same section and key. The tests
 * after it vary what the table holds fixed: the spelling of the names passed in, and values as
 * long as ProfileValueLimit or longer.
 */
#include "IniProfile.h"
#include "Printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ReadCase {
    const char* why;
    QByteArray file;
    // std::nullopt means the key was not found, while empty bytes mean it was found with nothing
    // after the '='. The two do not compare equal, so a reader that returned empty bytes for a
    // missing key would fail here.
    std::optional<QByteArray> value;   // of key "som" in section "geral"
};

// The search settles on the first matching section: with "[geral] x=1 [geral] som=0" it gives
// nothing, though a later section has the key. A line such as "[outra" is no header, so it does
// not end the section before it and the som=0 below it still counts.
const ReadCase ReadCases[] = {
    {"plain", "[geral]\nsom=0\n", "0"},
    {"names in capitals", "[GERAL]\nSOM=0\n", "0"},
    {"names in mixed case", "[Geral]\nSom=0\n", "0"},
    {"blanks around names and value", "  [  geral  ]  \n \t som \t=\t 0 \t\n", "0"},
    {"CRLF lines", "[geral]\r\nsom=0\r\n", "0"},
    {"no line ending at the end", "[geral]\nsom=0", "0"},
    {"CRLF and no line ending at the end", "[geral]\r\nsom=0", "0"},
    {"lone CR at the end is a blank", "[geral]\nsom=0\r", "0"},
    {"other sections and comments around", "; note\n[a]\nsom=5\n\n[geral]\n; som=7\nx=1\nsom=0\n[b]\nsom=9\n", "0"},
    {"first key wins", "[geral]\nsom=1\nSOM=0\n", "1"},
    {"first section wins", "[geral]\nsom=1\n[GERAL]\nsom=0\n", "1"},
    {"a later section of the same name is ignored", "[geral]\nx=1\n[geral]\nsom=0\n", std::nullopt},
    {"key before any section", "som=0\n[geral]\n", std::nullopt},
    {"key in another section", "[outra]\nsom=0\n", std::nullopt},
    {"name that only starts alike", "[geral2]\nsom=0\n[geral]\nsomx=0\n", std::nullopt},
    {"comment line", "[geral]\n;som=0\n", std::nullopt},
    {"indented comment line", "[geral]\n  ; som=0\n", std::nullopt},
    {"line without '=' is no key", "[geral]\nsom\nsom=0\n", "0"},
    {"header without ']' starts no section", "[geral]\nx=1\n[outra\nsom=0\n", "0"},
    {"text after ']' is ignored", "[geral] ; the sound\nsom=0\n", "0"},
    {"empty value", "[geral]\nsom=\n", ""},
    {"blank value", "[geral]\nsom=  \t \n", ""},
    {"value keeps inner blanks", "[geral]\nsom = a  b \n", "a  b"},
    {"the first '=' splits name and value", "[geral]\nsom==0=\n", "=0="},
    {"';' after a value belongs to it", "[geral]\nsom=0 ; off\n", "0 ; off"},
    {"double quotes dropped", "[geral]\nsom=\"0\"\n", "0"},
    {"single quotes dropped", "[geral]\nsom='0'\n", "0"},
    {"quotes keep inner blanks", "[geral]\nsom=\" 0 \"\n", " 0 "},
    {"only one pair of quotes dropped", "[geral]\nsom=\"\"0\"\"\n", "\"0\""},
    {"unmatched quotes kept", "[geral]\nsom=\"0'\n", "\"0'"},
    {"a lone quote kept", "[geral]\nsom=\"\n", "\""},
    {"empty file", "", std::nullopt},
    {"only blank lines", "\n\r\n  \n", std::nullopt},
};

TEST(IniProfileRead, FollowsTheProfileRules)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.why);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(ReadProfileValue(c.file, "geral", "som"), c.value);
    }
}

// The caller's spelling of the names does not matter either.
TEST(IniProfileRead, CallerNamesMatchWithoutRegardToCase)
{
    EXPECT_EQ(ReadProfileValue("[geral]\nsom=0\n", "GeRaL", "SOM"), QByteArray("0"));
}

TEST(IniProfileRead, CutsLongValuesToTheReadersBuffer)
{
    // The value is 3001 bytes long, and the expected run of 'a' holds only while ProfileValueLimit
    // is at most 3000. Raise the 3000 along with the limit.
    const QByteArray longValue = QByteArray(3000, 'a') + 'b';
    const std::optional<QByteArray> value = ReadProfileValue("[geral]\nsom=" + longValue + "\n", "geral", "som");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, QByteArray(ProfileValueLimit, 'a'));

    // A value of exactly the limit must come back whole. It also ends the file without a line
    // ending, so the limit and the end of the input meet at the same byte.
    const QByteArray exact(ProfileValueLimit, 'c');
    EXPECT_EQ(ReadProfileValue("[geral]\nsom=" + exact, "geral", "som"), exact);
}

// The cut comes after the quotes are dropped, as the value is copied into
// the buffer only then.
TEST(IniProfileRead, CutsAfterDroppingQuotes)
{
    // With its quotes the text is two bytes over the limit. Cutting first would keep the opening
    // quote and lose the closing one, leaving no pair to drop.
    const QByteArray inner(ProfileValueLimit, 'q');
    EXPECT_EQ(ReadProfileValue("[geral]\nsom=\"" + inner + "\"\n", "geral", "som"), inner);
}

} // namespace
