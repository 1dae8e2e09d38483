/*
 * Checks how command line arguments are sorted into switches and files, and the steps around it:
 * rewriting GNU long forms, finding a desktop action, checking activation tokens and joining
 * arguments into one text. A switch character starts a new switch wherever it stands, even inside
 * a word; text before it becomes a file. WithSlashSwitches has to run before TParamClass when that
 * knows only the slash.
 */
#include "Parameter.h"
#include "ProcessValues.h"
#include "TestRegistry.h"

#include <QTest>

class TestParameter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
        // Just the letter after the slash is raised; the rest of the switch keeps its case.
        QTest::newRow("switch letter made upper case")
            << QStringList{"/silent", "/SYSTEMSTARTUP"} << QStringList{"/Silent", "/SYSTEMSTARTUP"}
            << QStringList{};
        // An absolute Unix path therefore cannot arrive as a file while the slash is a switch
        // character: this one falls apart into four switches.
        QTest::newRow("every slash of a path starts a switch")
            << QStringList{"/home/a/Daten/a.txt"} << QStringList{"/Home", "/A", "/Daten", "/A.txt"}
            << QStringList{};
        QTest::newRow("file without switch character")
            << QStringList{"C:\\Daten\\a.txt"} << QStringList{} << QStringList{"C:\\Daten\\a.txt"};
        QTest::newRow("switch inside a word")
            << QStringList{"a/b"} << QStringList{"/B"} << QStringList{"a"};
        QTest::newRow("two switches in one word")
            << QStringList{"/x/y"} << QStringList{"/X", "/Y"} << QStringList{};
        QTest::newRow("blank argument dropped")
            << QStringList{"   ", "/qls"} << QStringList{"/Qls"} << QStringList{};
        QTest::newRow("lone switch character kept")
            << QStringList{"/"} << QStringList{"/"} << QStringList{};
        // The argument is cut at the slash first and the pieces are trimmed after that, so "x "
        // becomes the file x.
        QTest::newRow("token trimmed")
            << QStringList{" x /y "} << QStringList{"/Y"} << QStringList{"x"};
    }
    void Parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, switches);
        QFETCH(QStringList, files);
        const TParamClass param(arguments, {QLatin1Char('/')}, true);
        QCOMPARE(param.ParameterCount(), switches.size());
        QCOMPARE(param.DateienCount(), files.size());
        // Switches and files are both numbered from 1; numbers outside the range give an empty
        // text.
        for (int i = 0; i < switches.size(); ++i)
            QCOMPARE(param.GetParameter(i + 1), switches.at(i));
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(param.GetDateien(i + 1), files.at(i));
        QCOMPARE(param.GetParameter(0), QString());
        QCOMPARE(param.GetParameter(switches.size() + 1), QString());
        QCOMPARE(param.GetDateien(files.size() + 1), QString());
    }

    void SwitchesComparedWithoutCase()
    {
        const TParamClass param(QStringList{"/SILENT", "silent"}, {QLatin1Char('/')}, true);
        QVERIFY(param.HasParameter(QStringLiteral("/silent")));
        QVERIFY(!param.HasParameter(QStringLiteral("/qls")));
        // The word without the slash is a file argument, not a switch.
        QCOMPARE(param.ParameterCount(), 1);
        QCOMPARE(param.GetDateien(1), QStringLiteral("silent"));
    }

    // The GNU long forms of the program's switches become the switches it has always taken;
    // nothing else changes.
    void GnuLongForms()
    {
        const QStringList known{QStringLiteral("silent"), QStringLiteral("qls")};
        // A long form is rewritten only if the whole word behind the two dashes is a known switch.
        // Case does not matter for the match and is kept, so --QLS becomes /QLS, while --silent=1
        // passes through unchanged.
        QCOMPARE(WithSlashSwitches({"--silent", "--QLS", "--other", "-silent", "--", "silent",
                                    "/silent", "--silent=1"},
                                   known),
                 QStringList({"/silent", "/QLS", "--other", "-silent", "--", "silent", "/silent",
                              "--silent=1"}));
        // Without the rewriting, --silent holds no slash and would be counted as a file.
        const TParamClass param(WithSlashSwitches({"--silent"}, known), {QLatin1Char('/')}, true);
        QVERIFY(param.HasParameter(QStringLiteral("/silent")));
        QCOMPARE(param.DateienCount(), 0);
    }

    // The actions a desktop's shortcut may ask of the running instance, and the activation
    // tokens a second start hands on.
    void DesktopActionsAndTokens()
    {
        // Builds an argument vector as main receives it, with the program name in front; the empty
        // case therefore still passes a count of 1.
        const auto action = [](std::vector<const char*> AArgs) {
            AArgs.insert(AArgs.begin(), "Quillon");
            return DesktopAction(static_cast<int>(AArgs.size()), const_cast<char**>(AArgs.data()));
        };
        QCOMPARE(action({}), QString());
        QCOMPARE(action({"--unread"}), QStringLiteral("unread"));
        QCOMPARE(action({"/silent", "--stop-speech"}), QStringLiteral("stop-speech"));
        // Of several actions the last one counts.
        QCOMPARE(action({"--show", "--hide"}), QStringLiteral("hide"));
        // An action needs exactly two dashes, its own lower-case spelling and nothing after it.
        QCOMPARE(action({"-unread", "--unread=1", "unread", "--Unread"}), QString());
        QVERIFY(IsActivationToken(QStringLiteral("kwin-12_ab:CD/x")));
        // Refused are the empty text, a blank, a line break, a character outside ASCII and a text
        // of 257 characters.
        for (const QString& bad : {QString(), QStringLiteral("a b"), QStringLiteral("a\nb"),
                                   QStringLiteral("tö"), QString(257, QLatin1Char('x'))})
            QVERIFY2(!IsActivationToken(bad), qPrintable(bad));
    }

    void WithoutUpperCasing()
    {
        const TParamClass param(QStringList{"/silent"}, {QLatin1Char('/'), QLatin1Char('-')},
                                false);
        QCOMPARE(param.GetParameter(1), QStringLiteral("/silent"));
        // Any character of the set starts a switch, so -a-b is cut into -a and -b.
        const TParamClass dash(QStringList{"-a-b"}, {QLatin1Char('/'), QLatin1Char('-')}, false);
        QCOMPARE(dash.ParameterCount(), 2);
        QCOMPARE(dash.GetParameter(2), QStringLiteral("-b"));
    }

    void CommandLineTextGiven()
    {
        QCOMPARE(CommandLineText(QStringLiteral("a|b")), QStringLiteral("a|b"));
        // The test program's own arguments: none besides the name, so the joined text is empty
        // unless the test runner passed some.
        const QStringList args = QCoreApplication::arguments().mid(1);
        // Repeats the expected treatment of the real arguments: trimmed, blank ones dropped, the
        // rest joined with a bar. This keeps the test valid when the runner is given options.
        QStringList kept;
        for (const QString& a : args)
            if (!a.trimmed().isEmpty())
                kept << a.trimmed();
        QCOMPARE(CommandLineText(), kept.join(QLatin1Char('|')));
    }
};

QUILLON_TEST(TestParameter)
#include "tst_Parameter.moc"
