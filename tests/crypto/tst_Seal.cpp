/*
 * Checks the cryptographic building blocks: key agreement and sealing, receipt codes,
 * fingerprints, the Z85 text form and the stored identity. Keys are made afresh in each run, so
 * results are mostly compared with one another and not with fixed values. The test functions share
 * no state and can run in any order; the two Z85 tests take their rows from the matching _data
 * function.
 */
#include "Identity.h"
#include "Seal.h"
#include "Sodium.h"
#include "TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Crypto;

class TestSeal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two workstations agree the same key; a third party's key opens nothing, and what the
    // datagram says in the clear cannot be changed without the seal breaking.
    void SealedBetweenTwo()
    {
        const Seal::TKeyPair anna = Seal::Generate();
        const Seal::TKeyPair bert = Seal::Generate();
        const Seal::TKeyPair mallory = Seal::Generate();
        // Each side combines its own key pair with the other's public key, and both must arrive at
        // the same bytes.
        const QByteArray ab = *Seal::SharedKey(anna, bert.PublicKey);
        QCOMPARE(*Seal::SharedKey(bert, anna.PublicKey), ab);
        const QByteArray header("anna|PC7|bert|PC2|0000ABCD");
        const QByteArray plain = QStringLiteral("Befund für Frau M. 😀").toUtf8();
        const QByteArray sealed = Seal::Encrypt(ab, header, plain);
        QVERIFY(!sealed.contains(plain));
        // Nonce, text and tag fill the whole length, so the header is not inside: the receiver has
        // to supply the same header to open the seal.
        QCOMPARE(sealed.size(), Seal::NonceSize + plain.size() + Seal::TagSize);
        // A failed opening becomes an empty array, which differs from the text and fails the
        // comparison.
        QCOMPARE(Seal::Decrypt(ab, header, sealed).value_or(QByteArray()), plain);
        // The same text sealed twice looks different on the wire.
        QVERIFY(Seal::Encrypt(ab, header, plain) != sealed);

        const QByteArray mb = *Seal::SharedKey(mallory, bert.PublicKey);
        QVERIFY(!Seal::Decrypt(mb, header, sealed));
        QVERIFY(!Seal::Decrypt(ab, QByteArray("anna|PC7|bert|PC2|0000ABCE"), sealed));
        // One position each in the nonce, the encrypted text and the tag. The cast gives the list
        // a single type, as size() is wider than int.
        for (const int at : {0, Seal::NonceSize, static_cast<int>(sealed.size()) - 1}) {
            // A fresh copy each round, so exactly one bit differs from the valid datagram.
            QByteArray flipped = sealed;
            flipped[at] = static_cast<char>(flipped.at(at) ^ 1);
            QVERIFY2(!Seal::Decrypt(ab, header, flipped), qPrintable(QString::number(at)));
        }
        // One byte less than an empty text would take when sealed, so there cannot be a complete
        // nonce and tag.
        QVERIFY(!Seal::Decrypt(ab, header, sealed.left(Seal::NonceSize + Seal::TagSize - 1)));
        // A public key of small order would give a key anyone knows.
        QVERIFY(!Seal::SharedKey(anna, QByteArray(Seal::PublicKeySize, '\0')));
        // Refused for its length, whatever its content.
        QVERIFY(!Seal::SharedKey(anna, QByteArray(31, 'x')));
    }

    void ReceiptMac()
    {
        const QByteArray key = RandomBytes(Seal::SharedKeySize);
        const QByteArray mac = Seal::Mac(key, "Angekommen|0000ABCD");
        QVERIFY(Seal::MacValid(key, "Angekommen|0000ABCD", mac));
        // In turn a changed text, a different key and a shortened code; the last shows that a
        // matching beginning is not enough.
        QVERIFY(!Seal::MacValid(key, "Angekommen|0000ABCE", mac));
        QVERIFY(!Seal::MacValid(RandomBytes(Seal::SharedKeySize), "Angekommen|0000ABCD", mac));
        QVERIFY(!Seal::MacValid(key, "Angekommen|0000ABCD", mac.left(16)));
    }

    // Five groups of five digits, the same for the same key, different for another.
    void Fingerprints()
    {
        const Seal::TKeyPair anna = Seal::Generate();
        const QString print = Seal::Fingerprint(anna.PublicKey);
        // 29 characters in all: five digits, then four times a space and five digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{5}( \\d{5}){4}$")).match(print).hasMatch(),
                 qPrintable(print));
        QCOMPARE(Seal::Fingerprint(anna.PublicKey), print);
        QVERIFY(Seal::Fingerprint(Seal::Generate().PublicKey) != print);
    }

    void Z85RoundTrips_data()
    {
        // The lengths 0, 1, 3, 4 and 6198 leave every possible remainder when divided by the block
        // size of 4; 6198 = 4 * 1549 + 2.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the constructor would otherwise stop at the zero byte and
        // repeat the empty row.
        QTest::newRow("one") << QByteArray("\x00", 1);
        QTest::newRow("three") << QByteArray("\xff\xfe\xfd");
        QTest::newRow("four") << QByteArray("\xff\xff\xff\xff");
        QTest::newRow("random 6198") << RandomBytes(6198);
    }
    void Z85RoundTrips()
    {
        QFETCH(QByteArray, bytes);
        const QString text = Z85::Encode(bytes);
        // The bar separates the fields of a datagram, so it must not occur in the encoded text.
        QVERIFY(!text.contains(QLatin1Char('|')));
        QCOMPARE(text.toUtf8().size(), text.size()); // one byte per character on the wire
        // The fallback is "?" because an empty one would let a failed decoding pass in the row
        // "empty".
        QCOMPARE(Z85::Decode(text).value_or(QByteArray("?")), bytes);
    }

    void Z85Refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // The first character is the padding count, followed by blocks of five; here only four
        // characters follow.
        QTest::newRow("short block") << QStringLiteral("0abcd");
        QTest::newRow("padding count") << QStringLiteral("4abcde");
        QTest::newRow("bar") << QStringLiteral("0abc|e");
        // "#" is the highest Z85 digit, 84, so the block is 85^5 - 1 = 4437053124, above the
        // 32-bit limit of 4294967295.
        QTest::newRow("beyond 32 bits") << QStringLiteral("0#####");
        // Replaces the count of a full block by 1, which declares the last byte padding although
        // it is "d".
        QTest::newRow("padding not zero") << QStringLiteral("1") + Z85::Encode("abcd").mid(1);
        QTest::newRow("umlaut") << QStringLiteral("0abcdä");
    }
    void Z85Refuses()
    {
        QFETCH(QString, text);
        QVERIFY(!Z85::Decode(text));
    }

    // The key is made once, readable by its owner alone, and read back the same; a file that
    // cannot be used is kept aside and replaced, with a word for the user.
    void IdentityFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Identitaet.key"));
        const auto first = LoadOrCreateIdentity(file);
        // The first check must come first: it keeps the others from reading an empty result.
        QVERIFY(first && first->Created && first->Problem.isEmpty());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        // The mask removes the file type bits, and the unsigned constant matches the type of
        // st_mode.
        QCOMPARE(info.st_mode & 0777, 0600u);
        const auto again = LoadOrCreateIdentity(file);
        QVERIFY(again && !again->Created);
        QCOMPARE(again->Keys.PublicKey, first->Keys.PublicKey);
        QCOMPARE(again->Fingerprint, first->Fingerprint);

        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("Quillon-Identitaet 1\nkaputt\n");
        // Closing writes out the buffer, so the next load sees the damaged content.
        broken.close();
        const auto replaced = LoadOrCreateIdentity(file);
        QVERIFY(replaced && replaced->Created);
        // The damaged file yields no old key, so a new pair is expected, and the message has to
        // name the file set aside.
        QVERIFY(replaced->Keys.PublicKey != first->Keys.PublicKey);
        QVERIFY(replaced->Problem.contains(QLatin1String(".defekt")));
        QVERIFY(QFile::exists(file + QStringLiteral(".defekt")));
    }
};

// Registers the class during static initialization, before main() goes through the registry.
QUILLON_TEST(TestSeal)
#include "tst_Seal.moc"
