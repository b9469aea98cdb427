/*
 * Checks the desktop integration of a staged install: menu entries, software-centre record, manual
 * page and screen-saver description. Each test finds its files through the fixture's install,
 * reads them with a small parser into maps or plain structs, and compares the result with fixed
 * values, with the installed files the values name, or with another parsed file. External checkers
 * judge validity where they are installed, and one test starts the program on a virtual X server
 * to compare its real window class. The parsers return empty results for a file they can't open,
 * so the comparisons in the tests are what turn that into a failure.
 */
#include "InstalledLayout.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "RunCommand.h"
#include "Xvfb.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// gtest constructs a new fixture for each test, so no test works on an install another one has
// used.
class DesktopFilesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use the
    // install's paths without checking it again.
    void SetUp() override { ASSERT_TRUE(m_install.Problem().isEmpty()) << m_install.Problem().toStdString(); }

    QString DesktopEntryPath() const
    {
        return m_install.Path(QStringLiteral("share/applications/%1.desktop").arg(AppId));
    }

    // Held as a member so that it outlives the test body, including a program started from the
    // staged tree.
    StagedInstall m_install;
};

using DesktopGroups = QMap<QString, QMap<QString, QString>>;

// The groups and keys of a desktop entry; comments and blank lines skipped.
DesktopGroups ReadDesktopEntry(const QString& path)
{
    // A file that can't be opened gives an empty map. Looking up a group or key in it then gives
    // an empty string, which fails the callers' comparisons instead of stopping them.
    QFile file(path);
    DesktopGroups groups;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    // Set by the latest header line; the keys that follow are filed under it until the next
    // header.
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // A header must both start and end with a bracket, so "Name[pt_BR]=Pendral" is still a key
        // line. That line is cut at its first "=", giving the key "Name[pt_BR]" and the value
        // "Pendral"; a later "=" would stay in the value. Nothing is trimmed, and a repeated key
        // keeps its last value.
        if (line.startsWith(u'[') && line.endsWith(u']'))
            group = line.mid(1, line.size() - 2);
        else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !line.startsWith(u'#'))
            groups[group][line.left(equals)] = line.mid(equals + 1);
    }
    return groups;
}

// A checker passes a file when it ends with 0; it may still print hints.
void ExpectCheckerPasses(const QString& program, const QStringList& args)
{
    // The skip returns from this helper alone. The calling test is marked as skipped but goes on
    // with its own checks, which don't need the checker.
    if (!HasProgram(program))
        GTEST_SKIP() << program.toStdString() << " is not installed (scripts/install-deps.sh installs it)";
    const CommandResult check = RunCommand(program, args);
    EXPECT_EQ(check.exitCode, 0) << (check.out + check.err).toStdString();
}

TEST_F(DesktopFilesTest, DesktopEntryIsValidAndStartsTheInstalledProgram)
{
    ExpectCheckerPasses(QStringLiteral("desktop-file-validate"), {DesktopEntryPath()});

    const DesktopGroups entry = ReadDesktopEntry(DesktopEntryPath());
    // On a const QMap the index operator returns a copy, and an empty value for a missing key,
    // without inserting anything. The reference keeps that temporary copy alive to the end of the
    // test.
    const auto& main = entry[QStringLiteral("Desktop Entry")];
    EXPECT_EQ(main[QStringLiteral("Name")], QStringLiteral("Pendral"));
    EXPECT_EQ(main[QStringLiteral("Exec")], QStringLiteral("pendral"));
    EXPECT_EQ(main[QStringLiteral("Icon")], QStringLiteral("pendral"));
    EXPECT_EQ(main[QStringLiteral("Categories")], QStringLiteral("Utility;Clock;"));
    EXPECT_FALSE(main[QStringLiteral("Comment")].isEmpty());
    // The program and icon names the entry gives are the installed ones.
    EXPECT_TRUE(QFile::exists(m_install.Path(QStringLiteral("bin/") + main[QStringLiteral("Exec")])));
    // The entry gives a bare icon name, which a desktop looks up in the icon theme, so the file
    // has to carry exactly that name.
    EXPECT_TRUE(QFile::exists(m_install.Path(
        QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(main[QStringLiteral("Icon")]))));

    // QMap keeps its keys sorted, so keys() gives "fullscreen" and then "nosound". The entry must
    // list its actions in that same order: "fullscreen;nosound;" splits into exactly these two
    // once the empty part after the last semicolon is dropped.
    const QMap<QString, QString> actions = {{QStringLiteral("fullscreen"), QStringLiteral("pendral fullscreen")},
                                            {QStringLiteral("nosound"), QStringLiteral("pendral nosound")}};
    EXPECT_EQ(main[QStringLiteral("Actions")].split(u';', Qt::SkipEmptyParts), actions.keys());
    for (auto action = actions.begin(); action != actions.end(); ++action) {
        // Each action named in the main group has a group of its own, such as "Desktop Action
        // nosound", holding its command and label.
        const auto& group = entry[QStringLiteral("Desktop Action ") + action.key()];
        EXPECT_EQ(group[QStringLiteral("Exec")], action.value()) << action.key().toStdString();
        EXPECT_FALSE(group[QStringLiteral("Name")].isEmpty()) << action.key().toStdString();
    }
}

