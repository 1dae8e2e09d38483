/*
 * Drives the options dialog through its real controls, with fake speech engines and screen readers
 * that record what they are asked to do. A fixture builds the owner, the fakes and the dialog and
 * loads a sample record. The tests then type, click and move the focus, and compare the record the
 * dialog returns or the calls the fakes have logged. Voice samples start after a delay, so those
 * checks either poll for a result or wait a fixed time to show that nothing came.
 */
#include "AccessibleNames.h"
#include "OptionenDlgC.h"
#include "SpeechFakes.h"
#include "TestRegistry.h"
#include "UpDown.h"
#include "ViewLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The dialog over an owner window, with two fake engines and a running screen reader.
struct TOptionsFixture {
    // Pass false for tests that only exchange records; tests of focus or keys need the window
    // shown and active.
    explicit TOptionsFixture(bool AShow = true)
    {
        // Set before Load and before the dialog is built, because the dialog's voice list has a
        // line for this screen reader.
        Readers->OrcaRunning = true;
        ScreenReaders.Load();
        // The size matters: the dialog takes its height from the owner and is centred over it.
        Owner.setGeometry(100, 100, 1000, 700);
        Owner.show();
        Dlg = std::make_unique<TOptionenDlg>(&Owner, MakeFakeSpeech(Voice1, Voice2, Readers),
                                             &ScreenReaders, QStringLiteral("tester"),
                                             TStoredFont{}, ColorWhite);
        Dlg->SetEinstellungen(Sample());
        Dlg->SetNameEditable(true);
        // This is the name a reset puts back when the name field is read-only.
        Dlg->OldName = Sample().Name;
        if (AShow) {
            Dlg->show();
            Dlg->activateWindow();
            // Without an active window QApplication::focusWidget() is null, and the focus checks
            // would fail.
            QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
        }
    }

    // A record far from the defaults.
    static TEinstellungen Sample()
    {
        TEinstellungen e;
        e.Name = QStringLiteral("Anna Berg");
        e.AutostartS = true;
        e.SoundsWiedergebenS = true;
        e.SoundsArr.fill(true);
        // Two single lines are off, so a shifted or mixed-up index shows in the comparison.
        e.SoundsArr[3] = false;
        e.SoundsArr[10] = false;
        e.FensterWiederherstellenS = false;
        e.FensterNachSendenMinimierenS = true;
        e.MinimiertStartenS = true;
        e.BeendenSichernS = false;
        e.StatusLesenS = true;
        e.NachrichtLesenS = true;
        // A voice of the second engine, on the last of the four lines; the voice test counts its
        // arrow keys from there.
        e.Stimme = QStringLiteral("Zwei X");
        // Rate and volume differ from the 1 and 80 of the voice test, so a leak from the test into
        // the record would be noticed.
        e.VoiceRate = 7;
        e.VoiceVolume = 33;
        e.AutoAbwesendS = true;
        e.AbwesendMin = 25;
        return e;
    }

    // Holds only what went to Orca; checks for NVDA read the fake's Calls instead.
    QStringList Announced() const { return Readers->OrcaSaid(); }

    // The fakes are shared: the dialog's speech writes to them while the test reads them and
    // switches screen readers on and off.
    std::shared_ptr<TFakeScreenReaders> Readers = std::make_shared<TFakeScreenReaders>();
    std::shared_ptr<TFakeVoiceBackend::TLog> Voice1 = std::make_shared<TFakeVoiceBackend::TLog>();
    std::shared_ptr<TFakeVoiceBackend::TLog> Voice2 = std::make_shared<TFakeVoiceBackend::TLog>();
    // Initialised from Readers, which must therefore be declared before it.
    TScreenReaders ScreenReaders{Readers};
    QWidget Owner;
    // Declared last so that it is destroyed first, while the owner and the screen readers it was
    // given pointers to still exist.
    std::unique_ptr<TOptionenDlg> Dlg;
};

} // namespace

