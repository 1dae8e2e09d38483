/*
 * Checks how the user's choice, the desktop's languages and the available translations lead to one
 * language, and what then changes in the running program. The choice is tested as a plain function
 * over a table of rows. Stored words and Qt's own texts are state outside the test object, so
 * those tests bring it back to its starting point before they end.
 */
#include "Language.h"
#include "StoredWords.h"
#include "TestRegistry.h"

#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>

namespace {
// The texts of a text field's own context menu, as Qt makes it.
QStringList ContextMenuTexts()
{
    QLineEdit field;
    // The caller owns this menu, which Qt also makes a child of the field. Being declared after
    // the field, it is deleted first, so it is not deleted twice.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    // Qt may put the shortcut behind a tab, so "&Paste\tCtrl+V" is cut to "&Paste".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    return texts;
}
} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Choice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("desktop");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("language");
        const QStringList both{"de", "en"};
        const QStringList german{"de"};
        struct {
            QString System, German = QStringLiteral("de"), English = QStringLiteral("en");
        } C;
        QTest::newRow("German desktop") << C.System << QStringList{"de-DE", "de"} << both << "de";
        // The part before the hyphen counts: "en-DE" gives "en", although its region is Germany
        // and "de-DE" follows.
        QTest::newRow("the UI language, not the region")
            << C.System << QStringList{"en-DE", "de-DE"} << both << "en";
        // "fr" is not available, "de-CH" matches "de", and the later "en" is not reached.
        QTest::newRow("first that is spoken")
            << C.System << QStringList{"fr-FR", "de-CH", "en"} << both << "de";
        QTest::newRow("underscore and case") << C.System << QStringList{"DE_at"} << both << "de";
        QTest::newRow("nothing spoken: English")
            << C.System << QStringList{"fr-FR", "it"} << both << "en";
        QTest::newRow("no desktop languages") << C.System << QStringList{} << both << "en";
        QTest::newRow("chosen German on an English desktop")
            << C.German << QStringList{"en-US"} << both << "de";
        QTest::newRow("chosen English on a German desktop")
            << C.English << QStringList{"de-DE"} << both << "en";
        // English is the fallback only while it is available; with German alone, even an English
        // desktop gets "de".
        QTest::newRow("German only: English desktop")
            << C.System << QStringList{"en-US"} << german << "de";
        QTest::newRow("German only: English chosen")
            << C.English << QStringList{"en-US"} << german << "de";
        QTest::newRow("chosen language no longer spoken: the desktop's")
            << QString("fr") << QStringList{"de-DE"} << both << "de";
    }
    void Choice()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, desktop);
        QFETCH(QStringList, available);
        QFETCH(QString, language);
        QCOMPARE(ChooseLanguage(choice, desktop, available), language);
    }

    // The program speaks the languages it carries a translation into, and reads the words of
    // its files back in each of them.
    void OfferedLanguagesAndStoredWords()
    {
        QCOMPARE(TLanguageTexts::Offered(), QStringList({"de", "en"}));
        TLanguageTexts::OfferStoredWords();
        // Forms returns the words as given first and the translation after them; this needs
        // OfferStoredWords to have run.
        QCOMPARE(StoredWords::Forms("TLogListe", "Nachricht von %1 (%2):\r%3"),
                 QStringList({"Nachricht von %1 (%2):\r%3", "Message from %1 (%2):\r%3"}));
        QCOMPARE(StoredWords::Forms("TLaterDelivery", "\r\n(geschrieben am %1, später zugestellt)"),
                 QStringList({"\r\n(geschrieben am %1, später zugestellt)",
                              "\r\n(written on %1, delivered later)"}));
        StoredWords::Reset();
        // After Reset only the given words are left.
        QCOMPARE(StoredWords::Forms("TLogListe", "Nachricht an %1 (%2):\r%3"),
                 QStringList({"Nachricht an %1 (%2):\r%3"}));
    }

    // Qt's own texts follow the language, one language at a time, and go back with it.
    void QtTextsFollowTheLanguage()
    {
        // Taken before any language is applied, this list is the yardstick for both later returns
        // to English.
        const QStringList english = ContextMenuTexts();
        QVERIFY(english.contains(QStringLiteral("&Paste")));
        {
            // The block ends the life of this object, so the last comparison tests what its
            // destructor undoes.
            TLanguageTexts texts;
            QVERIFY(texts.Apply(QStringLiteral("de")));
            QCOMPARE(QLocale().language(), QLocale::German);
            const QStringList german = ContextMenuTexts();
            QVERIFY2(german.contains(QStringLiteral("Einf\u00fcgen")) ||
                         german.contains(QStringLiteral("Einf&\u00fcgen")),
                     qPrintable(german.join(QLatin1Char(','))));
            QVERIFY(!german.contains(QStringLiteral("&Paste")));
            // A language Qt has no texts for leaves them English, not German.
            QVERIFY(!texts.Apply(QStringLiteral("xx")));
            QCOMPARE(ContextMenuTexts(), english);
            // German is applied once more because the failed call has already brought English
            // back; otherwise the destructor would have nothing to undo.
            QVERIFY(texts.Apply(QStringLiteral("de")));
        }
        QCOMPARE(ContextMenuTexts(), english);
    }
};

QUILLON_TEST(TestLanguage)
#include "tst_Language.moc"