// On X11 a desktop ties a window to its entry by the window's class.
TEST_F(DesktopFilesTest, RunningWindowCarriesTheClassTheEntryNames)
{
    const QString wmClass = ReadDesktopEntry(DesktopEntryPath())[QStringLiteral("Desktop Entry")]
                                                                [QStringLiteral("StartupWMClass")];
    // Stops here when the key or the whole file is missing, before a server and a program are
    // started for nothing.
    ASSERT_FALSE(wmClass.isEmpty());

    // Declared before the program that draws on it, so it is destroyed after it.
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QProcessEnvironment env;
    // OpenAL Soft's null driver plays into nothing, so the run needs no sound device.
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    PendralProcess run(m_install.Path(QStringLiteral("bin/pendral")), &server, PendralLaunch{{}, {}, env});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());

    // Keeps the system environment for xprop and changes just the display, so that the window id
    // is looked up on the virtual server and not on the desktop running the tests.
    QProcessEnvironment xprop = QProcessEnvironment::systemEnvironment();
    xprop.insert(QStringLiteral("DISPLAY"), server.Display());
    const CommandResult props = RunCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                                     QStringLiteral("WM_CLASS")}, xprop);
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= \"([^\"]*)\", \"([^\"]*)\"")).match(props.out);
    ASSERT_TRUE(match.hasMatch()) << props.out.toStdString();
    // The second string is the class, the first the instance. From = "pendral", "Pendral" the
    // match would capture "Pendral" here.
    EXPECT_EQ(match.captured(2), wmClass);
    EXPECT_EQ(run.Terminate(), 0);
}

// The record's translatable texts, in the order they come: per language
// ("" for the English), each element's name and text.
using RecordTexts = QMap<QString, QStringList>;

// Stays at these defaults, empty strings and false, when the record can't be read or isn't
// well-formed.
struct MetainfoFacts {
    QString id, launchable, projectLicense, metadataLicense, releaseVersion, releaseDate, homepage;
    bool hasContentRating = false;
    bool hasScreenshotCaption = false;
    RecordTexts texts;
};

// Walks the record once and picks out elements by name, wherever they are nested.
MetainfoFacts ReadMetainfo(const QString& path)
{
    QFile file(path);
    MetainfoFacts facts;
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    QXmlStreamReader xml(&file);
    // atEnd() is also true after a parse error, so a broken file ends the loop; the error is
    // looked at after it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == u"summary" || name == u"p" || name == u"li" || name == u"caption") {
            // The attributes have to be read first, because readElementText() moves the reader on
            // to the element's end tag. Without an xml:lang the value is empty, which files the
            // text under the English.
            const QString language = xml.attributes().value(QLatin1String("xml:lang")).toString();
            // Collapses line breaks and indentation, so a text is the same however the XML wraps
            // it.
            const QString text = xml.readElementText().simplified();
            // The element name goes in front, as in "summary:Some text", so that translations can
            // be compared by structure as well as by wording.
            facts.texts[language] << name + QLatin1Char(':') + text;
            facts.hasScreenshotCaption |= name == u"caption" && !text.isEmpty();
        } else if (name == u"release") {
            // With several release elements, the last one read is kept.
            facts.releaseVersion = xml.attributes().value(QLatin1String("version")).toString();
            facts.releaseDate = xml.attributes().value(QLatin1String("date")).toString();
        } else if (name == u"content_rating") {
            facts.hasContentRating = true;
        } else if (name == u"id") {
            facts.id = xml.readElementText();
        } else if (name == u"launchable") {
            facts.launchable = xml.readElementText();
        } else if (name == u"project_license") {
            facts.projectLicense = xml.readElementText();
        } else if (name == u"metadata_license") {
            facts.metadataLicense = xml.readElementText();
        } else if (name == u"url" && xml.attributes().value(QLatin1String("type")) == u"homepage") {
            facts.homepage = xml.readElementText();
        }
    }
    // Drops what was gathered before a parse error, so a record that is only half readable can't
    // pass on its first half. readElementText() also raises an error when it meets a child
    // element, so the texts read here must be plain.
    return xml.hasError() ? MetainfoFacts{} : facts;
}

