#include "AccessibleNames.h"
#include "FakePeer.h"
#include "Language.h"
#include "MainLayout.h"
#include "OptionenDlgC.h"
#include "Settings.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

namespace {
// Three unread conversations and one read one.
void ThreeUnread(const TProcessValues& AValues)
{
    const char* logs[4][2] = {{"anna_PC1", "09:00:03"},
                              {"bert_PC2", "09:00:02"},
                              {"cleo_PC3", "09:00:01"},
                              {"dora_PC4", "08:00:00"}};
    for (const auto& log : logs) {
        const QString key = QString::fromLatin1(log[0]);
        const QString user = key.section(QLatin1Char('_'), 0, 0);
        const QString file = AValues.AppDataDir + key + QStringLiteral(".log");
        WriteTextFile(file,
                      QStringLiteral("%1|%2|%3\r\nNachricht von %2 (07.03.2025 %4):\r\nHallo\r\n")
                          .arg(user, user.at(0).toUpper() + user.mid(1),
                               key.section(QLatin1Char('_'), 1), QString::fromLatin1(log[1])),
                      1);
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2025, 3, 7), QTime::fromString(QString::fromLatin1(log[1]))),
                      QFileDevice::FileModificationTime);
    }
    WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                  QStringLiteral("anna_PC1\r\nbert_PC2\r\ncleo_PC3\r\n"), 1);
}

QWidget* Named(TMainWindow& AForm, const char* AName)
{
    return AForm.findChild<QWidget*>(QString::fromLatin1(AName));
}

