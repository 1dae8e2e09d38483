/*
 * Checks the main window's geometry and the status bar's key hints as plain calculations, without
 * opening a window. One set of measured sizes goes in, and the expected rectangles are worked out
 * from it step by step, each position building on the one above or beside it. The remaining tests
 * cover the rounding and text measures, and how enabled actions and their shortcuts become German
 * text.
 */
#include "MainLayout.h"
#include "StatusBarText.h"
#include "TestRegistry.h"

#include <QTest>

class TestLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Arithmetic()
    {
        // All sizes are given as fixed numbers, so the results do not depend on the fonts or style
        // of the machine.
        TMainLayoutInput in;
        in.ClientWidth = 1184;
        in.ClientHeight = 840;
        in.StatusBarHeight = 25;
        in.ButtonWidth = 130;
        in.ButtonHeight = 31;
        in.ListCaptionHeight = 19;
        in.EditHeight = 27;
        in.NameLabelWidth = 80;
        in.NameLabelHeight = 19;
        in.TextLabelWidth = 40;
        in.TextLabelHeight = 19;
        in.LogLabelWidth = 120;
        in.LogLabelHeight = 19;
        const TMainLayout L = ComputeMainLayout(in);
        QCOMPARE(L.StatusBar, QRect(0, 815, 1184, 25));
        QCOMPARE(L.Lbl1Liste, QRect(10, 10, 462, 19)); // (1184-30)*40/100 = 461.6
        // Caption top 10, its height 19 and a gap of 5 give 34.
        QCOMPARE(L.Lb1Liste.y(), 34);
        QCOMPARE(L.Lb1Liste.height(), 225); // (815 - 34 - 31 - 40 - 2 * 24) * 34 / 100 = 225.08
        // Four buttons leave five equal gaps: 1184 - 520 = 664, and 664 / 5 is 132 in whole
        // numbers.
        const int g = (1184 - 4 * 130) / 5;
        QCOMPARE(L.Btn1Status, QRect(g, 815 - 31 - 10, 130, 31));
        QCOMPARE(L.Btn1Optionen.x(), 130 + 2 * g);
        QCOMPARE(L.Btn1Minimieren.x(), 2 * 130 + 3 * g);
        QCOMPARE(L.Btn1Beenden.x(), 3 * 130 + 4 * g);
        // The list above ends at 34 + 225 = 259, and 10 pixels follow before the next caption.
        QCOMPARE(L.Lbl1Eingang.y(), 269);
        QCOMPARE(L.Lb1Eingang.y(), 293);
        QCOMPARE(L.Lb1Eingang.height(), 218); // (774 - 293 - 25 - 19) / 2, truncated
        // 293 + 218 + 10 = 521; the caption's 19 and a gap of 5 then put the list at 545.
        QCOMPARE(L.Lbl1Verlauf.y(), 521);
        QCOMPARE(L.Lb1Verlauf.y(), 545);
        // One more than the list above, because this one takes the pixel lost in halving 437. It
        // ends at 764, 10 above the button row at 774.
        QCOMPARE(L.Lb1Verlauf.height(), 219);
        // 472 is the right edge of the left column, 10 + 462. Two buttons leave three gaps: 432 /
        // 3 = 144.
        const int h = (1184 - 472 - 20 - 260) / 3;
        // The button's lower edge is level with that of the lower list, so its top is 764 - 31 =
        // 733.
        QCOMPARE(L.Btn1Gelesen, QRect(472 + 10 + h, 545 + 219 - 31, 130, 31));
        QCOMPARE(L.Btn1Senden.x(), 472 + 10 + h + 130 + h);
        // The right column starts 15 pixels plus the widest label right of the online list.
        QCOMPARE(L.Le1Name, QRect(472 + 10 + 120 + 5, 10, 1184 - 607 - 10, 27));
        // Labels end 5 pixels before the right column at 607. The top is 14 because the label is
        // centred on the edit: 10 + (27 - 19) / 2.
        QCOMPARE(L.NameLabel, QRect(607 - 5 - 80, 14, 80, 19));
        QCOMPARE(L.Memo1Text, QRect(607, 47, 567, 81));
        QCOMPARE(L.Lbl1Text.x(), 607 - 5 - 40);
        QCOMPARE(L.Lbl1Log, QRect(607 - 5 - 120, 47 + 81 + 10, 120, 19));
        // The log fills what is left down to 10 pixels above the send button: 733 - 138 - 10 =
        // 585.
        QCOMPARE(L.Re1Log, QRect(607, 138, 567, L.Btn1Senden.y() - 138 - 10));
        QCOMPARE(L.Panels[0], 130); // 1184*0.11 = 130.24
        QCOMPARE(L.Panels[1], 178); // 177.6
        QCOMPARE(L.Panels[2], 154); // 153.92
        // The last panel takes the rest, here 1184 - 462 = 722, so rounding the other three never
        // leaves a gap.
        QCOMPARE(L.Panels[0] + L.Panels[1] + L.Panels[2] + L.Panels[3], 1184);
    }

    void RoundingHalvesToEven()
    {
        // A half goes to the even neighbour. std::round would give 3 here and -3 for -2.5, which
        // could shift a layout by a pixel.
        QCOMPARE(Metrics::Round(2.5), 2);
        QCOMPARE(Metrics::Round(3.5), 4);
        QCOMPARE(Metrics::Round(130.24), 130);
        QCOMPARE(Metrics::Round(-2.5), -2);
    }

    void ControlHeights()
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(16);
        const int text = Metrics::TextHeight(font);
        // Each kind of control adds its own fixed margin to the text height, so heights follow the
        // font.
        QCOMPARE(Metrics::ControlHeight(font, Metrics::TKind::Button), text + 12);
        QCOMPARE(Metrics::ControlHeight(font, Metrics::TKind::Edit), text + 8);
        QCOMPARE(Metrics::ControlHeight(font, Metrics::TKind::StatusBar), text + 6);
        QCOMPARE(Metrics::ControlHeight(font, Metrics::TKind::CheckBox), text + 8);
        QCOMPARE(Metrics::ControlHeight(font, Metrics::TKind::Other), text);
        // The "&" only marks the access key and is not drawn, so it must not add width.
        QCOMPARE(Metrics::CaptionWidth(font, QStringLiteral("&Online")),
                 Metrics::CaptionWidth(font, QStringLiteral("Online")));
        QVERIFY(Metrics::TextWidth(font, QStringLiteral("x")) >
                Metrics::CaptionWidth(font, QStringLiteral("x")));
    }

    void KeyHints_data()
    {
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("send");
        QTest::addColumn<QString>("text");
        // The options hint appears here, where no other action is enabled, and in neither of the
        // rows below.
        QTest::newRow("nothing") << false << false << false << false
                                 << "Strg+O=Optionen; Strg+Alt+BildAb=Minimieren";
        // With all four enabled, next wins over previous and read wins over send.
        QTest::newRow("unread not last")
            << true << true << true << true
            << "Strg+BildAb=Nächste; Strg+G=Gelesen; Strg+Alt+BildAb=Minimieren";
        QTest::newRow("previous only")
            << false << true << false << true
            << "Strg+BildAuf=Vorherige; Strg+S=Senden; Strg+Alt+BildAb=Minimieren";
    }
    void KeyHints()
    {
        QFETCH(bool, next);
        QFETCH(bool, previous);
        QFETCH(bool, read);
        QFETCH(bool, send);
        QFETCH(QString, text);
        // Every shortcut is filled in, even for disabled actions, so the flags alone decide which
        // hints appear.
        TKeyHintState s;
        s.NaechsteEnabled = next;
        s.Naechste = QKeySequence(Qt::CTRL | Qt::Key_PageDown);
        s.VorherigeEnabled = previous;
        s.Vorherige = QKeySequence(Qt::CTRL | Qt::Key_PageUp);
        s.GelesenEnabled = read;
        s.Gelesen = QKeySequence(Qt::CTRL | Qt::Key_G);
        s.SendenEnabled = send;
        s.Senden = QKeySequence(Qt::CTRL | Qt::Key_S);
        s.Optionen = QKeySequence(Qt::CTRL | Qt::Key_O);
        s.Minimieren = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageDown);
        QCOMPARE(KeyHintText(s), text);
    }

    void GermanKeyNames()
    {
        // Modifiers are bits, so the order they are combined in is lost; the text has its own
        // order, with "Umsch" first.
        QCOMPARE(ShortcutText(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_Delete)),
                 QStringLiteral("Umsch+Strg+Alt+Entf"));
        QCOMPARE(ShortcutText(QKeySequence(Qt::Key_Escape)), QStringLiteral("Esc"));
        QCOMPARE(ShortcutText(QKeySequence(Qt::Key_F5)), QStringLiteral("F5"));
        QCOMPARE(ShortcutText(QKeySequence(Qt::CTRL | Qt::Key_1)), QStringLiteral("Strg+1"));
        // An action without a shortcut gives no text.
        QCOMPARE(ShortcutText(QKeySequence()), QString());
    }
};

QUILLON_TEST(TestLayout)
#include "tst_Layout.moc"