TEST_F(DesktopFilesTest, SoftwareCentreRecordIsValidAndPointsAtTheEntry)
{
    const QString path = m_install.Path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId));
    // Keeps the validation off the network, so the result doesn't depend on whether the record's
    // links can be reached.
    ExpectCheckerPasses(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});

    const MetainfoFacts facts = ReadMetainfo(path);
    EXPECT_EQ(facts.id, AppId);
    EXPECT_EQ(facts.launchable, AppId + QStringLiteral(".desktop"));
    EXPECT_EQ(facts.projectLicense, QStringLiteral("MIT"));
    EXPECT_EQ(facts.metadataLicense, QStringLiteral("CC0-1.0"));
    // Ties the record to the version being built: raising the version without updating the release
    // element fails here.
    EXPECT_EQ(facts.releaseVersion, QStringLiteral(PENDRAL_VERSION));
    // Checks the shape of the date, four digits, two and two, and not its value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(facts.releaseDate).hasMatch());
    EXPECT_EQ(facts.homepage, QStringLiteral("https://pendral.example.org/"));
    EXPECT_TRUE(facts.hasContentRating);
    EXPECT_TRUE(facts.hasScreenshotCaption);
}

TEST_F(DesktopFilesTest, ManualPageRendersWithoutWarningsAndCoversTheCommandLine)
{
    const QString page = m_install.Path(QStringLiteral("share/man/man1/pendral.1.gz"));
    if (!HasProgram(QStringLiteral("groff")) || !HasProgram(QStringLiteral("man")))
        GTEST_SKIP() << "groff or man is not installed (scripts/install-deps.sh installs them)";
    // Installed compressed, as man pages are; groff reads only the source.
    const CommandResult source = RunCommand(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    ASSERT_EQ(source.exitCode, 0) << source.err.toStdString();
    const QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("pendral.1")));
    // Requiring more than zero bytes also catches an empty page, which groff would render without
    // complaint.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly) && plain.write(source.out.toLocal8Bit()) > 0);
    // Closing flushes the buffered text to disk before groff opens the file by name.
    plain.close();
    // Turns on groff's warnings and suppresses the rendered output, leaving the messages on the
    // error stream as the result.
    const CommandResult groff = RunCommand(QStringLiteral("groff"), {QStringLiteral("-ww"), QStringLiteral("-man"),
                                                                      QStringLiteral("-z"), plain.fileName()});
    EXPECT_EQ(groff.exitCode, 0);
    // groff can warn and still exit with 0, so the error stream has to be empty too.
    EXPECT_EQ(groff.err, QString());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width, a plain pager and a fixed UTF-8 locale keep the rendered text independent of
    // the terminal and settings of whoever runs the test.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const CommandResult man = RunCommand(QStringLiteral("man"), {QStringLiteral("-l"), page}, env);
    EXPECT_EQ(man.exitCode, 0);
    EXPECT_EQ(man.err, QString());
    // Terminal bold is a character, a backspace and the character again; underline is an
    // underscore, a backspace and the character. Removing each character followed by a backspace
    // turns "N\bN" back into "N", so that the plain words below can be found.
    const QString text = QString(man.out).remove(QRegularExpression(QStringLiteral(".\b")));
    // Each needle must appear unbroken in the rendered page, so one that the formatter wraps over
    // two lines would not be found.
    for (const char* needle : {"nosound", "fullscreen", "/S", "/P", "/A", "--help", "--version", "--root", "-root",
                               "--window-id", "-window-id", "pendral " PENDRAL_VERSION, "XSCREENSAVER_WINDOW",
                               "XDG_CONFIG_HOME", "~/.config/pendral/pendral.ini", "[geral]", "som=1",
                               "EXIT STATUS", "ENVIRONMENT", "FILES"})
        EXPECT_TRUE(text.contains(QLatin1String(needle))) << needle;
}

