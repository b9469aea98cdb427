/*
 * Checks WriteProfileValue, which takes the bytes of a whole profile and returns the changed
 * bytes. The table compares the complete result, so a stray change to a comment, blank or line
 * ending fails as surely as a wrong value. Each result is then read with ReadProfileValue, which
 * ties the writer to the reader's idea of which line is the key. The last two tests cover the
 * spelling of new names and repeated writes.
 */
#include "IniProfile.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace {

struct WriteCase {
    const char* why;
    QByteArray before;
    QByteArray after;   // with "som" in "geral" set to "1"
};

// A missing key goes after the last line of its section that is not blank: in "[geral] x=2, blank
// line, [b]" it lands before the blank line. A missing section goes at the very end, after any
// blank lines. Added lines take the file's own line ending, and a last line without one first gets
// it: "x=1" at the end of a CRLF file becomes "x=1\r\n". Replacing a value there adds none. The
// bytes \xe7, \xe3 and \xff in the last row are not valid UTF-8, so a detour through decoded text
// would damage them.
const WriteCase WriteCases[] = {
    {"empty file", "", "[geral]\nsom=1\n"},
    {"value replaced", "[geral]\nsom=0\n", "[geral]\nsom=1\n"},
    {"spelling and blanks of the key kept", "; top\n[GERAL]\n  Som = 0  \nother=2\n",
     "; top\n[GERAL]\n  Som = 1  \nother=2\n"},
    {"quoted value replaced whole", "[geral]\nsom=\"0\"\n", "[geral]\nsom=1\n"},
    {"empty value filled", "[geral]\nsom=\nx=2\n", "[geral]\nsom=1\nx=2\n"},
    {"blank value filled after the blanks", "[geral]\nsom=   \n", "[geral]\nsom=   1\n"},
    {"long value replaced whole", "[geral]\nsom=" + QByteArray(3000, 'z') + "\n", "[geral]\nsom=1\n"},
    {"only the first key replaced", "[geral]\nsom=0\nsom=0\n", "[geral]\nsom=1\nsom=0\n"},
    {"CRLF value replaced", "[geral]\r\nsom=0\r\n", "[geral]\r\nsom=1\r\n"},
    {"last line without line ending", "[geral]\nsom=0", "[geral]\nsom=1"},
    {"key added at the end of its section", "[geral]\nx=2\n\n[b]\ny=3\n", "[geral]\nx=2\nsom=1\n\n[b]\ny=3\n"},
    {"key added after a closing comment", "[geral]\nx=2\n; end\n\n[b]\n", "[geral]\nx=2\n; end\nsom=1\n\n[b]\n"},
    {"key added to an empty section", "[geral]\n[b]\n", "[geral]\nsom=1\n[b]\n"},
    {"key added to the first of two sections", "[geral]\nx=1\n[geral]\nsom=0\n",
     "[geral]\nx=1\nsom=1\n[geral]\nsom=0\n"},
    {"line without '=' kept", "[geral]\nsom\n", "[geral]\nsom\nsom=1\n"},
    {"key added at the end of the file", "[a]\n[geral]\nx=2", "[a]\n[geral]\nx=2\nsom=1\n"},
    {"header alone at the end", "[geral]", "[geral]\nsom=1\n"},
    {"key added with CRLF", "[geral]\r\nx=1\r\n\r\n[b]\r\n", "[geral]\r\nx=1\r\nsom=1\r\n\r\n[b]\r\n"},
    {"section added at the end", "; c\n[a]\nx=1\n", "; c\n[a]\nx=1\n[geral]\nsom=1\n"},
    {"section added after blank lines", "[a]\nx=1\n\n", "[a]\nx=1\n\n[geral]\nsom=1\n"},
    {"section added after a last line without ending", "[a]\nx=1", "[a]\nx=1\n[geral]\nsom=1\n"},
    {"section added with CRLF", "[a]\r\nx=1\r\n", "[a]\r\nx=1\r\n[geral]\r\nsom=1\r\n"},
    {"CRLF file without ending at the end", "[a]\r\nx=1", "[a]\r\nx=1\r\n[geral]\r\nsom=1\r\n"},
    {"key before any section is not the key", "som=0\n", "som=0\n[geral]\nsom=1\n"},
    {"other bytes kept", "\t[ Geral ] ;x\n\xe7\xe3o=\xe9\n som = 0 \n[b]\n;\xff\n",
     "\t[ Geral ] ;x\n\xe7\xe3o=\xe9\n som = 1 \n[b]\n;\xff\n"},
};

TEST(IniProfileWrite, ChangesOnlyTheValue)
{
    for (const WriteCase& c : WriteCases) {
        SCOPED_TRACE(c.why);
        const QByteArray after = WriteProfileValue(c.before, "geral", "som", "1");
        EXPECT_EQ(after, c.after);
        // The reader must find the value just written, even where a second "som=0" stays behind
        // it: the first key wins for both functions.
        EXPECT_EQ(ReadProfileValue(after, "geral", "som"), QByteArray("1"));
    }
}

// New names are written in the caller's spelling; an existing key keeps its own.
TEST(IniProfileWrite, NewNamesTakeTheCallersSpelling)
{
    // No section matches here, so both names are written as passed. In the next call [GERAL] and
    // SOM match despite their case, and only the value changes.
    EXPECT_EQ(WriteProfileValue("[a]\n", "Geral", "Som", "0"), QByteArray("[a]\n[Geral]\nSom=0\n"));
    EXPECT_EQ(WriteProfileValue("[GERAL]\nSOM=1\n", "geral", "som", "0"), QByteArray("[GERAL]\nSOM=0\n"));
}

// Writing the same value again changes nothing, and switching back and
// forth comes back to the same bytes.
TEST(IniProfileWrite, RepeatedWritesAreStable)
{
    // The section is missing at first, so the first write appends it with CRLF; the later writes
    // must find that key and replace its value, not append another.
    const QByteArray start = "; c\r\n[a]\r\nx=1\r\n";
    const QByteArray on = WriteProfileValue(start, "geral", "som", "1");
    EXPECT_EQ(WriteProfileValue(on, "geral", "som", "1"), on);
    const QByteArray off = WriteProfileValue(on, "geral", "som", "0");
    EXPECT_EQ(off, "; c\r\n[a]\r\nx=1\r\n[geral]\r\nsom=0\r\n");
    EXPECT_EQ(WriteProfileValue(off, "geral", "som", "1"), on);
}

} // namespace
