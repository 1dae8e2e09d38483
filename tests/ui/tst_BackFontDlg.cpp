/*
 * Drives the font and colour dialog as a user would, with keys, clicks and focus changes, and
 * reads the outcome from its controls and from the font and background colour it hands back. A
 * fixture opens the dialog over an owner window with faked screen readers and replaces its
 * question and beep by recorders, so no test waits for a person. In the dialog's lists a leading
 * "*" marks the current entry. Colours are numbers with red in the lowest byte and blue in the
 * highest of three, so 0x000080 is a dark red and 0x800000 a dark blue.
 */
#include "AccessibleNames.h"
#include "BackFontDlg.h"
#include "SpeechFakes.h"
#include "TestRegistry.h"
#include "UpDown.h"
#include "ViewLook.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Shows the dialog and waits until it is active with the focus on the font list, so a test starts
// from a known state. The dialog's callbacks hold the address of this object, which therefore must
// stay where it was built.
struct TFontFixture {
    explicit TFontFixture(const TStoredFont& AFont = {}, quint32 ABack = ColorWhite)
    {
        // Set before Load(), so that the screen readers are loaded with Orca already running.
        Readers->OrcaRunning = true;
        ScreenReaders.Load();
        Owner.setGeometry(100, 100, 1000, 700);
        Owner.show();
        Dlg = std::make_unique<TBackFontDlg>(&Owner, &ScreenReaders, AFont, ABack);
        // Takes the place of the question box: notes the text and returns Answer, which is "no"
        // unless a test changes it.
        Dlg->Ask = [this](QWidget*, const QString& AQuestion) {
            Questions << AQuestion;
            return Answer;
        };
        Dlg->Beep = [this] {
            ++Beeps;
        };
        Dlg->show();
        Dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
        // The font list takes the focus a moment after showing.
        QTRY_COMPARE(QApplication::focusWidget(), Dlg->LvFonts());
    }

    QStringList Announced() const { return Readers->OrcaSaid(); }
    TStoredFont NewFont() const
    {
        // Begins with an empty font, so the fields a test looks at come from the dialog and not
        // from the font it was opened with.
        TStoredFont font;
        Dlg->GetNewFont(font);
        return font;
    }

    // Shared with ScreenReaders, which is why changes a test makes to the fake reach the dialog.
    // It has to be declared before ScreenReaders, which is initialised from it.
    std::shared_ptr<TFakeScreenReaders> Readers = std::make_shared<TFakeScreenReaders>();
    TScreenReaders ScreenReaders{Readers};
    QWidget Owner;
    // Declared after Owner, so it is destroyed first. The other way round Owner would delete the
    // dialog as its child and the pointer would delete it again.
    std::unique_ptr<TBackFontDlg> Dlg;
    QStringList Questions;
    bool Answer = false;
    int Beeps = 0;
};

// The style flags keep the defaults of TStoredFont; a test that needs them sets them itself.
TStoredFont Font(const QString& AName, int ASize, quint32 AColor)
{
    TStoredFont font;
    font.Name = AName;
    font.Size = ASize;
    font.Color = AColor;
    return font;
}

} // namespace