// The window shown and active, Bert's conversation open and "Hallo" typed into the text field;
// the next message identifier is 00ABCDEF.
void TypeHalloToBert(TFormFixture& f, TFakePeer& peer)
{
    ShowActive(f);
    peer.Announce();
    QTRY_VERIFY(f.Form->UserListe().FindIndex(QStringLiteral("PCB")) >= 0);
    f.Form->SetAktUserName(peer.Record());
    auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("Hallo"));
    f.Clock->TickValue = 0x00ABCDEF;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The history's popup opened while the history was empty leaves Del working once a read
    // conversation is there.
    void DelInTheHistoryAfterAnEmptyPopup()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        auto* history = Child<QListWidget>(*f.Form, "Lb1Verlauf");
        QCOMPARE(history->count(), 0);
        auto* popup = Child<QMenu>(*f.Form, "PuLb3");
        popup->popup(history->mapToGlobal(QPoint(5, 5)));
        QTRY_VERIFY(popup->isVisible());
        popup->close();
        QTRY_VERIFY(!popup->isVisible());
        peer.SendMessage("QL1|bert|Bert|PCB|Hallo|00000001");
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 1);
        f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Eingang, 0));
        QVERIFY(Trigger(*f.Form, "MenuAktGelesen")); // read: into the history
        QTRY_COMPARE(history->count(), 1);
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        history->setFocus();
        history->setCurrentRow(0);
        QTRY_VERIFY(history->hasFocus());
        f.Answer = false;
        QTest::keyClick(history, Qt::Key_Delete);
        QCOMPARE(f.Questions.size(), 1);
    }

    // Delete carries U+007F on X11: in the log it types nothing into the text field, takes
    // no focus, plays no typing sound and enables no send; in the text field it plays no
    // typing sound either.
    void DeleteIsNoCharacter()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        peer.Announce();
        QTRY_VERIFY(f.Form->UserListe().FindIndex(QStringLiteral("PCB")) >= 0);
        f.Form->SetAktUserName(peer.Record());
        auto* log = Child<QPlainTextEdit>(*f.Form, "Re1Log");
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        log->setFocus();
        QTRY_VERIFY(log->hasFocus());
        const int sounds = f.Sounds().size();
        QTest::sendKeyEvent(QTest::Click, log, Qt::Key_Delete, QString(QChar(0x7f)),
                            Qt::NoModifier);
        QCOMPARE(memo->toPlainText(), QString());
        QVERIFY(log->hasFocus());
        QVERIFY(!Child<QPushButton>(*f.Form, "Btn1Senden")->isEnabled());
        QCOMPARE(f.Sounds().size(), sounds);
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("ab"));
        const int typed = f.Sounds().size();
        QVERIFY(typed > sounds);
        QTest::keyClick(memo, Qt::Key_Home);
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_Delete, QString(QChar(0x7f)),
                            Qt::NoModifier);
        QCOMPARE(memo->toPlainText(), QStringLiteral("b"));
        QCOMPARE(f.Sounds().size(), typed);
    }

    // Ctrl+S while a send waits for its receipt beeps, as Enter does, and sends nothing more.
    void CtrlSWhileSendingBeeps()
    {
        TFormFixture f;
        TFakePeer peer(f);
        TypeHalloToBert(f, peer);
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(f.Form->Conversation().IsSending());
        QCOMPARE(TFakePeer::Next(peer.Text), QByteArray("QL1|tester|tester|PCT|Hallo|00ABCDEF"));
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_Return);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 2);
        QVERIFY(!peer.Text.hasPendingDatagrams());
    }

    // Alt+S sends at the first press, wherever the focus is; the speech menu has a letter of
    // its own (Alt+R), so that no letter of the window is shared.
    void AltSSends()
    {
        TFormFixture f;
        TFakePeer peer(f);
        TypeHalloToBert(f, peer);
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(TFakePeer::Next(peer.Text), QByteArray("QL1|tester|tester|PCT|Hallo|00ABCDEF"));
        QCOMPARE(SharedLetters(f), QStringList());
        QCOMPARE(Child<QMenu>(*f.Form, "MenuSprache")->title(), QStringLiteral("Sp&rachsteuerung"));
    }

    // The window's captions, menus and accessible names follow a change of language at once,
    // and come back in German as they were; in English too Alt+S sends and no letter is shared.
    void TextsFollowTheLanguage()
    {
        TFormFixture f;
        TFakePeer peer(f);
        const auto texts = [&f] {
            QStringList all;
            for (QAction* menu : f.Form->menuBar()->actions())
                all << menu->text();
            for (const char* name : {"Lb1Eingang", "Lb1Liste", "Le1Name", "Memo1Text", "Re1Log",
                                     "Lb1Verlauf", "StatusBar1", "Btn1Gelesen", "Btn1Status"})
                all << Child<QWidget>(*f.Form, name)->accessibleName();
            for (const char* name : {"Lbl1Eingang", "Lbl1Name"})
                all << Child<QLabel>(*f.Form, name)->text();
            all << f.Form->findChild<QAction*>(QStringLiteral("PuCtiWiederherstellen"))->text();
            all << Child<QLabel>(*f.Form, "Panel1")->text();
            return all;
        };
        // The last panel's key hints, once a notice there has had its time.
        auto* hints = Child<QLabel>(*f.Form, "Panel3");
        QTRY_COMPARE_WITH_TIMEOUT(
            hints->text(), QStringLiteral("Strg+O=Optionen; Strg+Alt+BildAb=Minimieren"), 5000);
        {
            TLanguageTexts language;
            QVERIFY(language.Apply(QStringLiteral("en")));
            QTRY_COMPARE_WITH_TIMEOUT(
                hints->text(), QStringLiteral("Ctrl+O=Options; Ctrl+Alt+PgDown=Minimize"), 5000);
            f.Form->findChild<QAction*>(QStringLiteral("MenuStatus2Abwesend"))->trigger();
            QCOMPARE(texts(),
                     QStringList({"&File", "&Actions", "Stat&us", "S&peech", "&View", "&Help",
                                  "Inbox", "Online", "Recipient", "Text", "Message log", "History",
                                  "Status bar", "Read", "Away...", "&Inbox",
                                  "&Recipient:", "Restore &window", "Unread: 0"}));
            QCOMPARE(SharedLetters(f), QStringList());
            TypeHalloToBert(f, peer);
            QTest::keyClick(f.Form->windowHandle(), Qt::Key_S, Qt::AltModifier);
            QCOMPARE(TFakePeer::Next(peer.Text),
                     QByteArray("QL1|tester|tester|PCT|Hallo|00ABCDEF"));
            // Away again (writing may have changed the status) for the way back to German.
            f.Form->findChild<QAction*>(QStringLiteral("MenuStatus2Abwesend"))->trigger();
        }
        QCOMPARE(texts(),
                 QStringList({"&Datei", "A&ktionen", "Stat&us", "Sp&rachsteuerung", "&Ansicht",
                              "&Hilfe", "Nachrichteneingang", "Online", "Empfänger", "Text",
                              "Nachrichtenlog", "Nachrichtenverlauf", "Statusleiste", "Gelesen",
                              "Abwesend...", "Nachrichten&eingang",
                              "Emp&fänger:", "&Fenster wiederherstellen", "Ungelesen: 0"}));
    }

    // The language chosen in the options by keys applies at once, to the window and to the
    // dialog itself; Cancel takes it back, OK keeps and stores it.
    void LanguageChosenInTheOptions()
    {
        TFormFixture f;
        f.Form->Einstellungen().Sprache = QStringLiteral("de");
        ShowActive(f);
        const auto menus = [&f] {
            QStringList titles;
            for (QAction* menu : f.Form->menuBar()->actions())
                titles << menu->text();
            return titles;
        };
        const QStringList german{"&Datei",           "A&ktionen", "Stat&us",
                                 "Sp&rachsteuerung", "&Ansicht",  "&Hilfe"};
        const QStringList english{"&File", "&Actions", "Stat&us", "S&peech", "&View", "&Help"};
        // Alt+P to the language, and down to the line wanted: System, Deutsch, English.
        const auto choose = [](TOptionenDlg* ADialog, int ALine) {
            QTRY_COMPARE(QApplication::activeWindow(), ADialog);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(ADialog->Cb1Sprache()->hasFocus());
            QTest::keyClick(ADialog->Cb1Sprache(), Qt::Key_Home);
            for (int i = 0; i < ALine; ++i)
                QTest::keyClick(ADialog->Cb1Sprache(), Qt::Key_Down);
        };
        TOptionenDlg* dialog = nullptr;
        ShowActive(f);
        QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY((dialog = OpenDialog<TOptionenDlg>()) != nullptr);
        QCOMPARE(dialog->Cb1Sprache()->currentText(), QStringLiteral("Deutsch"));
        QCOMPARE(SharedLetters(*dialog), QStringList());
        choose(dialog, 2);
        QCOMPARE(SharedLetters(*dialog), QStringList());
        QCOMPARE(menus(), english);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(dialog->Cb1Autostart()->text(), QStringLiteral("&Run at desktop start"));
        QCOMPARE(dialog->Lv1Sounds()->accessibleName(), QStringLiteral("Sounds"));
        QCOMPARE(dialog->Lv1Stimmen()->accessibleName(), QStringLiteral("Voices"));
        QCOMPARE(dialog->Lv1Sounds()->item(0, 0)->text(), QStringLiteral("Program start"));
        QCOMPARE(dialog->Cb1Sprache()->itemText(0), QStringLiteral("System"));
        QCOMPARE(Child<QLabel>(*f.Form, "Panel1")->text(), QStringLiteral("Unread: 0"));
        // The dialog's captions were laid out again: the longer English one fits.
        QVERIFY(dialog->Cb1FensterWiederherstellen()->width() >=
                dialog->Cb1FensterWiederherstellen()->sizeHint().width() - 2);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        QCOMPARE(menus(), german);
        QCOMPARE(f.Form->Einstellungen().Sprache, QStringLiteral("de"));

        ShowActive(f);
        QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY((dialog = ActiveDialog<TOptionenDlg>()) != nullptr);
        choose(dialog, 2);
        QCOMPARE(menus(), english);
        QTest::keyClick(dialog, Qt::Key_K, Qt::AltModifier);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        QCOMPARE(menus(), english);
        QCOMPARE(f.Form->Einstellungen().Sprache, QStringLiteral("en"));
        QCOMPARE(f.StoredSettings().Einstellungen.Sprache, QStringLiteral("en"));
        QCOMPARE(TSettingsFile(f.Env.Values.ConfigDir).Sprache(), QStringLiteral("en"));
        // And back to German by the same keys, in English now.
        ShowActive(f);
        QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY((dialog = ActiveDialog<TOptionenDlg>()) != nullptr);
        QCOMPARE(dialog->Cb1Sprache()->currentText(), QStringLiteral("English"));
        choose(dialog, 1);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Optionen einstellen"));
        QTest::keyClick(dialog, Qt::Key_K, Qt::AltModifier);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        QCOMPARE(menus(), german);
    }