struct HackFacts {
    QString name, label, command, nosoundArg, description;
    // Every argument an element hands the program (arg, arg-set, arg-unset).
    QStringList switches;
};

// Sets *error on a parse error and otherwise leaves it alone. A file that can't be opened gives
// empty facts with no error text, which the comparison of the name then catches.
HackFacts ReadHackDescription(const QString& path, QString* error)
{
    QFile file(path);
    HackFacts facts;
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name is a view into the reader's current token, so it is not used again once
        // readElementText() has moved the reader on.
        const auto name = xml.name();
        const auto attributes = xml.attributes();
        // Runs for each element whatever its name, so the command's own "--root" is gathered along
        // with the options' switches.
        for (const char* kind : {"arg", "arg-set", "arg-unset"}) {
            if (attributes.hasAttribute(QLatin1String(kind)))
                facts.switches += attributes.value(QLatin1String(kind)).toString();
        }
        if (name == u"screensaver") {
            facts.name = attributes.value(QLatin1String("name")).toString();
            facts.label = attributes.value(QLatin1String("_label")).toString();
        } else if (name == u"command") {
            facts.command = attributes.value(QLatin1String("arg")).toString();
        } else if (name == u"boolean" && attributes.value(QLatin1String("id")) == u"nosound") {
            facts.nosoundArg = attributes.value(QLatin1String("arg-set")).toString();
        } else if (name == u"_description") {
            // Trims the ends but leaves the blank lines between paragraphs, which are needed to
            // cut out the first paragraph later.
            facts.description = xml.readElementText().trimmed();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return facts;
}

// xscreensaver runs "<name> <command args> <chosen options>" from its hack
// folder, so the name must be the link's and the options the program's. Its
// settings take only switches that begin with a hyphen: another is warned
// about, shown unset and dropped at the next save.
TEST_F(DesktopFilesTest, HackDescriptionParsesAndStartsTheLinkedProgramOnTheRootWindow)
{
    QString error;
    const HackFacts hack =
        ReadHackDescription(m_install.Path(QStringLiteral("share/xscreensaver/config/pendral.xml")), &error);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(hack.name, QStringLiteral("pendral"));
    // exists() follows symbolic links, so a link whose target is missing fails here as well.
    EXPECT_TRUE(QFileInfo::exists(m_install.Path(QStringLiteral("libexec/xscreensaver/") + hack.name)));
    EXPECT_EQ(hack.label, QStringLiteral("Pendral"));
    EXPECT_EQ(hack.command, QStringLiteral("--root"));
    EXPECT_EQ(hack.nosoundArg, QStringLiteral("-nosound"));
    for (const QString& option : hack.switches)
        EXPECT_TRUE(option.startsWith(u'-')) << option.toStdString();
    EXPECT_FALSE(hack.description.isEmpty());
}

// The languages of po/LINGUAS, each with its word for the full-screen action.
struct Translation {
    // The code as the installed files spell it. It serves both for keys such as "Name[pt_BR]" and
    // for the record's xml:lang values, so both must use the underscore form.
    const char* language;
    const char* fullScreen;
};

constexpr Translation Translations[] = {
    {"pt", "Ecrã completo"}, {"pt_BR", "Tela cheia"}, {"es", "Pantalla completa"},
    {"fr", "Plein écran"},   {"de", "Vollbild"},
};

// Each translated key of a group, in one language: present, and not the
// English left in place.
void ExpectTranslated(const QMap<QString, QString>& group, const QStringList& keys, const QString& language)
{
    // For the key "Comment" and the language "pt_BR" this looks up "Comment[pt_BR]". A missing
    // translation comes back empty and fails the first check; one identical to the English fails
    // the second.
    for (const QString& key : keys) {
        const QString translated = group.value(QStringLiteral("%1[%2]").arg(key, language));
        EXPECT_FALSE(translated.isEmpty()) << key.toStdString() << "[" << language.toStdString() << "]";
        EXPECT_NE(translated, group.value(key)) << key.toStdString() << "[" << language.toStdString() << "]";
    }
}

// gettext merged the catalogues into what is installed: the menu entry with
// its actions, the software-centre record and the screen-saver entry, in
// every language, while the English stays for everyone else.
TEST_F(DesktopFilesTest, EveryLanguageIsInTheInstalledEntriesAndRecord)
{
    const DesktopGroups entry = ReadDesktopEntry(DesktopEntryPath());
    const QString saverPath = m_install.Path(QStringLiteral("share/applications/screensavers/pendral.desktop"));
    ExpectCheckerPasses(QStringLiteral("desktop-file-validate"), {saverPath});
    const DesktopGroups saver = ReadDesktopEntry(saverPath);
    const RecordTexts record =
        ReadMetainfo(m_install.Path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId))).texts;
    const QStringList english = record.value(QString());
    // Counts the summary, paragraphs, list items and caption together. A fixed number keeps an
    // unreadable record from passing with nothing to compare, and has to change when a text is
    // added to the record or taken out.
    ASSERT_EQ(english.size(), 6) << english.join(u'\n').toStdString();

    for (const Translation& translation : Translations) {
        const QString language = QLatin1String(translation.language);
        const auto& main = entry[QStringLiteral("Desktop Entry")];
        ExpectTranslated(main, {QStringLiteral("GenericName"), QStringLiteral("Comment"), QStringLiteral("Keywords")},
                         language);
        // Keywords is a list, and a translator can easily lose the semicolon that closes it.
        EXPECT_TRUE(main.value(QStringLiteral("Keywords[%1]").arg(language)).endsWith(u';')) << translation.language;
        for (const char* action : {"fullscreen", "nosound"})
            ExpectTranslated(entry[QStringLiteral("Desktop Action ") + QLatin1String(action)], {QStringLiteral("Name")},
                             language);
        // Compares one known word per language, which catches catalogues that are swapped or
        // decoded in the wrong encoding; being present and different from the English would not
        // show that.
        EXPECT_EQ(entry[QStringLiteral("Desktop Action fullscreen")][QStringLiteral("Name[%1]").arg(language)],
                  QString::fromUtf8(translation.fullScreen));
        ExpectTranslated(saver[QStringLiteral("Desktop Entry")], {QStringLiteral("Comment")}, language);

        // The same elements in the same order, none of them the English.
        const QStringList translated = record.value(language);
        // Must be fatal, since the loop below indexes both lists by the English one's length.
        ASSERT_EQ(translated.size(), english.size()) << translation.language;
        for (qsizetype i = 0; i < english.size(); ++i) {
            // The part before the first colon is the element name: "li:Some text" gives "li". The
            // name has to match at each position, while the whole string has to differ.
            EXPECT_EQ(translated[i].section(u':', 0, 0), english[i].section(u':', 0, 0)) << translation.language;
            EXPECT_NE(translated[i], english[i]) << translation.language;
        }
    }
    // The five languages and the empty key of the English make six. A language in the record that
    // is missing from the table fails here, so the two have to grow together.
    EXPECT_EQ(record.keys().size(), std::size(Translations) + 1);
}

