/*
 * Checks how a command line becomes a list of arguments and how that list is then read: entry
 * switches are sought in the first argument only, help and version requests in all of them. The
 * larger checks are tables, each made of a case struct, a PrintTo for failure messages, a fixture
 * and its instances, so a new case is one more row.
 */
#include "CommandLine.h"
#include "Printers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Every case has a name of its own, so its test keeps that name from one
// build to the next; it prints as what it was given.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest takes only letters, digits and underscores here and wants each name once per
    // suite, so a row's name can hold no blanks or dashes.
    return info.param.name;
}

struct SplitCase {
    const char* name;
    const char* commandLine;
    QStringList expected;
};

// Has to stay in the namespace of SplitCase, since GoogleTest finds it by argument-dependent
// lookup; without it a failure would show the struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(QByteArray(c.commandLine));
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsAtBlanksAndControlCharactersWithQuotesGrouping)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.commandLine)), c.expected) << c.commandLine;
}

// The literal after \x01 is broken in two because a hex escape takes in every hex digit that
// follows, and d is one. Quotes vanish but hold a word together, and an empty pair still yields
// one empty argument.
INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLineTest, ::testing::Values(
    SplitCase{"Empty", "", {}},
    SplitCase{"OnlyBlanks", "   ", {}},
    SplitCase{"OneWord", "/s", {"/s"}},
    SplitCase{"BlanksAroundAndBetween", "  /S   nosound ", {"/S", "nosound"}},
    SplitCase{"ControlCharactersSplit", "a\tb\nc\x01" "d", {"a", "b", "c", "d"}},
    SplitCase{"QuotesGroupABlank", "\"full screen\" x", {"full screen", "x"}},
    SplitCase{"QuotesInsideAWord", "ab\"c d\"e", {"abc de"}},
    SplitCase{"EmptyQuotes", "\"\"", {""}},
    SplitCase{"UnterminatedQuote", "\"unterminated quote", {"unterminated quote"}}),
    CaseName<SplitCase>);

TEST(ProgramArgumentsTest, SplitsEachArgumentAgainAndSkipsTheProgramName)
{
    // The quoted argument stays whole and the empty one adds nothing, so the three results are two
    // from "/S extra" and one from "no sound".
    const char* argv[] = {"/usr/bin/pendral", "/S extra", "\"no sound\"", ""};
    EXPECT_EQ(ProgramArguments(4, argv), (QStringList{"/S", "extra", "no sound"}));
}

TEST(AsciiUpperCaseTest, ChangesOnlyTheLettersAToZ)
{
    // The { comes right after z in ASCII and catches a range one too wide; ç and ã catch an
    // upper-casing that follows Unicode.
    EXPECT_EQ(AsciiUpperCase(QStringLiteral("/p-çãoz{}")), QStringLiteral("/P-çãOZ{}"));
}

struct EntryCase {
    const char* name;
    QStringList args;
    // True when the upper-cased first argument contains /P or /A: x/Ay becomes X/AY and counts. It
    // excludes nothing in screenSaver, as /s/p sets both.
    bool endsAtOnce;
    bool screenSaver;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.args); }

class EntrySwitchTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntrySwitchTest, LooksOnlyInTheUpperCasedFirstArgument)
{
    const EntryCase& c = GetParam();
    EXPECT_EQ(EndsAtOnce(c.args), c.endsAtOnce) << c.args.join(u' ').toStdString();
    EXPECT_EQ(FirstArgumentHas(c.args, QStringLiteral("/S")), c.screenSaver) << c.args.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, EntrySwitchTest, ::testing::Values(
    EntryCase{"NoArguments", {}, false, false},
    EntryCase{"PreviewLowerCase", {"/p"}, true, false},
    EntryCase{"PreviewWithAWindow", {"/P", "1234"}, true, false},
    EntryCase{"PasswordLowerCase", {"/a"}, true, false},
    EntryCase{"PasswordInsideAWord", {"x/Ay"}, true, false},
    EntryCase{"ScreenSaverAndPreviewTogether", {"/s/p"}, true, true},
    EntryCase{"ScreenSaverLowerCase", {"/s"}, false, true},
    EntryCase{"ScreenSaverInsideAWord", {"-/Sx"}, false, true},
    EntryCase{"ConfigureIsNoSwitch", {"/c"}, false, false},
    EntryCase{"PreviewSecond", {"nosound", "/P"}, false, false},
    EntryCase{"ScreenSaverSecond", {"fullscreen", "/s"}, false, false}),
    CaseName<EntryCase>);

struct InfoCase {
    const char* name;
    QStringList args;
    InfoRequest request;
};

void PrintTo(const InfoCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.args); }

class InfoRequestTest : public ::testing::TestWithParam<InfoCase> {};

// Only a whole "--help", "-h" or "--version" counts, wherever it stands, the
// first of them winning; texts that merely hold them, other spellings and
// the clock's own switches are no request.
TEST_P(InfoRequestTest, CountsOnlyWholeArguments)
{
    const InfoCase& c = GetParam();
    EXPECT_EQ(InfoRequestIn(c.args), c.request) << c.args.join(u' ').toStdString();
}

// Case matters here, unlike for the entry switches, so --HELP is no request. Position decides
// between two requests, not their kind: -h before --version gives Help, --version before --help
// gives Version.
INSTANTIATE_TEST_SUITE_P(Cases, InfoRequestTest, ::testing::Values(
    InfoCase{"NoArguments", {}, InfoRequest::None},
    InfoCase{"Help", {"--help"}, InfoRequest::Help},
    InfoCase{"ShortHelp", {"nosound", "-h"}, InfoRequest::Help},
    InfoCase{"ShortHelpFirstWins", {"-h", "--version"}, InfoRequest::Help},
    InfoCase{"Version", {"--version"}, InfoRequest::Version},
    InfoCase{"VersionAfterASwitch", {"nosound", "--version"}, InfoRequest::Version},
    InfoCase{"HelpAfterTheScreenSaver", {"/S", "--help"}, InfoRequest::Help},
    InfoCase{"VersionFirstWins", {"--version", "--help"}, InfoRequest::Version},
    InfoCase{"HelpFirstWins", {"--help", "--version"}, InfoRequest::Help},
    InfoCase{"HelpWithMore", {"--helpx"}, InfoRequest::None},
    InfoCase{"VersionAfterMore", {"x--version"}, InfoRequest::None},
    InfoCase{"HelpUpperCase", {"--HELP"}, InfoRequest::None},
    InfoCase{"OtherSpellings", {"-help", "-version", "-H", "-hx", "-v"}, InfoRequest::None},
    InfoCase{"TheClocksOwnSwitches", {"nosound", "fullscreen", "/S", "--root", "--window-id", "42"}, InfoRequest::None}),
    CaseName<InfoCase>);

} // namespace