class TestBackFontDlg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ColourTable()
    {
        const TColors colors;
        QCOMPARE(colors.Count(), 17);
        TColorName found;
        QVERIFY(colors.FindColor(0xF0CAA6, found));
        QCOMPARE(found.Name, QStringLiteral("Himmelblau"));
        QCOMPARE(found.Index, 5);
        // The system text colour is a value of its own and no entry of the table.
        QVERIFY(!colors.FindColor(ColorWindowText, found));
        // Names are found whatever their case, while blanks alone are not taken for a name.
        QVERIFY(colors.FindName(QStringLiteral("bRAUN"), found));
        QCOMPARE(found.Color, quint32(0x000080));
        QVERIFY(!colors.FindName(QStringLiteral("   "), found));
        QVERIFY(!colors.FindName(QStringLiteral("Pink"), found));
        // Valid indexes are 0 to 16. One beyond either end gives black instead of an error.
        QCOMPARE(colors.Get(17).Name, QStringLiteral("Schwarz"));
        QCOMPARE(colors.Get(-1).Name, QStringLiteral("Schwarz"));
        QStringList names;
        colors.FillStringList(names, true);
        QCOMPARE(names.size(), 17);
        QCOMPARE(names.at(1), QStringLiteral("Weiß (Hintergrund)"));
        // The list must be emptied before it is filled: appended names would leave the background
        // wording at index 16.
        colors.FillStringList(names, false);
        QCOMPARE(names.at(16), QStringLiteral("Braun"));

        // Texts given by a caller: what is empty takes its default, each colour name too.
        TBackFontDlgTexts texts;
        texts.WindowCaption = QStringLiteral("Fonts");
        texts.ColorNames[2] = QStringLiteral("Yellow");
        // Returns a completed copy. Entries are filled one at a time, so index 2 keeps the
        // caller's text and index 3 next to it gets its default.
        const TBackFontDlgTexts t = texts.WithDefaults();
        QCOMPARE(t.WindowCaption, QStringLiteral("Fonts"));
        QCOMPARE(t.BoldCaption, QStringLiteral("&Fett"));
        QCOMPARE(t.ColorNames[2], QStringLiteral("Yellow"));
        QCOMPARE(t.ColorNames[3], QStringLiteral("Blau"));
        QCOMPARE(FormatTexts(t.FontSizeCaption, {QStringLiteral("5"), QStringLiteral("35")}),
                 QStringLiteral("Schrift&größe (5-35):"));
    }

    void SystemTextColourOnWhite()
    {
        TFontFixture f(Font(QStringLiteral("DejaVu Sans"), 12, ColorWindowText), ColorWhite);
        QCOMPARE(f.Dlg->windowTitle(), QStringLiteral("Schrifteinstellungen"));
        QCOMPARE(f.Dlg->LeSizeLabel()->text(), QStringLiteral("Schrift&größe (5-35):"));
        QCOMPARE(f.Dlg->CoBoBackColors()->currentText(), QStringLiteral("*Weiß (Hintergrund)"));
        // The system text colour is not in the list, so black is preselected, without the "*", as
        // it is not the colour that was stored.
        QCOMPARE(f.Dlg->CoBoColors()->currentText(), QStringLiteral("Schwarz"));
        QVERIFY(!f.Dlg->CoBoColors()->itemText(0).startsWith(QLatin1Char('*')));
        QCOMPARE(f.Dlg->LeSize()->text(), QStringLiteral("12"));
        // The installed current font is marked and selected.
        const int row = SelectedRow(f.Dlg->LvFonts());
        QCOMPARE(f.Dlg->LvFonts()->item(row, 0)->text(), QStringLiteral("*DejaVu Sans"));
        QTest::mouseClick(f.Dlg->Btn1OK(), Qt::LeftButton);
        QCOMPARE(f.Dlg->result(), int(QDialog::Accepted));
        const TStoredFont font = f.NewFont();
        QCOMPARE(font.Color, quint32(0x000000)); // the text becomes black
        QCOMPARE(font.Name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(f.Dlg->NewBackColor(), ColorWhite);
    }

    void FontTheSystemOnlySubstitutes()
    {
        // A font that is not installed is drawn in a substitute: that one is the current line,
        // so OK on an untouched dialog keeps the look the user sees.
        const TStoredFont font = Font(QStringLiteral("No Such Font Xyz"), 12, 0);
        // Asks Qt which family it really draws for the missing name; the expectation thus fits
        // whatever fonts the machine has.
        const QString shown = QFontInfo(StoredFontToQFont(font)).family();
        TFontFixture f(font);
        const int row = SelectedRow(f.Dlg->LvFonts());
        QVERIFY(row >= 0);
        QCOMPARE(f.Dlg->LvFonts()->item(row, 0)->text(), QStringLiteral("*") + shown);
        QCOMPARE(f.NewFont().Name, shown);
        int marked = 0;
        // Adds 1 for each marked line. Exactly one may carry the "*", even though the stored name
        // matches none.
        for (int i = 0; i < f.Dlg->LvFonts()->rowCount(); ++i)
            marked += f.Dlg->LvFonts()->item(i, 0)->text().startsWith(QLatin1Char('*'));
        QCOMPARE(marked, 1);
    }

    void EqualColoursNeedAYes()
    {
        // 0x00FFFF has red and green at full and no blue, which is yellow, for the text and the
        // background alike.
        TFontFixture f(Font(QStringLiteral("DejaVu Sans"), 12, 0x00FFFF), 0x00FFFF);
        QCOMPARE(f.Dlg->CoBoColors()->currentText(), QStringLiteral("*Gelb"));
        QCOMPARE(f.Dlg->CoBoBackColors()->currentText(), QStringLiteral("*Gelb (Hintergrund)"));
        QTest::mouseClick(f.Dlg->Btn1OK(), Qt::LeftButton);
        // Answer is still "no" here: the question comes once, the dialog stays open and the focus
        // goes to the text colour, where the user can change it.
        QCOMPARE(f.Questions, QStringList{f.Dlg->Texts().EqualColorsQuestion});
        QVERIFY(f.Dlg->Texts().EqualColorsQuestion.contains(QLatin1String("identisch!\r\nSoll")));
        QVERIFY(f.Dlg->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.Dlg->CoBoColors());
        // Cancel does not ask.
        f.Questions.clear();
        // With "yes" the same click closes the dialog although the colours are still equal.
        f.Answer = true;
        QTest::mouseClick(f.Dlg->Btn1OK(), Qt::LeftButton);
        QCOMPARE(f.Questions.size(), 1);
        QCOMPARE(f.Dlg->result(), int(QDialog::Accepted));

        // A fresh dialog, as the first one has been closed by now.
        TFontFixture g(Font(QStringLiteral("DejaVu Sans"), 12, 0x00FFFF), 0x00FFFF);
        QTest::keyClick(g.Dlg.get(), Qt::Key_Escape);
        QVERIFY(g.Questions.isEmpty());
        QCOMPARE(g.Dlg->result(), int(QDialog::Rejected));
    }

    void StyleIsBoldOrNothing()
    {
        TStoredFont italic = Font(QStringLiteral("DejaVu Serif"), 14, 0xFF0000);
        italic.Italic = true;
        italic.Underline = true;
        italic.Bold = true;
        TFontFixture f(italic, 0xC0C0C0);
        QVERIFY(f.Dlg->CbBold()->isChecked());
        // Italic and underline are dropped without any action by the user, as the dialog offers
        // bold only.
        TStoredFont font = f.NewFont();
        QVERIFY(font.Bold);
        QVERIFY(!font.Italic);
        QVERIFY(!font.Underline);
        f.Dlg->CbBold()->click();
        font = f.NewFont();
        QVERIFY(!font.Bold);
        QVERIFY(!font.Italic);
        QCOMPARE(font.Size, 14);
        QCOMPARE(font.Color, quint32(0xFF0000));
        // The preview follows the choice at once.
        QVERIFY(!f.Dlg->EditTest()->font().bold());
        f.Dlg->CoBoColors()->setCurrentIndex(12);    // Rot
        f.Dlg->CoBoBackColors()->setCurrentIndex(4); // Marineblau
        // The palette wants separate red, green and blue, so this also checks the conversion from
        // the stored number.
        QCOMPARE(f.Dlg->EditTest()->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(f.Dlg->EditTest()->palette().color(QPalette::Base), QColor(0, 0, 0x80));
        // Dark blue 0x80 moves to the highest byte, giving 0x800000.
        QCOMPARE(f.Dlg->NewBackColor(), quint32(0x800000));
        // The dialog never changes what it was given: it stays drawn in the old colours.
        QCOMPARE(f.Dlg->LeSize()->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    }

    void SizeField()
    {
        TFontFixture f(Font(QStringLiteral("DejaVu Sans"), 12, 0));
        QLineEdit* size = f.Dlg->LeSize();
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("40"));
        // 40 is above the limit of 35. Return in the field must not get round the disabled button,
        // so the dialog stays visible.
        QVERIFY(!f.Dlg->Btn1OK()->isEnabled());
        QTest::keyClick(size, Qt::Key_Return);
        QVERIFY(f.Dlg->isVisible());
        size->selectAll();
        // 4 is just below the lower limit of 5, so a number that is only half typed disables OK as
        // well.
        QTest::keyClicks(size, QStringLiteral("4"));
        QVERIFY(!f.Dlg->Btn1OK()->isEnabled());
        QTest::keyClicks(size, QStringLiteral("x")); // no letters
        QCOMPARE(size->text(), QStringLiteral("4"));
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("20"));
        QVERIFY(f.Dlg->Btn1OK()->isEnabled());
        QCOMPARE(f.NewFont().Size, 20);
        // Pasting is refused with a beep.
        QGuiApplication::clipboard()->setText(QStringLiteral("9"));
        size->selectAll();
        QTest::keyClick(size, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(size, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(size->text(), QStringLiteral("20"));
        // One beep for each of the two paste shortcuts. The 9 on the clipboard would be a valid
        // size, so the unchanged 20 shows that pasting itself is refused.
        QCOMPARE(f.Beeps, 2);
        // Leaving an empty field sets the arrows to 5; the arrows step within 5 to 35.
        size->clear();
        QVERIFY(!f.Dlg->Btn1OK()->isEnabled());
        // Moving the focus away is what triggers the correction; until then the field stays empty
        // and OK disabled.
        f.Dlg->CbBold()->setFocus();
        QCOMPARE(f.Dlg->UpDown1()->Position(), 5);
        QCOMPARE(size->text(), QStringLiteral("5"));
        QVERIFY(f.Dlg->Btn1OK()->isEnabled());
        size->setFocus();
        // Down at the lower limit leaves 5 in place, and the Up after it gives 6, in the result
        // and in the preview.
        QTest::keyClick(size, Qt::Key_Down);
        QCOMPARE(size->text(), QStringLiteral("5"));
        QTest::keyClick(size, Qt::Key_Up);
        QCOMPARE(f.NewFont().Size, 6);
        QCOMPARE(f.Dlg->EditTest()->font().pointSize(), 6);
        // A click on the label focuses the field.
        f.Dlg->CbBold()->setFocus();
        QTest::mouseClick(f.Dlg->LeSizeLabel(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), size);
    }

    // A field's value is spoken as it is reached, for a screen reader that does not follow the
    // focus; Orca reads the field itself and is given nothing.
    void SpokenValues()
    {
        TFontFixture f(Font(QStringLiteral("DejaVu Sans"), 12, 0x008000), 0xFFFFFF);
        f.Dlg->CoBoColors()->setFocus();
        f.Dlg->CoBoBackColors()->setFocus();
        int checked = 0;
        QCOMPARE(ControlsWithoutAccessibleName(f.Dlg.get(), checked), QStringList());
        // Makes the empty list above meaningful: eight controls were looked at, and none lacked a
        // name.
        QCOMPARE(checked, 8);
        QCOMPARE(f.Dlg->CoBoBackColors()->accessibleName(), QStringLiteral("Hintergrundfarbe"));
        QCOMPARE(f.Announced(), QStringList());
        // Swaps Orca for NVDA while the dialog is open and forgets earlier calls, so only what
        // follows is counted.
        f.Readers->OrcaRunning = false;
        f.Readers->NvdaWindow = true;
        f.Readers->Calls.clear();
        // The background colour has the focus at this point, so it comes last. Setting the focus
        // on a field that already has it would raise no event and nothing would be spoken.
        for (QWidget* field :
             {static_cast<QWidget*>(f.Dlg->LvFonts()), static_cast<QWidget*>(f.Dlg->CoBoColors()),
              static_cast<QWidget*>(f.Dlg->LeSize()),
              static_cast<QWidget*>(f.Dlg->CoBoBackColors())})
            field->setFocus();
        QStringList said;
        // Keeps the spoken texts only and cuts off the nine characters of "nvda say ".
        for (const QString& call : f.Readers->Calls)
            if (call.startsWith(QLatin1String("nvda say ")))
                said << call.mid(9);
        // Each text is the field's name, a colon and its value, with the "*" of a current entry
        // included. The size also tells its range in words.
        QCOMPARE(said, (QStringList{QStringLiteral("Schriftart: *DejaVu Sans"),
                                    QStringLiteral("Schriftfarbe: *Grün"),
                                    QStringLiteral("Schriftgröße (5 bis 35): 12"),
                                    QStringLiteral("Hintergrundfarbe: *Weiß (Hintergrund)")}));
    }

    void PreviewMenu()
    {
        TFontFixture f;
        QLineEdit* preview = f.Dlg->EditTest();
        QCOMPARE(preview->text(),
                 QStringLiteral("Das ist eine Vorschau, wie der Text aussehen wird."));
        QVERIFY(preview->isReadOnly());
        // Sends the signal by hand, so the entries are updated as before a real opening without a
        // popup on the screen. Nothing is selected yet, so copying is disabled.
        Q_EMIT f.Dlg->PuMenuVorschau()->aboutToShow();
        QVERIFY(f.Dlg->PuVorschauAllesMarkieren()->isEnabled());
        QVERIFY(!f.Dlg->PuVorschauKopieren()->isEnabled());
        f.Dlg->PuVorschauAllesMarkieren()->trigger();
        QCOMPARE(QApplication::focusWidget(), preview);
        QCOMPARE(preview->selectedText(), preview->text());
        // The entries are refreshed only when the menu is about to show, so the new selection
        // needs the signal again.
        Q_EMIT f.Dlg->PuMenuVorschau()->aboutToShow();
        QVERIFY(f.Dlg->PuVorschauKopieren()->isEnabled());
        f.Dlg->PuVorschauKopieren()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), preview->text());
    }

    void LayoutOverTheOwner()
    {
        TFontFixture f(Font(QStringLiteral("DejaVu Sans"), 20, 0));
        TBackFontDlg& d = *f.Dlg;
        // Labels and arrows are included, as they can overlap a field just like the other
        // controls.
        const QList<QWidget*> all = {d.LvFonts(), d.LeSizeLabel(), d.LeSize(),         d.UpDown1(),
                                     d.CbBold(),  d.CoBoColors(),  d.CoBoBackColors(), d.EditTest(),
                                     d.Btn1OK(),  d.Btn2Cancel()};
        for (QWidget* w : all) {
            QVERIFY2(d.rect().contains(w->geometry()), qPrintable(w->objectName()));
            // Compares each control with all the others; the message names both of a pair that
            // overlaps.
            for (QWidget* other : all)
                if (other != w)
                    QVERIFY2(!w->geometry().intersects(other->geometry()),
                             qPrintable(w->objectName() + QLatin1Char('/') + other->objectName()));
        }
        // Room below the preview for a larger preview font.
        QVERIFY(d.Btn1OK()->y() >= d.EditTest()->y() + 5 * d.EditTest()->height());
        QCOMPARE(d.Btn1OK()->y(), d.Btn2Cancel()->y());
        const QPoint ownerCentre = f.Owner.frameGeometry().center();
        const QPoint centre = d.frameGeometry().center();
        // Centres are whole pixels, so an odd difference in size may put them one apart.
        QVERIFY(qAbs(ownerCentre.x() - centre.x()) <= 1);
        QVERIFY(qAbs(ownerCentre.y() - centre.y()) <= 1);
    }
};

QUILLON_TEST(TestBackFontDlg)
#include "tst_BackFontDlg.moc"