private:
    // The Alt letters that more than one caption of the window claims.
    static QStringList SharedLetters(TFormFixture& f) { return SharedLetters(*f.Form); }
    static QStringList SharedLetters(QWidget& AWindow)
    {
        QMap<QChar, QStringList> letters;
        QList<QWidget*> owners = AWindow.findChildren<QWidget*>();
        for (QWidget* w : owners) {
            // An open dialog belongs to another window.
            if (w->window() != &AWindow)
                continue;
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                text = label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size())
                letters[text.at(amp + 1).toLower()] << w->objectName();
        }
        if (auto* main = qobject_cast<QMainWindow*>(&AWindow))
            for (QAction* menu : main->menuBar()->actions()) {
                const qsizetype amp = menu->text().indexOf(QLatin1Char('&'));
                letters[menu->text().at(amp + 1).toLower()] << menu->text();
            }
        QStringList shared;
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            if (it.value().size() > 1)
                shared << it.value().join(QStringLiteral(", "));
        return shared;
    }

private Q_SLOTS:

    // The online list: keypad Enter with nothing selected moves to the log as Enter does; the
    // menu key opens no empty popup where "Ruhezustand" is switched off, it beeps.
    void OnlineListKeys()
    {
        TFormFixture f;
        ShowActive(f);
        auto* list = Child<QListWidget>(*f.Form, "Lb1Liste");
        list->setFocus();
        list->setCurrentRow(-1);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(Child<QPlainTextEdit>(*f.Form, "Re1Log")->hasFocus());
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // The menu key, as the display's keyboard hands it on.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  list->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list, &menuKey);
        QTRY_COMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        QVERIFY(!Child<QMenu>(*f.Form, "PuLb1")->isVisible());
    }

    void LayoutFollowsTheFont_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("12 pt") << 12;
        QTest::newRow("24 pt") << 24;
    }
    void LayoutFollowsTheFont()
    {
        QFETCH(int, points);
        TFormFixture f;
        ShowActive(f);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(points);
        TSettingsRecord stored = f.StoredSettings();
        stored.AktFont.Name = font.family();
        stored.AktFont.Size = points;
        f.StoreSettings(stored);
        f.Form->ReadSettings();
        f.Form->SchriftartZuweisen();
        // The measures come from the chosen font (the arithmetic itself is the layout's own
        // test): every button as wide as the longest status caption and as high as a button.
        const int buttonWidth = Metrics::TextWidth(font, QStringLiteral("Beschäftigt...MM"));
        for (const char* name : {"Btn1Gelesen", "Btn1Senden", "Btn1Status", "Btn1Optionen",
                                 "Btn1Minimieren", "Btn1Beenden"}) {
            QCOMPARE(Named(*f.Form, name)->width(), buttonWidth);
            QCOMPARE(Named(*f.Form, name)->height(),
                     Metrics::ControlHeight(font, Metrics::TKind::Button));
        }
        QCOMPARE(Named(*f.Form, "StatusBar1")->height(),
                 Metrics::ControlHeight(font, Metrics::TKind::StatusBar));
        // At the usual size nothing overlaps and everything lies inside the window (a huge font
        // in a small window may push the buttons out).
        if (points > 12)
            return;
        const QRect client = f.Form->centralWidget()->rect();
        QList<QWidget*> placed;
        for (const char* name : {"Lb1Liste", "Lb1Eingang", "Lb1Verlauf", "Le1Name", "Memo1Text",
                                 "Re1Log", "Btn1Status", "Btn1Beenden", "StatusBar1"}) {
            QWidget* w = Named(*f.Form, name);
            QVERIFY2(client.contains(w->geometry()), name);
            for (QWidget* other : placed)
                QVERIFY2(!w->geometry().intersects(other->geometry()),
                         qPrintable(w->objectName() + QLatin1Char('/') + other->objectName()));
            placed << w;
        }
    }

    void StatusBarTexts()
    {
        // No presence of its own, so that no status announcement is pending.
        TFormFixture f(
            {}, [] { return TBroadcastList{}; }, ThreeUnread);
        ShowActive(f);
        f.Form->SetAktUserName(TUserListeRec{});
        f.Form->UpdateStatusBar();
        QCOMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(1))->text(),
                 QStringLiteral("Ungelesen: 3"));
        QCOMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(2))->text(),
                 QStringLiteral("Gelesen: 1"));
        // No unread message open, nothing to send: options and minimise.
        QCOMPARE(
            Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(3))->text(),
            QStringLiteral("Strg+BildAb=Nächste; Strg+O=Optionen; Strg+Alt+BildAb=Minimieren"));
        f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Eingang, 0));
        f.Form->UpdateStatusBar();
        QCOMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(3))->text(),
                 QStringLiteral("Strg+BildAb=Nächste; Strg+G=Gelesen; Strg+Alt+BildAb=Minimieren"));
        QCOMPARE(Child<QTimer>(*f.Form, "Timer1StatusBar")->interval(), 500);
        QVERIFY(Child<QTimer>(*f.Form, "Timer1StatusBar")->isActive());

        // A pending status announcement: shown, and the bar refreshes every two seconds.
        TFakePeer peer(f);
        peer.Announce();
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 1);
        f.Form->UpdateStatusBar();
        QCOMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(3))->text(),
                 QStringLiteral("Bert Online"));
        QCOMPARE(Child<QTimer>(*f.Form, "Timer1StatusBar")->interval(), 2000);
        QCOMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(0))->text(),
                 QStringLiteral("Online: 1"));
        // In the tray the bar stops; back from the tray it is up to date at once.
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        QVERIFY(!Child<QTimer>(*f.Form, "Timer1StatusBar")->isActive());
    }

    void EmptyWindowHints()
    {
        TFormFixture f;
        ShowActive(f);
        QTRY_COMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(3))->text(),
                     QStringLiteral("Strg+O=Optionen; Strg+Alt+BildAb=Minimieren"));
    }

    void MenusEnabling()
    {
        TFormFixture f({}, {}, ThreeUnread);
        ShowActive(f);
        Q_EMIT Child<QMenu>(*f.Form, "MenuDatei")->aboutToShow();
        QVERIFY(Child<QAction>(*f.Form, "MenuDateiClose")->isEnabled()); // the first unread is open
        // The last of three unread open: no next, a previous.
        f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Eingang, 2));
        Q_EMIT Child<QMenu>(*f.Form, "MenuAkt")->aboutToShow();
        QVERIFY(!Child<QAction>(*f.Form, "MenuAktNachrichtNaechste")->isEnabled());
        QVERIFY(Child<QAction>(*f.Form, "MenuAktNachrichtVorherige")->isEnabled());
        QVERIFY(Child<QAction>(*f.Form, "MenuAktGelesen")->isEnabled());
        // A read conversation open: both lead to the first unread.
        f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Verlauf, 0));
        Q_EMIT Child<QMenu>(*f.Form, "MenuAkt")->aboutToShow();
        QVERIFY(Child<QAction>(*f.Form, "MenuAktNachrichtNaechste")->isEnabled());
        QVERIFY(Child<QAction>(*f.Form, "MenuAktNachrichtVorherige")->isEnabled());
        QVERIFY(!Child<QPushButton>(*f.Form, "Btn1Gelesen")->isEnabled());
        Child<QAction>(*f.Form, "MenuAktNachrichtVorherige")->trigger();
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC1"));
        f.Form->SetAktUserName(TUserListeRec{});
        Q_EMIT Child<QMenu>(*f.Form, "MenuDatei")->aboutToShow();
        QVERIFY(!Child<QAction>(*f.Form, "MenuDateiClose")->isEnabled());

        Q_EMIT Child<QMenu>(*f.Form, "MenuHilfe")->aboutToShow();
        QVERIFY(!Child<QAction>(*f.Form, "MenuHilfeHistory")->isEnabled());
        QVERIFY(!Child<QAction>(*f.Form, "MenuHilfeUpdate")->isVisible());
        QVERIFY(!Child<QAction>(*f.Form, "MenuHilfeHomepage")->isVisible());
        WriteTextFile(f.Form->Values().ProgramDir + QStringLiteral("History.txt"),
                      QStringLiteral("1.13"), 1);
        WriteTextFile(f.Form->Values().ProgramDir + QStringLiteral("Upgradix"), QString(), 1);
        // The organisation's addresses are the administrator's settings.
        QSettings(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("Homepage"), QStringLiteral("https://intranet.example/"));
        Q_EMIT Child<QMenu>(*f.Form, "MenuHilfe")->aboutToShow();
        QVERIFY(Child<QAction>(*f.Form, "MenuHilfeHistory")->isEnabled());
        QVERIFY(Child<QAction>(*f.Form, "MenuHilfeUpdate")->isVisible());
        QVERIFY(Child<QAction>(*f.Form, "MenuHilfeHomepage")->isVisible());
        QVERIFY(!Child<QAction>(*f.Form, "MenuHilfeMail")->isVisible());
        // The online list's popup shows nothing without the hibernation setting.
        Q_EMIT Child<QMenu>(*f.Form, "PuLb1")->aboutToShow();
        QVERIFY(!Child<QAction>(*f.Form, "PuLb1Ruhezustand")->isVisible());
    }

    void KeyboardPaths()
    {
        TFormFixture f({}, {}, ThreeUnread);
        TFakePeer peer(f);
        ShowActive(f);
        peer.Announce();
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        // Enter in the online list opens that user's conversation and focuses the log.
        Child<QListWidget>(*f.Form, "Lb1Liste")->setFocus();
        Child<QListWidget>(*f.Form, "Lb1Liste")->setCurrentRow(0); // Bert
        QTest::keyClick(Child<QListWidget>(*f.Form, "Lb1Liste"), Qt::Key_Return);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCB"));
        QVERIFY(Child<QPlainTextEdit>(*f.Form, "Re1Log")->hasFocus());
        // Ctrl+PageDown from a conversation outside the inbox: the first unread; again: the next.
        QTest::keyClick(f.Form.get(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC1"));
        QTest::keyClick(f.Form.get(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC2"));
        QVERIFY(f.Sounds().contains(QStringLiteral("sClick")));
        // Ctrl+G: read; the first unread left opens.
        QTest::keyClick(f.Form.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC1"));
        QVERIFY(f.Sounds().contains(QStringLiteral("sRead")));
        // Del in the history asks, and "no" leaves everything.
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setFocus();
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setCurrentRow(0);
        const QString line = Child<QListWidget>(*f.Form, "Lb1Verlauf")->item(0)->text();
        const TUserListeRec first = f.Form->LogListe().Get(TLogListe::Verlauf, 0);
        f.Answer = false;
        QTest::keyClick(Child<QListWidget>(*f.Form, "Lb1Verlauf"), Qt::Key_Delete);
        QCOMPARE(f.Questions.last(),
                 QStringLiteral("Soll die Nachricht \"%1\" wirklich gelöscht werden?").arg(line));
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Verlauf), 2);
        f.Answer = true;
        QTest::keyClick(Child<QListWidget>(*f.Form, "Lb1Verlauf"), Qt::Key_Delete);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Verlauf), 1);
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Verlauf")->count(), 1);
        f.Form->LogListe().Flush(); // the files are written in the background
        QVERIFY(!QFile::exists(f.Form->LogListe().LogFileName(first)));
        QVERIFY(f.Sounds().contains(QStringLiteral("sDelete")));
        QVERIFY(Child<QListWidget>(*f.Form, "Lb1Verlauf")->hasFocus());
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Verlauf")->currentRow(), 0);

        // Marking the last unread read closes the conversation and focuses the inbox.
        QVERIFY(Trigger(*f.Form, "MenuAktGelesen"));
        QVERIFY(Trigger(*f.Form, "MenuAktGelesen"));
        QCOMPARE(f.Form->AktUserName(), TUserListeRec{});
        QVERIFY(Child<QListWidget>(*f.Form, "Lb1Eingang")->hasFocus());
        // Ctrl+F4 closes an open conversation.
        f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Verlauf, 0));
        QTest::keyClick(f.Form.get(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName(), TUserListeRec{});
    }

    // Qt ignores the key of a disabled action: every key must follow the state at the moment it
    // is pressed, whatever its menu showed when it last opened.
    void KeysFollowTheStateNotTheMenus()
    {
        TFormFixture f({}, {}, ThreeUnread);
        ShowActive(f);
        QWidget* w = f.Form.get();
        auto enter = [](QListWidget* AList, int ARow) {
            AList->setFocus();
            AList->setCurrentRow(ARow);
            QTest::keyClick(AList, Qt::Key_Return);
        };
        // A read conversation: nothing to mark read, and the status bar has caught up with it.
        enter(Child<QListWidget>(*f.Form, "Lb1Verlauf"), 0);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC4"));
        f.Form->UpdateStatusBar();
        Q_EMIT Child<QMenu>(*f.Form, "MenuAkt")->aboutToShow();
        // An unread one shown by Enter: Ctrl+G reads it at once.
        enter(Child<QListWidget>(*f.Form, "Lb1Eingang"), 1);
        QTest::keyClick(w, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC1"));
        // Showing the last unread disables "next" at once; "previous" works.
        enter(Child<QListWidget>(*f.Form, "Lb1Eingang"), 1);
        QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC3"));
        QTest::keyClick(w, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PC1"));
        // "Datei" opened with no conversation; then one opens: Ctrl+F4 closes it.
        QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName(), TUserListeRec{});
        Q_EMIT Child<QMenu>(*f.Form, "MenuDatei")->aboutToShow();
        enter(Child<QListWidget>(*f.Form, "Lb1Verlauf"), 0);
        QVERIFY(!f.Form->AktUserName().PC.isEmpty());
        QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(f.Form->AktUserName(), TUserListeRec{});
        // A correspondent who is not online: Ctrl+V in the read-only text field beeps.
        QApplication::clipboard()->setText(QStringLiteral("eingefügt"));
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setFocus();
        const int beeps = f.Of(QStringLiteral("beep")).size();
        // As the display sends it: the text of Ctrl+V is a control character.
        QTest::sendKeyEvent(QTest::Click, Child<QPlainTextEdit>(*f.Form, "Memo1Text"), Qt::Key_V,
                            QChar(0x16), Qt::ControlModifier);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), beeps + 1);
        QVERIFY(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText().isEmpty());
    }

    // After a suspend and resume the status bar counts and hints again, and the keys work.
    void StatusBarAndKeysAfterResume()
    {
        TFormFixture f({}, {}, ThreeUnread);
        ShowActive(f);
        f.Power->Suspend();
        QTest::qWait(700); // asleep for longer than a status-bar tick
        f.Power->Resume();
        Child<QTimer>(*f.Form, "Timer1UdpTimer")
            ->setInterval(0); // the network restarts now, not in 6 s
        QTRY_VERIFY(Child<QTimer>(*f.Form, "Timer1StatusBar")->isActive());
        QTest::keyClick(f.Form.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);
        QTRY_COMPARE(Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(1))->text(),
                     QStringLiteral("Ungelesen: 2"));
        QTest::keyClick(f.Form.get(), Qt::Key_F4, Qt::ControlModifier);
        QTRY_COMPARE(
            Child<QLabel>(*f.Form, QStringLiteral("Panel%1").arg(3))->text(),
            QStringLiteral("Strg+BildAb=Nächste; Strg+O=Optionen; Strg+Alt+BildAb=Minimieren"));
    }

    void TypingIntoTheLogGoesToTheText()
    {
        TFormFixture f;
        TFakePeer peer(f);
        ShowActive(f);
        peer.Announce();
        QTRY_VERIFY(f.Form->UserListe().FindIndex(QStringLiteral("PCB")) >= 0);
        f.Form->SetAktUserName(peer.Record());
        Child<QPlainTextEdit>(*f.Form, "Re1Log")->setFocus();
        QTest::keyClick(Child<QPlainTextEdit>(*f.Form, "Re1Log"), Qt::Key_H);
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(), QStringLiteral("h"));
        QVERIFY(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->hasFocus());
        Child<QPlainTextEdit>(*f.Form, "Re1Log")->setFocus();
        QTest::keyClick(Child<QPlainTextEdit>(*f.Form, "Re1Log"), Qt::Key_Space);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(), QStringLiteral("h"));
    }

    void ClearingALog()
    {
        TFormFixture f({}, {}, ThreeUnread);
        ShowActive(f);
        const TUserListeRec open = f.Form->AktUserName();
        // The edit popup offers what the focused field can do: the log's entries in the log,
        // the text's entries in the text field.
        auto* popup = Child<QMenu>(*f.Form, "PuEdit");
        for (const char* field : {"Memo1Text", "Re1Log"}) {
            Child<QPlainTextEdit>(*f.Form, field)->setFocus();
            QTRY_VERIFY(Child<QPlainTextEdit>(*f.Form, field)->hasFocus());
            Q_EMIT popup->aboutToShow();
            const bool log = qstrcmp(field, "Re1Log") == 0;
            QCOMPARE(Child<QAction>(*f.Form, "PuEditLogLeeren")->isVisible(), log);
            QCOMPARE(Child<QAction>(*f.Form, "PuEditLogVorlesen")->isVisible(), log);
            QCOMPARE(Child<QAction>(*f.Form, "PuEditEinfuegen")->isVisible(), !log);
            QCOMPARE(Child<QAction>(*f.Form, "PuEditTextLoeschen")->isVisible(), !log);
        }
        f.Answer = false;
        QVERIFY(Trigger(*f.Form, "PuEditLogLeeren"));
        QCOMPARE(f.Questions.last(),
                 QStringLiteral("Soll das Log mit \"Anna\" wirklich geleert werden?"));
        QVERIFY(!Child<QPlainTextEdit>(*f.Form, "Re1Log")->toPlainText().isEmpty());
        f.Answer = true;
        QVERIFY(Trigger(*f.Form, "PuEditLogLeeren"));
        QVERIFY(Child<QPlainTextEdit>(*f.Form, "Re1Log")->toPlainText().isEmpty());
        f.Form->LogListe().Flush(); // the files are written in the background
        QCOMPARE(ReadTextFile(f.Form->LogListe().LogFileName(open)),
                 QStringLiteral("anna|Anna|PC1\r\n"));
    }

    void TrayHintAndMinimising()
    {
        TFormFixture f({}, {}, ThreeUnread);
        ShowActive(f);
        QVERIFY(Trigger(*f.Form, "PuBtnStatus3Busy"));
        QCOMPARE(Child<QSystemTrayIcon>(*f.Form, "Cti")->toolTip(),
                 QStringLiteral("Quillon V1.13 (Beschäftigt); Ungelesen: 3"));
        // The title bar's minimise goes to the tray like the button.
        f.Form->showMinimized();
        QTRY_VERIFY(f.Form->IsInTray());
        QVERIFY(!f.Form->isVisible());
        QVERIFY(f.Keys->Key); // the speech keys are armed
        f.Form->BringToFront();
        QVERIFY(!f.Form->IsInTray());
        QVERIFY(f.Form->isVisible());
    }

    void EveryControlHasAnAccessibleName()
    {
        TFormFixture f;
        ShowActive(f);
        int checked = 0;
        QCOMPARE(ControlsWithoutAccessibleName(f.Form.get(), checked), QStringList());
        QVERIFY(checked >= 12);
        // Labels lead to their panes.
        for (const char* name :
             {"Lbl1Liste", "Lbl1Eingang", "Lbl1Verlauf", "Lbl1Text", "Lbl1Log", "Lbl1Name"})
            QVERIFY(f.Form->findChild<QLabel*>(QString::fromLatin1(name))->buddy() != nullptr);
    }

    void FocusAnnouncements()
    {
        TFormFixture f;
        f.ScreenReaders->NvdaWindow = true;
        ShowActive(f);
        Child<QListWidget>(*f.Form, "Lb1Verlauf")->setFocus();
        QTRY_VERIFY(f.ScreenReaders->Calls.contains(QStringLiteral("nvda say Verlauf")));
        QTest::mouseClick(f.Form->findChild<QLabel*>(QStringLiteral("Lbl1Liste")), Qt::LeftButton);
        QTRY_VERIFY(Child<QListWidget>(*f.Form, "Lb1Liste")->hasFocus());
        QVERIFY(f.ScreenReaders->Calls.contains(QStringLiteral("nvda say Online")));
        // Orca follows the focus itself: it is not told the names as well.
        f.ScreenReaders->NvdaWindow = false;
        f.ScreenReaders->OrcaRunning = true;
        Child<QListWidget>(*f.Form, "Lb1Eingang")->setFocus();
        QTRY_COMPARE(f.Of(QStringLiteral("focus")).last().value(QStringLiteral("text")).toString(),
                     QStringLiteral("Eingang"));
        QVERIFY(!f.Of(QStringLiteral("focus")).last().value(QStringLiteral("announced")).toBool());
        QCOMPARE(f.ScreenReaders->OrcaSaid(), QStringList());
    }
};

QUILLON_TEST(TestMainWindow)
#include "tst_MainWindow.moc"