class TestOptionenDlg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void RecordComesBackUnchanged()
    {
        TOptionsFixture f(false);
        // The screen reader comes first, then the first engine's voices, then the second's. The
        // row numbers in the tests below depend on this order.
        QCOMPARE(f.Dlg->StimmenSl(),
                 (QStringList{QStringLiteral("ScreenReader (Orca)"), QStringLiteral("Eins Deutsch"),
                              QStringLiteral("Eins English"), QStringLiteral("Zwei X")}));
        QCOMPARE(f.Dlg->Lv1Stimmen()->rowCount(), 4);
        QCOMPARE(f.Dlg->Lv1Sounds()->item(8, 0)->text(),
                 QStringLiteral("Nächste ungelesene Nachricht"));
        // Rate and volume are carried through untouched; everything else round-trips.
        QCOMPARE(f.Dlg->GetEinstellungen(), TOptionsFixture::Sample());

        // The stored voice is found without regard to case and comes back as listed.
        TEinstellungen e = TOptionsFixture::Sample();
        e.Stimme = QStringLiteral("eins english");
        f.Dlg->SetEinstellungen(e);
        // "eins english" is found on row 2, and the listed spelling is what comes back, not the
        // stored one.
        QCOMPARE(SelectedRow(f.Dlg->Lv1Stimmen()), 2);
        QCOMPARE(f.Dlg->GetEinstellungen().Stimme, QStringLiteral("Eins English"));

        // A voice that is gone selects nothing, and OK then stores no voice.
        e.Stimme = QStringLiteral("Verschwunden");
        f.Dlg->SetEinstellungen(e);
        // -1 means that no row is selected; the dialog does not fall back to another voice.
        QCOMPARE(SelectedRow(f.Dlg->Lv1Stimmen()), -1);
        QCOMPARE(f.Dlg->GetEinstellungen().Stimme, QString());
    }

    void NameMustNotBeEmpty()
    {
        TOptionsFixture f;
        QVERIFY(f.Dlg->Btn1OK()->isEnabled());
        f.Dlg->Le1Name()->clear();
        // Three blanks count as empty, so a check for zero length alone would not be enough.
        QTest::keyClicks(f.Dlg->Le1Name(), QStringLiteral("   "));
        QVERIFY(!f.Dlg->Btn1OK()->isEnabled());
        // Neither Enter nor a direct accept closes the dialog.
        QTest::keyClick(f.Dlg->Le1Name(), Qt::Key_Return);
        // This call does not go through the OK button, so greying the button cannot stop it;
        // accept has to check the name itself.
        f.Dlg->accept();
        QVERIFY(f.Dlg->isVisible());
        QTest::keyClicks(f.Dlg->Le1Name(), QStringLiteral("Bert  "));
        QVERIFY(f.Dlg->Btn1OK()->isEnabled());
        // The field now holds blanks on both sides of the name, and both are cut off in the
        // record.
        QCOMPARE(f.Dlg->GetEinstellungen().Name, QStringLiteral("Bert"));
        // A "|" typed becomes "/" at once, with the caret where it was.
        f.Dlg->Le1Name()->clear();
        QTest::keyClicks(f.Dlg->Le1Name(), QStringLiteral("Haus|of"));
        QTest::keyClick(f.Dlg->Le1Name(), Qt::Key_Left);
        QTest::keyClick(f.Dlg->Le1Name(), Qt::Key_Left);
        // Two steps left from the end of "Haus/of" put the caret before the "o", so the "H" makes
        // "Haus/Hof".
        QTest::keyClicks(f.Dlg->Le1Name(), QStringLiteral("H"));
        QCOMPARE(f.Dlg->GetEinstellungen().Name, QStringLiteral("Haus/Hof"));
        // At most 30 characters.
        f.Dlg->Le1Name()->clear();
        QTest::keyClicks(f.Dlg->Le1Name(), QString(40, QLatin1Char('x')));
        // Of the 40 letters typed, the field takes the first 30 and drops the rest.
        QCOMPARE(f.Dlg->GetEinstellungen().Name.size(), 30);
        // The same key that was refused for the blank name now closes the dialog.
        QTest::keyClick(f.Dlg->Le1Name(), Qt::Key_Return);
        QCOMPARE(f.Dlg->result(), int(QDialog::Accepted));
        QVERIFY(!f.Dlg->isVisible());
    }

    void SwitchesGreyTheirControls()
    {
        TOptionsFixture f;
        QVERIFY(f.Dlg->Lv1Sounds()->isEnabled());
        QVERIFY(f.Dlg->Ed1AbwesendMin()->isEnabled());
        // The sample has sounds on, so this first click switches them off.
        f.Dlg->Cb1SoundsWiedergeben()->click();
        QVERIFY(!f.Dlg->Lv1Sounds()->isEnabled());
        // The ticks inside stay as they were and are returned.
        const TEinstellungen e = f.Dlg->GetEinstellungen();
        QVERIFY(!e.SoundsWiedergebenS);
        // Greying the list must not clear it: the choice per sound has to survive until sounds are
        // switched on again.
        QCOMPARE(e.SoundsArr, TOptionsFixture::Sample().SoundsArr);

        f.Dlg->Cb1AutoAbwesend()->click();
        QVERIFY(!f.Dlg->Ed1AbwesendMin()->isEnabled());
        // The arrows are a control of their own and must be greyed along with the field.
        QVERIFY(!f.Dlg->Ud1AbwesendMin()->isEnabled());
        f.Dlg->Cb1AutoAbwesend()->click();
        QVERIFY(f.Dlg->Ed1AbwesendMin()->isEnabled());
        QVERIFY(f.Dlg->Ud1AbwesendMin()->isEnabled());

        // A sound line is ticked with the blank.
        f.Dlg->Cb1SoundsWiedergeben()->click();
        // The list can take the focus only because the click before has enabled it again.
        f.Dlg->Lv1Sounds()->setFocus();
        f.Dlg->Lv1Sounds()->setCurrentCell(3, 0);
        QTest::keyClick(f.Dlg->Lv1Sounds(), Qt::Key_Space);
        QVERIFY(f.Dlg->GetEinstellungen().SoundsArr[3]);
    }

    void ResetGivesTheDefaults()
    {
        TOptionsFixture f;
        QTest::mouseClick(f.Dlg->Btn1Reset(), Qt::LeftButton);
        const TEinstellungen e = f.Dlg->GetEinstellungen();
        // "tester" is the login name the fixture passes to the constructor.
        QCOMPARE(e.Name, QStringLiteral("tester")); // the login name: the field is editable
        QVERIFY(!e.AutostartS);
        QVERIFY(e.FensterWiederherstellenS);
        QVERIFY(!e.FensterNachSendenMinimierenS);
        QVERIFY(!e.MinimiertStartenS);
        QVERIFY(e.BeendenSichernS);
        QVERIFY(e.SoundsWiedergebenS);
        for (bool on : e.SoundsArr)
            QVERIFY(on);
        QVERIFY(!e.AutoAbwesendS);
        QCOMPARE(e.AbwesendMin, 10);
        QVERIFY(!e.StatusLesenS);
        QVERIFY(!e.NachrichtLesenS);
        // The defaults name no voice, so the sample's selection has to go as well.
        QCOMPARE(e.Stimme, QString());
        QCOMPARE(SelectedRow(f.Dlg->Lv1Stimmen()), -1);
        QCOMPARE(SelectedRow(f.Dlg->Lv1Sounds()), 0);
        QCOMPARE(QApplication::focusWidget(), f.Dlg->Le1Name());
        // Polled, so the selection may also arrive after the click has been handled.
        QTRY_COMPARE(f.Dlg->Le1Name()->selectedText(), QStringLiteral("tester"));
        // Automatic absence is off by default, and the reset must grey its field just as a click
        // on the switch does.
        QVERIFY(!f.Dlg->Ed1AbwesendMin()->isEnabled());

        // A read-only name keeps the name the dialog was opened with.
        f.Dlg->SetNameEditable(false);
        // setText works on a read-only field too, so there is a changed name for the reset to
        // replace.
        f.Dlg->Le1Name()->setText(QStringLiteral("anders"));
        // The result comes from OldName and not from the login name, which a user who may not edit
        // the name should not be given.
        f.Dlg->Btn1ResetClick();
        QCOMPARE(f.Dlg->GetEinstellungen().Name, QStringLiteral("Anna Berg"));
    }

    void MinutesFieldKeepsTheLastValidNumber()
    {
        TOptionsFixture f;
        QLineEdit* edit = f.Dlg->Ed1AbwesendMin();
        QCOMPARE(edit->text(), QStringLiteral("25"));
        edit->setFocus();
        edit->selectAll();
        // The selected 25 is replaced: "a" is refused and "7" is taken.
        QTest::keyClicks(edit, QStringLiteral("a7")); // only digits are taken
        QCOMPARE(edit->text(), QStringLiteral("7"));
        QCOMPARE(f.Dlg->GetEinstellungen().AbwesendMin, 7);
        edit->clear();
        // An empty field is no number, so the record still gets the last valid one, 7.
        QCOMPARE(f.Dlg->GetEinstellungen().AbwesendMin, 7);
        QTest::keyClicks(edit, QStringLiteral("0"));
        // 0 lies below the smallest value, 1, and is passed over in the same way.
        QCOMPARE(f.Dlg->GetEinstellungen().AbwesendMin, 7);
        // Leaving the field shows again what OK stores.
        f.Dlg->Le1Name()->setFocus();
        // The field still showed "0"; on leaving, it is set back to the number that counts.
        QCOMPARE(edit->text(), QStringLiteral("7"));
        // The arrows stay within 1 to 99.
        f.Dlg->Ud1AbwesendMin()->SetPosition(98);
        edit->setFocus();
        // From 98 the first key reaches 99 and the second changes nothing, so the value does not
        // wrap round to 1.
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QStringLiteral("99"));
        f.Dlg->Ud1AbwesendMin()->SetPosition(2);
        // The same at the lower end: 2 becomes 1 and stays there.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(f.Dlg->GetEinstellungen().AbwesendMin, 1);
    }

    void VoiceTestSpeaksEachVoiceInItself()
    {
        TOptionsFixture f;
        QTableWidget* list = f.Dlg->Lv1Stimmen();
        // Taking the focus is enough to start the test of the selected voice; no key is needed.
        list->setFocus();
        QVERIFY(f.Announced().isEmpty()); // Orca names the focused list itself
        // Entering the list tests the selected voice ("Zwei X") at volume 80 and rate 1,
        // whatever the stored rate and volume.
        QTRY_COMPARE(f.Voice2->Spoken, QStringList{QStringLiteral("Zwei X")});
        QCOMPARE(f.Dlg->Speech().Volume(), 80);
        QCOMPARE(f.Dlg->Speech().Rate(), 1);
        // From row 3 over "Eins English" on row 2 to "Eins Deutsch" on row 1. The exact comparison
        // below fails if the voice passed over is heard too.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        // Only the voice where the arrows stop is heard: the timer starts anew at each line.
        QTRY_COMPARE(f.Voice1->Spoken, QStringList{QStringLiteral("Eins Deutsch")});
        QCOMPARE(f.Voice1->Voice, QStringLiteral("de"));
        // Leaving the list stops the voice.
        const int cancels = f.Voice1->Cancels;
        f.Dlg->Le1Name()->setFocus();
        // Compared with the count before, because the fake may have been cancelled earlier for
        // other reasons.
        QVERIFY(f.Voice1->Cancels > cancels);
        // The screen-reader entry is sampled by the screen reader itself: Orca reads the line it
        // reaches, so nothing is sent to it a second time; a screen reader that does not follow
        // the focus is given the sample.
        list->setFocus();
        // Cleared after the focus change, so that only calls made for the line reached next are
        // looked at.
        f.Readers->Calls.clear();
        // From row 1 up to row 0, the screen reader's line. The key comes before the sample of row
        // 1 is due.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(f.Dlg->GetEinstellungen().Stimme, QStringLiteral("ScreenReader (Orca)"));
        // A call that must not come cannot be polled for, so the test waits a fixed time.
        QTest::qWait(400);
        QVERIFY2(f.Announced().isEmpty(), qPrintable(f.Announced().join(u'|')));
        // Still only the one sample from before: coming back to the list and leaving row 1 at once
        // has spoken nothing more.
        QCOMPARE(f.Voice1->Spoken.size(), 1);
        // From here the fake reports NVDA in place of Orca, while the dialog stays open.
        f.Readers->OrcaRunning = false;
        f.Readers->NvdaWindow = true;
        // Row 0 is already selected, so the test goes down and up again to arrive there anew and
        // start another sample.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QTRY_VERIFY(f.Readers->Calls.contains(QStringLiteral("nvda say ScreenReader (Orca)")));
        f.Readers->NvdaWindow = false;
        f.Readers->OrcaRunning = true;
        // What OK returns is the voice last chosen, with the stored rate and volume.
        const TEinstellungen e = f.Dlg->GetEinstellungen();
        QCOMPARE(e.Stimme, QStringLiteral("ScreenReader (Orca)"));
        // The voice test ran at rate 1 and volume 80; neither may reach the record.
        QCOMPARE(e.VoiceRate, 7);
        QCOMPARE(e.VoiceVolume, 33);
    }

    // Each sound line tells a screen reader whether it is on; Space says what it became.
    void SoundLinesSayTheirState()
    {
        TOptionsFixture f;
        QTableWidget* sounds = f.Dlg->Lv1Sounds();
        QTableWidgetItem* first = sounds->item(0, 0);
        // The starting state is read and not assumed, so the checks below hold for a line that is
        // on or off.
        const bool on = first->checkState() == Qt::Checked;
        const QString name = first->text();
        // The state is part of the text given to a screen reader, because the name alone would not
        // tell it.
        QCOMPARE(first->data(Qt::AccessibleTextRole).toString(),
                 name + (on ? QStringLiteral(", aktiviert") : QStringLiteral(", nicht aktiviert")));
        sounds->setFocus();
        sounds->setCurrentCell(0, 0);
        // Cleared after the focus and the cell are set, so the list holds only what the blank
        // causes.
        f.Readers->Calls.clear();
        QTest::keyClick(sounds->viewport(), Qt::Key_Space);
        QCOMPARE(first->checkState() == Qt::Checked, !on);
        // The whole list is compared: the new state is said once, with nothing before or after it.
        QCOMPARE(f.Announced(), QStringList{name + (on ? QStringLiteral(", nicht aktiviert")
                                                       : QStringLiteral(", aktiviert"))});
    }

    void FocusAnnouncementsAndTabOrder()
    {
        // The names go to a screen reader that does not follow the focus itself (NVDA).
        TOptionsFixture f;
        f.Readers->OrcaRunning = false;
        f.Readers->NvdaWindow = true;
        QCOMPARE(QApplication::focusWidget(), f.Dlg->Le1Name());
        f.Dlg->Lv1Sounds()->setFocus();
        f.Dlg->Ed1AbwesendMin()->setFocus();
        // A click on the label moves the focus to the field it belongs to, which is announced like
        // any other focus change.
        QTest::mouseClick(f.Dlg->Le1NameLabel(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.Dlg->Le1Name());
        QStringList said;
        // The log holds every kind of call, so only what NVDA was told to say is picked out; 9 is
        // the length of "nvda say ".
        for (const QString& call : f.Readers->Calls)
            if (call.startsWith(QLatin1String("nvda say ")))
                said << call.mid(9);
        QCOMPARE(said, (QStringList{QStringLiteral("Sounds"), QStringLiteral("Minuten"),
                                    QStringLiteral("Name")}));
        const QList<QWidget*> order = {f.Dlg->Le1Name(),
                                       f.Dlg->Cb1Autostart(),
                                       f.Dlg->Cb1FensterWiederherstellen(),
                                       f.Dlg->Cb1FensterNachSendenMinimieren(),
                                       f.Dlg->Cb1MinimiertStarten(),
                                       f.Dlg->Cb1BeendenSichern(),
                                       f.Dlg->Cb1SoundsWiedergeben(),
                                       f.Dlg->Lv1Sounds(),
                                       f.Dlg->Cb1AutoAbwesend(),
                                       f.Dlg->Ed1AbwesendMin(),
                                       f.Dlg->Cb1StatusLesen(),
                                       f.Dlg->Cb1NachrichtLesen(),
                                       f.Dlg->Lv1Stimmen(),
                                       f.Dlg->Cb1Sprache(),
                                       f.Dlg->Btn1Reset(),
                                       f.Dlg->Btn1OK(),
                                       f.Dlg->Btn1Abbrechen()};
        // Starts at 1 because the name field, entry 0, already has the focus. Tab has to leave the
        // two lists at once and must not move from cell to cell.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order.at(i));
        }
        int checked = 0;
        QCOMPARE(ControlsWithoutAccessibleName(f.Dlg.get(), checked), QStringList());
        // The count guards against a search that finds no controls and so reports no missing
        // names.
        QCOMPARE(checked, order.size());
    }

    void LayoutOverTheOwner()
    {
        TOptionsFixture f;
        TOptionenDlg& d = *f.Dlg;
        QCOMPARE(d.height(), 679); // 700 * 97 / 100 = 679
        // The column, the lists and the buttons do not overlap and stay inside the client area.
        const QRect client = d.rect();
        const QList<QWidget*> all = {
            d.Le1Name(),         d.Cb1Autostart(),   d.Cb1SoundsWiedergeben(), d.Lv1Sounds(),
            d.Cb1AutoAbwesend(), d.Ed1AbwesendMin(), d.Cb1NachrichtLesen(),    d.Lv1Stimmen(),
            d.Btn1Reset(),       d.Btn1OK(),         d.Btn1Abbrechen()};
        // Each control is held against all the others, so a failure names the pair that overlaps.
        for (QWidget* w : all) {
            QVERIFY2(client.contains(w->geometry()), qPrintable(w->objectName()));
            for (QWidget* other : all)
                if (other != w)
                    QVERIFY2(!w->geometry().intersects(other->geometry()),
                             qPrintable(w->objectName() + QLatin1Char('/') + other->objectName()));
        }
        QCOMPARE(d.Lv1Sounds()->geometry().bottom(), d.Cb1SoundsWiedergeben()->geometry().bottom());
        // QRect::right() is one less than x plus width, hence the + 1. The margin right of the
        // cancel button equals the one left of the reset button.
        QCOMPARE(d.Btn1Abbrechen()->geometry().right() + 1 + d.Btn1Reset()->x(), d.width());
        QCOMPARE(d.Btn1OK()->width(), d.Btn1Reset()->width());
        // Centred over the owner.
        const QPoint ownerCentre = f.Owner.frameGeometry().center();
        const QPoint centre = d.frameGeometry().center();
        // One pixel is allowed because halving an odd difference in size has to round.
        QVERIFY(qAbs(ownerCentre.x() - centre.x()) <= 1);
        QVERIFY(qAbs(ownerCentre.y() - centre.y()) <= 1);
    }

    void ClosingStopsTheVoiceTest()
    {
        TOptionsFixture f;
        f.Dlg->Lv1Stimmen()->setFocus();
        // Read after the list has the focus, so a cancel made on entering it does not count.
        const int cancels = f.Voice2->Cancels;
        // Escape comes while the sample of "Zwei X" is still waiting for its delay.
        QTest::keyClick(f.Dlg.get(), Qt::Key_Escape);
        QCOMPARE(f.Dlg->result(), int(QDialog::Rejected));
        QVERIFY(f.Voice2->Cancels > cancels);
        QTest::qWait(200);
        // Closing must also stop the waiting timer; otherwise the voice would start after the
        // dialog is gone.
        QVERIFY(f.Voice2->Spoken.isEmpty());
    }
};

QUILLON_TEST(TestOptionenDlg)
#include "tst_OptionenDlg.moc"
