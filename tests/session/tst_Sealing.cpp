/*
 * Runs TSealing end to end in memory: Outgoing on one object builds a datagram string, Arrived
 * parses it as a received item, and Open on another object judges it. The result depends on the
 * keys pinned in each side's keyring, the clock both sides share, and the header fields sent with
 * the text. The impostor and refusal cases each change one of these and check the trust level,
 * refusal or receipt proof that follows. The last test puts the same exchange through a
 * TConversation, to check what is filed, spoken and answered.
 */
#include "Sealing.h"
#include "SessionFixture.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Two users with keys, Anna on PCA and Bert on PCB, each with the other's key pinned, and
// Mallory, who has a key of her own and can send anything from anywhere.
struct TPair {
    // Milliseconds, in the unit of TSealing::FreshMs. Both sealers read this one field, so a test
    // that moves it moves time for sender and receiver alike.
    qint64 Now = 1800000000000;
    // The keyrings stand ahead of the sealers because members are initialised in declaration order
    // and the sealers' constructors take them. A key pinned later in a test counts from the next
    // Outgoing on.
    TKeyring AnnaKeys;
    TKeyring BertKeys;
    // Only an identity, not a sealer: each test wraps it in a TSealing under the user and PC that
    // Mallory claims to be.
    TIdentity Mallory = Identity();
    // The lambda captures this, so a TPair must stay where it was built; in a copy the sealers
    // would go on reading the first object's Now.
    TSealing Anna{QStringLiteral("anna"), QStringLiteral("PCA"), Identity(), AnnaKeys, [this] {
                      return Now;
                  }};
    TSealing Bert{QStringLiteral("bert"), QStringLiteral("PCB"), Identity(), BertKeys, [this] {
                      return Now;
                  }};

    TPair()
    {
        // The keyring takes the PC first and then the user, while TSealing and Outgoing take the
        // user first. Both are strings, so a swapped pair compiles and simply names another
        // identity.
        AnnaKeys.Pin(QStringLiteral("PCB"), QStringLiteral("bert"), Bert.OwnKey());
        BertKeys.Pin(QStringLiteral("PCA"), QStringLiteral("anna"), Anna.OwnKey());
    }

    // Static, because the member initialisers above need it before the object is complete. The
    // fingerprint is computed from the public key of the same pair, so the two belong together and
    // must be replaced together.
    static TIdentity Identity()
    {
        TIdentity identity;
        identity.Keys = Crypto::Seal::Generate();
        identity.Fingerprint = Crypto::Seal::Fingerprint(identity.Keys.PublicKey);
        return identity;
    }

    // The id is what a receipt quotes back. Tests that send one message can leave the default; the
    // conversation test passes its own id to find it again in the receipt.
    static Protocol::TMessage FromAnna(const QString& AText,
                                       const QString& AId = QStringLiteral("0000ABCD"))
    {
        return {QStringLiteral("anna"), QStringLiteral("Anna"), QStringLiteral("PCA"), AText, AId};
    }

    // A datagram as the listener reads it.
    static TMessageItem Arrived(const QString& ADatagram)
    {
        TMessageItem item = MessageItemFromText(ADatagram);
        // The text carries no address, so it is filled in by hand. It is the same for genuine and
        // forged datagrams, so the verdicts in these tests never come from a difference in
        // address.
        item.PeerIP = QHostAddress(QStringLiteral("127.0.0.2"));
        return item;
    }
};

} // namespace