// xscreensaver's description has no place for translations; the screen-saver
// entry carries them, and its English is the description's first paragraph.
TEST_F(DesktopFilesTest, ScreenSaverEntryStartsTheHackAndSaysWhatTheDescriptionSays)
{
    // value() gives an empty map when the file or the group is missing, so the comparisons below
    // fail on empty strings.
    const QMap<QString, QString> saver =
        ReadDesktopEntry(m_install.Path(QStringLiteral("share/applications/screensavers/pendral.desktop")))
            .value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(saver[QStringLiteral("Exec")], QStringLiteral("pendral --root"));
    EXPECT_TRUE(QFile::exists(m_install.Path(QStringLiteral("bin/") + saver[QStringLiteral("TryExec")])));
    EXPECT_EQ(saver[QStringLiteral("Categories")], QStringLiteral("Screensaver;"));

    QString error;
    const HackFacts hack =
        ReadHackDescription(m_install.Path(QStringLiteral("share/xscreensaver/config/pendral.xml")), &error);
    ASSERT_EQ(error, QString());
    // Takes the text up to the first blank line and joins its wrapped lines with single spaces,
    // because the entry's Comment is a single line.
    const QString description = hack.description.section(QStringLiteral("\n\n"), 0, 0).simplified();
    EXPECT_EQ(description, saver[QStringLiteral("Comment")]);
}

} // namespace
