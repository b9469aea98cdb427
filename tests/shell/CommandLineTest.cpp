/*
 * Pins down how a command line is cut into arguments and what those arguments then ask for. Three
 * tables drive parameterised tests, for splitting, for the switches in the first argument and for
 * the information requests; two single tests cover the program's argv and upper-casing.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* commandLine;
    QStringList expected;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsAtBlanksAndControlCharactersWithQuotesGrouping)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.commandLine)), c.expected) << c.commandLine;
}

// Quotes drop out and join what they touch, so ab"c d"e is one argument, abc de. An empty pair
// still makes an empty argument, while blanks alone make none, and an open quote runs to the end.
// The literal after \x01 is split because the d would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLineTest, ::testing::Values(
    SplitCase{"", {}},
    SplitCase{"   ", {}},
    SplitCase{"/s", {"/s"}},
    SplitCase{"  /S   nosound ", {"/S", "nosound"}},
    SplitCase{"a\tb\nc\x01" "d", {"a", "b", "c", "d"}},
    SplitCase{"\"full screen\" x", {"full screen", "x"}},
    SplitCase{"ab\"c d\"e", {"abc de"}},
    SplitCase{"\"\"", {""}},
    SplitCase{"\"unterminated quote", {"unterminated quote"}}));

TEST(ProgramArgumentsTest, SplitsEachArgumentAgainAndSkipsTheProgramName)
{
    // Four entries give three arguments: the name is dropped, "/S extra" becomes two, the quoted
    // text stays whole and the empty entry adds nothing.
    const char* argv[] = {"/usr/bin/pendral", "/S extra", "\"no sound\"", ""};
    EXPECT_EQ(ProgramArguments(4, argv), (QStringList{"/S", "extra", "no sound"}));
}

TEST(AsciiUpperCaseTest, ChangesOnlyTheLettersAToZ)
{
    // The brace comes right after z in ASCII, so a range one too long would change it; ç and ã
    // must stay lower case.
    EXPECT_EQ(AsciiUpperCase(QStringLiteral("/p-çãoz{}")), QStringLiteral("/P-çãOZ{}"));
}

struct EntryCase {
    QStringList args;
    bool endsAtOnce;
    bool screenSaver;
};

class EntrySwitchTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntrySwitchTest, LooksOnlyInTheUpperCasedFirstArgument)
{
    const EntryCase& c = GetParam();
    EXPECT_EQ(EndsAtOnce(c.args), c.endsAtOnce) << c.args.join(u' ').toStdString();
    EXPECT_EQ(FirstArgumentHas(c.args, QStringLiteral("/S")), c.screenSaver) << c.args.join(u' ').toStdString();
}

// x/Ay becomes X/AY, which holds /A, so a switch counts anywhere inside the first argument. /s/p
// sets both answers, and a switch in second place sets neither.
INSTANTIATE_TEST_SUITE_P(Cases, EntrySwitchTest, ::testing::Values(
    EntryCase{{}, false, false},
    EntryCase{{"/p"}, true, false},
    EntryCase{{"/P", "1234"}, true, false},
    EntryCase{{"/a"}, true, false},
    EntryCase{{"x/Ay"}, true, false},
    EntryCase{{"/s/p"}, true, true},
    EntryCase{{"/s"}, false, true},
    EntryCase{{"-/Sx"}, false, true},
    EntryCase{{"/c"}, false, false},
    EntryCase{{"nosound", "/P"}, false, false},
    EntryCase{{"fullscreen", "/s"}, false, false}));

struct InfoCase {
    QStringList args;
    InfoRequest request;
};

class InfoRequestTest : public ::testing::TestWithParam<InfoCase> {};

// Only a whole "--help" or "--version" counts, wherever it stands, the
// first of them winning; texts that merely hold them, other spellings and
// the clock's own switches are no request.
TEST_P(InfoRequestTest, CountsOnlyWholeArguments)
{
    const InfoCase& c = GetParam();
    EXPECT_EQ(InfoRequestIn(c.args), c.request) << c.args.join(u' ').toStdString();
}

// Both orders of the two requests are listed, so a fixed preference for either would fail. Unlike
// the slash switches, these keep their case: --HELP asks for nothing.
INSTANTIATE_TEST_SUITE_P(Cases, InfoRequestTest, ::testing::Values(
    InfoCase{{}, InfoRequest::None},
    InfoCase{{"--help"}, InfoRequest::Help},
    InfoCase{{"--version"}, InfoRequest::Version},
    InfoCase{{"nosound", "--version"}, InfoRequest::Version},
    InfoCase{{"/S", "--help"}, InfoRequest::Help},
    InfoCase{{"--version", "--help"}, InfoRequest::Version},
    InfoCase{{"--help", "--version"}, InfoRequest::Help},
    InfoCase{{"--helpx"}, InfoRequest::None},
    InfoCase{{"x--version"}, InfoRequest::None},
    InfoCase{{"--HELP"}, InfoRequest::None},
    InfoCase{{"-help", "-version", "-h", "-v"}, InfoRequest::None},
    InfoCase{{"nosound", "fullscreen", "/S", "--root", "--window-id", "42"}, InfoRequest::None}));

} // namespace