class TestSealing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Anna's message to Bert: nothing of its text on the wire, opened by Bert as verified, and
    // its receipt proves to Anna that Bert opened it; a receipt for another datagram does not.
    void SealedBothWays()
    {
        TPair p;
        const QString text = QStringLiteral("Befund für Frau M.\r\nBitte zurückrufen");
        const auto out = p.Anna.Outgoing(TPair::FromAnna(text), QStringLiteral("bert"),
                                         QStringLiteral("PCB"), QStringLiteral("Bert"));
        QVERIFY(out.Refusal.isEmpty() && out.SealedS);
        QVERIFY(!out.Datagram.contains(QLatin1String("Befund")));
        QVERIFY(!out.Datagram.contains(QLatin1String("zur")));
        const TSealing::TOpened opened = p.Bert.Open(TPair::Arrived(out.Datagram));
        QCOMPARE(opened.Trust, TSealing::TTrust::Verified);
        QCOMPARE(opened.Text, text);
        // The proof check belongs to the result of Outgoing, so a sender has to keep that result
        // until the receipt is in.
        QVERIFY(out.ReceiptProof(opened.ReceiptSeal));
        // Text, id and recipient are the same as before, so only the sealing differs. A receipt is
        // thus tied to one datagram, not to the message id.
        const auto again = p.Anna.Outgoing(TPair::FromAnna(text), QStringLiteral("bert"),
                                           QStringLiteral("PCB"), QStringLiteral("Bert"));
        QVERIFY(!again.ReceiptProof(opened.ReceiptSeal)); // another datagram, another proof
        // A receipt that brings no seal proves nothing.
        QVERIFY(!out.ReceiptProof(QString()));
    }

    // The longest message the datagrams allow, in any script, fits sealed.
    void LongestMessageFits_data()
    {
        QTest::addColumn<QString>("text");
        // The limit counts UTF-16 units, while the datagram is measured in UTF-8 bytes. One unit
        // takes 1 byte for x, 2 for the Cyrillic letter and 3 for the CJK one; an emoji takes 4
        // bytes for its two units, hence half as many rounds in the loop.
        QTest::newRow("Latin") << QString(Protocol::MaxMessageLength, QLatin1Char('x'));
        QTest::newRow("Cyrillic") << QString(Protocol::MaxMessageLength, QChar(0x0416));
        QTest::newRow("CJK") << QString(Protocol::MaxMessageLength, QChar(0x4E2D));
        QString emoji;
        for (int i = 0; i < Protocol::MaxMessageLength / 2; ++i)
            emoji += QStringLiteral("😀");
        QTest::newRow("emoji") << emoji;
    }
    void LongestMessageFits()
    {
        QFETCH(QString, text);
        // Makes sure the row really tests the full length: a text that was shortened here would
        // fit later without proving anything.
        QCOMPARE(Protocol::FitMessageLength(text), text);
        TPair p;
        // Names and PC are long on purpose, since the header shares the datagram with the sealed
        // text. The result is only measured, never opened, so the sender need not match the
        // identity p.Anna was built with.
        const Protocol::TMessage message{QStringLiteral("anna.beispiel-langername"),
                                         QStringLiteral("Anna Beispiel-Langername (Station 7)"),
                                         QStringLiteral("ARBEITSPLATZ-0007"), text,
                                         QStringLiteral("0000ABCD")};
        // Without a key pinned under exactly this PC and user the message would go out plain, as
        // it does for carl in WhatGoesOut, and the size of a sealed one would not be tested.
        p.AnnaKeys.Pin(QStringLiteral("ARBEITSPLATZ-0012"), QStringLiteral("bert.beispiel"),
                       p.Bert.OwnKey());
        const auto out = p.Anna.Outgoing(message, QStringLiteral("bert.beispiel"),
                                         QStringLiteral("ARBEITSPLATZ-0012"), {});
        QVERIFY(out.SealedS);
        QVERIFY2(out.Datagram.toUtf8().size() <= Protocol::MaxDatagramSize,
                 qPrintable(QString::number(out.Datagram.toUtf8().size())));
    }

    // What an impostor can try, and what Bert makes of it: kept with a warning, or dropped
    // without a receipt.
    void Impostors_data()
    {
        // The move numbers are the case labels in Impostors, so the two lists change together. The
        // trust travels as an int, which spares TTrust a metatype declaration.
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("trust");
        QTest::newRow("plain, claiming a pinned identity")
            << 0 << int(TSealing::TTrust::PlainFromKeyed);
        QTest::newRow("sealed with another key") << 1 << int(TSealing::TTrust::KeyChanged);
        QTest::newRow("header changed on the way") << 2 << int(TSealing::TTrust::Refused);
        QTest::newRow("sealed for another user") << 3 << int(TSealing::TTrust::Refused);
        QTest::newRow("recorded two days ago") << 4 << int(TSealing::TTrust::Refused);
        QTest::newRow("plain from a plain peer") << 5 << int(TSealing::TTrust::Plain);
    }
    void Impostors()
    {
        QFETCH(int, move);
        QFETCH(int, trust);
        TPair p;
        QString datagram;
        switch (move) {
        case 0:
            datagram = Protocol::BuildMessage(TPair::FromAnna(QStringLiteral("Passwort bitte")));
            break;
        case 1: {
            // Mallory seals to Bert's real key, so Bert can open the datagram. Only the sender's
            // key differs from the one pinned for anna on PCA, which gives KeyChanged and not
            // Refused.
            TKeyring keys;
            keys.Pin(QStringLiteral("PCB"), QStringLiteral("bert"), p.Bert.OwnKey());
            TSealing mallory(QStringLiteral("anna"), QStringLiteral("PCA"), p.Mallory, keys,
                             [&p] { return p.Now; });
            datagram = mallory
                           .Outgoing(TPair::FromAnna(QStringLiteral("Passwort bitte")),
                                     QStringLiteral("bert"), QStringLiteral("PCB"), {})
                           .Datagram;
            break;
        }
        case 2:
            // The name is changed after sealing, in the readable header. That Bert refuses it
            // shows that the seal covers the header as well as the text.
            datagram = p.Anna
                           .Outgoing(TPair::FromAnna(QStringLiteral("Hallo")),
                                     QStringLiteral("bert"), QStringLiteral("PCB"), {})
                           .Datagram.replace(QLatin1String("|Anna|"), QLatin1String("|Chefin|"));
            break;
        case 3: {
            // Bert's key is pinned under carl, so the key fits and only the recipient's name is
            // wrong. Bert must refuse what was sealed for another user even when his own key would
            // open it.
            p.AnnaKeys.Pin(QStringLiteral("PCB"), QStringLiteral("carl"), p.Bert.OwnKey());
            datagram = p.Anna
                           .Outgoing(TPair::FromAnna(QStringLiteral("Hallo")),
                                     QStringLiteral("carl"), QStringLiteral("PCB"), {})
                           .Datagram;
            break;
        }
        case 4:
            // The clock goes back only while Anna seals and is restored before Bert opens, so to
            // him the datagram is 2 * FreshMs old, twice the limit.
            p.Now -= 2 * TSealing::FreshMs;
            datagram = p.Anna
                           .Outgoing(TPair::FromAnna(QStringLiteral("Hallo")),
                                     QStringLiteral("bert"), QStringLiteral("PCB"), {})
                           .Datagram;
            p.Now += 2 * TSealing::FreshMs;
            break;
        case 5:
            // Bert has no key pinned for carl on PCC, so plain text is all that can be expected
            // and it passes without a warning. In case 0 the same plain form is suspicious because
            // anna on PCA has a pinned key.
            datagram = QStringLiteral("QL1|carl|Carl|PCC|Hallo|0000ABCD");
            break;
        }
        const TSealing::TOpened opened = p.Bert.Open(TPair::Arrived(datagram));
        QCOMPARE(int(opened.Trust), trust);
        // Only these two levels are kept with a warning. Plain needs none, and Refused has none
        // because nothing is shown that could carry it.
        const bool warned = trust == int(TSealing::TTrust::PlainFromKeyed) ||
                            trust == int(TSealing::TTrust::KeyChanged);
        QCOMPARE(!TSealing::Warning(opened.Trust).isEmpty(), warned);
        // The pinned key stays whatever an impostor sends.
        QCOMPARE(*p.BertKeys.Pinned(QStringLiteral("PCA"), QStringLiteral("anna")),
                 p.Anna.OwnKey());
    }

    // A pinned identity that announces another key, or none, gets nothing until the user
    // accepts it; a plain peer gets plain messages unless the administrator demands sealing.
    void WhatGoesOut()
    {
        TPair p;
        bool pinnedNow = false;
        // Takes the place of bert on PCB with another key. It uses BertKeys, where Anna is pinned,
        // so that it can verify Anna's message further down.
        TSealing mallory(QStringLiteral("bert"), QStringLiteral("PCB"), p.Mallory, p.BertKeys,
                         [&p] { return p.Now; });
        // Hearing a different key reports the change but does not replace the pinned one; until
        // Accept is called, Outgoing returns a refusal and an empty datagram.
        QCOMPARE(p.AnnaKeys.Heard(QStringLiteral("PCB"), QStringLiteral("bert"), mallory.OwnKey(),
                                  pinnedNow),
                 TKeyring::TVerdict::Changed);
        const auto message = TPair::FromAnna(QStringLiteral("Hallo"));
        auto out = p.Anna.Outgoing(message, QStringLiteral("bert"), QStringLiteral("PCB"),
                                   QStringLiteral("Bert"));
        QVERIFY(out.Datagram.isEmpty());
        QVERIFY(out.Refusal.contains(QStringLiteral("anderen Schlüssel")));
        QCOMPARE(
            p.AnnaKeys.Heard(QStringLiteral("PCB"), QStringLiteral("bert"), QString(), pinnedNow),
            TKeyring::TVerdict::Withdrawn);
        // An identity that stops announcing a key is refused too. Falling back to plain text here
        // would let anyone switch sealing off by announcing nothing.
        QVERIFY(p.Anna.Outgoing(message, QStringLiteral("bert"), QStringLiteral("PCB"), {})
                    .Refusal.contains(QStringLiteral("ohne Schlüssel")));
        // Accepted deliberately: sealed to the new key.
        p.AnnaKeys.Heard(QStringLiteral("PCB"), QStringLiteral("bert"), mallory.OwnKey(),
                         pinnedNow);
        // Accept is given no key and takes the one announced last. The last announcement before
        // this step was the withdrawal, so the new key has to be heard again first.
        QVERIFY(p.AnnaKeys.Accept(QStringLiteral("PCB"), QStringLiteral("bert")));
        out = p.Anna.Outgoing(message, QStringLiteral("bert"), QStringLiteral("PCB"), {});
        QVERIFY(out.SealedS);
        QCOMPARE(mallory.Open(TPair::Arrived(out.Datagram)).Trust, TSealing::TTrust::Verified);

        // A plain peer.
        out = p.Anna.Outgoing(message, QStringLiteral("carl"), QStringLiteral("PCC"), {});
        // Nothing was ever pinned or heard for carl, so the message goes out plain, exactly as
        // BuildMessage writes it.
        QVERIFY(!out.SealedS && out.Refusal.isEmpty());
        QCOMPARE(out.Datagram, Protocol::BuildMessage(message));
        // The demand works in both directions: Anna gets a refusal in place of a plain datagram,
        // and Bert, once it is set for him, refuses a plain one that he would otherwise accept.
        p.Anna.SetRequired(true);
        out = p.Anna.Outgoing(message, QStringLiteral("carl"), QStringLiteral("PCC"), {});
        QVERIFY(out.Datagram.isEmpty() && !out.Refusal.isEmpty());
        p.Bert.SetRequired(true);
        QCOMPARE(p.Bert.Open(TPair::Arrived(QStringLiteral("QL1|carl|Carl|PCC|Hallo|1"))).Trust,
                 TSealing::TTrust::Refused);
    }

    // In the conversation: an unverified message is filed, shown and spoken with its warning,
    // and cannot rename the conversation; a sealed datagram played again is only answered.
    void ConversationSaysWhoIsNotVerified()
    {
        TSessionFixture f;
        f.Logs.LoadLogs();
        f.Settings.NachrichtLesenS = true;
        // The fixture's user with a key, and Anna pinned as an earlier conversation left her.
        TKeyring keys;
        TSealing sealing(QStringLiteral("tester"), QStringLiteral("PCT"), TPair::Identity(), keys);
        TKeyring annaKeys;
        TSealing anna(QStringLiteral("anna"), QStringLiteral("PCA"), TPair::Identity(), annaKeys);
        // Both pins are needed: Anna's keyring must hold the tester's key to seal to it, and the
        // tester's must hold Anna's to verify her.
        keys.Pin(QStringLiteral("PCA"), QStringLiteral("anna"), anna.OwnKey());
        annaKeys.Pin(QStringLiteral("PCT"), QStringLiteral("tester"), sealing.OwnKey());
        // The fixture's own parts with only the sealing exchanged. Keyrings, sealing and parts are
        // declared before the conversation, so they are destroyed after it.
        TSessionParts parts{f.Values,    f.Clock,    f.Settings,  f.Status, f.Users,       f.Logs,
                            f.Endpoints, f.Resolver, f.Announcer, sealing,  f.Parts.InTray};
        TConversation conversation(parts, f.Presence, f.Config.PortText);
        QSignalSpy received(&conversation, &TConversation::Received);

        const QString first = anna.Outgoing(TPair::FromAnna(QStringLiteral("Guten Morgen"),
                                                            QStringLiteral("00000001")),
                                            QStringLiteral("tester"), QStringLiteral("PCT"), {})
                                  .Datagram;
        conversation.MessageWork(TPair::Arrived(first));
        QCOMPARE(received.count(), 1);
        QCOMPARE(received[0][2].toString(), QStringLiteral("Guten Morgen"));
        const QByteArray receipt = TSessionFixture::Next(f.PeerEmpfang);
        // The receipt names the receiving PC and the id of the message, 00000001, followed by the
        // seal that proves it was opened.
        QVERIFY2(receipt.startsWith("QL1|Angekommen|PCT|00000001|QLS1|"), receipt.constData());
        conversation.MessageWork(TPair::Arrived(first)); // played again
        QCOMPARE(received.count(), 1);
        // The repeated datagram is not shown again, but its receipt is the same byte for byte, so
        // a sender who missed the first one still gets a valid proof.
        QCOMPARE(TSessionFixture::Next(f.PeerEmpfang), receipt);

        conversation.MessageWork(
            TPair::Arrived(QStringLiteral("QL1|anna|Chefin|PCA|Bitte das Passwort|00000002")));
        QCOMPARE(received.count(), 2);
        const QString warned = received[1][2].toString();
        QVERIFY2(warned.startsWith(QStringLiteral("Achtung, Absender nicht bestätigt")),
                 qPrintable(warned));
        QVERIFY(!f.Spoken.isEmpty());
        QVERIFY(f.Spoken.last().contains(QStringLiteral("Achtung, Absender nicht bestätigt")));
        TUserListeRec who;
        who.UserName = QStringLiteral("anna");
        who.PC = QStringLiteral("PCA");
        // The lookup goes by user and PC. The name Chefin from the unverified message has not
        // replaced Anna, and the warning is filed directly ahead of the text.
        const TUserListeRec log = f.Logs.Find(who, false);
        QCOMPARE(log.Name, QStringLiteral("Anna"));
        QVERIFY(log.Text.contains(QStringLiteral("unverschlüsselt gesendet. Bitte das Passwort")));
    }
};

QUILLON_TEST(TestSealing)
#include "tst_Sealing.moc"
