/*
 * Drives the list of present users with hand-made presence datagrams and a clock that moves only
 * when a test advances it, so ages are exact to the millisecond. Add merges one announcement or
 * sign-off and in the same pass drops whoever was last heard more than 30000 ms ago; Sweep does
 * the dropping without a datagram. ChangeS and SoundFlag stay set until somebody clears them, so
 * tests reset both before the step they measure, while Status() speaks of the latest merge alone.
 * The long random test at the end holds the indexed merge against a plain scan of the slots.
 */
#include "FakeClock.h"
#include "TestRegistry.h"
#include "UserListe.h"

#include <QTest>

namespace {
// Builds a datagram in the field order the parser expects. Presence("anna", "Anna", "PC1") gives
// "QL1|anna|Anna|PC1|0|1|08:00:00|1|1": status 0, online, and a user count of 1 at the end.
QString Presence(const QString& AUser, const QString& AName, const QString& APC, int AStatus = 0,
                 bool AOnline = true, const QString& AZeit = QStringLiteral("08:00:00"),
                 int AUsers = 1)
{
    // The numbers are turned into strings first so that one arg() call fills all places in a
    // single pass; a "%3" inside a name would then stay text and not be filled by a later
    // argument.
    return QStringLiteral("QL1|%1|%2|%3|%4|%5|%6|1|%7")
        .arg(AUser, AName, APC, QString::number(AStatus),
             AOnline ? QStringLiteral("1") : QStringLiteral("0"), AZeit, QString::number(AUsers));
}

// Without a name the login stands in for it, so a record that is really nameless has to have its
// Name cleared afterwards, as StatusTextOrder does.
TUserListeRec User(const QString& APC, const QString& AUser, const QString& AName = QString(),
                   int AStatus = 0)
{
    TUserListeRec rec;
    rec.PC = APC;
    rec.UserName = AUser;
    rec.Name = AName.isEmpty() ? AUser : AName;
    rec.StatusNr = AStatus;
    return rec;
}

// Goes by slot, so a freed slot shows up as an empty string. GetListe leaves such slots out and
// could not show where a newcomer was placed.
QStringList Pcs(const TUserListe& AListe)
{
    QStringList pcs;
    for (int i = 0; i < AListe.Count(); ++i)
        pcs << AListe.Get(i).PC;
    return pcs;
}
} // namespace

class TestUserListe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last row traced: with the empty name dropped, "PC1" is read as the name, "0" as the PC,
    // "1" as the status and "08:00:00" as the online flag, which is not "1" and so means offline.
    // The time is then "1", which is no time and gives the clock's 10:00:00, and no field is left
    // for the count, which becomes 0.
    void ParsesPresenceFields_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("pc");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("zeit");
        QTest::addColumn<int>("users");
        QTest::addColumn<bool>("online");
        QTest::newRow("regular") << "QL1|anna|Anna|PC1|1|1|08:12:45|1|7"
                                 << "PC1" << 1 << "08:12:45" << 7 << true;
        // The status is read from its leading digits: "2x" is 2, while "x2" has none and gives 0.
        QTest::newRow("digit then letter") << "QL1|anna|Anna|PC1|2x|1|08:12:45|1|7"
                                           << "PC1" << 2 << "08:12:45" << 7 << true;
        QTest::newRow("letter first") << "QL1|anna|Anna|PC1|x2|1|08:12:45|1|7"
                                      << "PC1" << 0 << "08:12:45" << 7 << true;
        QTest::newRow("hour 25 gives now") << "QL1|anna|Anna|PC1|0|1|25:00:00|1|7"
                                           << "PC1" << 0 << "10:00:00" << 7 << true;
        QTest::newRow("count not a number") << "QL1|anna|Anna|PC1|0|1|08:00:00|1|many"
                                            << "PC1" << 0 << "08:00:00" << 0 << true;
        QTest::newRow("sign-off") << "QL1|anna|Anna|PC1|0|0|08:00:00|1|1"
                                  << "PC1" << 0 << "08:00:00" << 1 << false;
        QTest::newRow("online flag other than 1") << "QL1|anna|Anna|PC1|0|yes|08:00:00|1|1"
                                                  << "PC1" << 0 << "08:00:00" << 1 << false;
        // An empty display name shifts every later field one place forward.
        QTest::newRow("empty name shifts") << "QL1|anna||PC1|0|1|08:00:00|1|4"
                                           << "0" << 1 << "10:00:00" << 0 << false;
    }
    void ParsesPresenceFields()
    {
        QFETCH(QString, data);
        QFETCH(QString, pc);
        QFETCH(int, status);
        QFETCH(QString, zeit);
        QFETCH(int, users);
        QFETCH(bool, online);
        TFakeClock clock;
        // Starts as the opposite of what is expected, so the comparison fails if ParsePresence
        // does not write to it.
        bool parsedOnline = !online;
        const TUserListeRec rec =
            TUserListe::ParsePresence(data, TimeOfDay(clock.Now()), parsedOnline);
        QCOMPARE(rec.PC, pc);
        QCOMPARE(rec.StatusNr, status);
        QCOMPARE(FormatTime(rec.Onlinezeit), zeit);
        QCOMPARE(rec.UsersOnline, users);
        QCOMPARE(parsedOnline, online);
        QCOMPARE(rec.Text, QString());
        QCOMPARE(rec.Millisek, 0u);
    }

    void StalenessAtThirtySecondsAcrossTheWrap()
    {
        TFakeClock clock;
        // The first advance brings the tick to exactly 0xFFFFFFFF, the next 20000 take it round to
        // 19999. Anna's age is still 30000, because the unsigned difference is taken modulo 2^32;
        // comparing the ticks themselves would go wrong here.
        clock.TickValue = 0xFFFFFFFFu - 10000; // the counter wraps during the test
        TUserListe liste(clock);
        liste.Add(Presence("anna", "Anna", "PC1"));
        liste.Add(Presence("bert", "Bert", "PC2"));
        liste.SoundFlag = 0;
        liste.ChangeS = false;

        clock.Advance(10000);
        liste.Add(Presence("bert", "Bert", "PC2")); // Bert stays fresh
        clock.Advance(20000);                       // Anna: exactly 30000 ms
        liste.Add(Presence("bert", "Bert", "PC2"));
        QCOMPARE(liste.GetListe().size(), 2);
        QVERIFY(!liste.ChangeS);
        QCOMPARE(liste.SoundFlag, 0);

        // The limit itself still counts as present: 30000 ms stays, 30001 goes.
        clock.Advance(1); // 30001 ms
        liste.Add(Presence("bert", "Bert", "PC2"));
        // GetListe returns the people, Count the slots. Anna's slot is emptied but not taken out,
        // so the slot numbers of the others stay valid.
        QCOMPARE(liste.GetListe().size(), 1);
        QCOMPARE(liste.Count(), 2);
        QCOMPARE(liste.Get(0).PC, QString());
        QCOMPARE(liste.Get(0).Name, QStringLiteral("Anna")); // a free slot keeps its other fields
        QVERIFY(liste.ChangeS);
        QCOMPARE(liste.SoundFlag, TUserListe::SoundOffline);
        QCOMPARE(liste.Status().Count(TStatusMode::smOffline), 1);
        QCOMPARE(liste.Status().Text(), QStringLiteral("Anna Offline"));
    }

    // A user leaves the list 30 s after the last announcement arrived, whether the program read
    // it at once or only later (a busy machine reads a flood late), and whether or not anything
    // else is heard meanwhile.
    void LeavesThirtySecondsAfterArrival_data()
    {
        QTest::addColumn<quint32>("readLate"); // how long the announcement waited unread
        QTest::addColumn<bool>("heardMeanwhile");
        QTest::addColumn<bool>("listed"); // listed at all
        QTest::newRow("read at once, others heard") << 0u << true << true;
        QTest::newRow("read 25 s late, others heard") << 25000u << true << true;
        QTest::newRow("read 25 s late, nothing heard") << 25000u << false << true;
        QTest::newRow("read at once, nothing heard") << 0u << false << true;
        // Older than the limit when it is read, so it must not put Anna on the list even for a
        // moment.
        QTest::newRow("read 31 s late") << 31000u << true << false;
    }

    void LeavesThirtySecondsAfterArrival()
    {
        QFETCH(quint32, readLate);
        QFETCH(bool, heardMeanwhile);
        QFETCH(bool, listed);
        TFakeClock clock;
        clock.TickValue = 0xFFFFFFFFu - 5000; // across the wrap
        TUserListe liste(clock);
        const quint32 arrived = clock.TickValue;
        clock.Advance(readLate);
        // The age runs from the arrival tick handed in, not from this call: read 25000 ms late,
        // Anna has 5000 ms left. The calls without a second argument count from the clock's
        // present tick.
        liste.Add(Presence("anna", "Anna", "PC1"), arrived);
        QCOMPARE(liste.FindIndex(QStringLiteral("PC1")) >= 0, listed);
        // OWN signs on here, before the flags are cleared, so that its later announcements are
        // mere refreshes and "Own Online" cannot get into the status text checked at the end.
        if (heardMeanwhile)
            liste.Add(Presence("own", "Own", "OWN"));
        // Until 30 s after its arrival Anna stays; one millisecond later she is gone.
        while (TickDiff(clock.TickValue, arrived) < 30000) {
            if (heardMeanwhile)
                liste.Add(Presence("own", "Own", "OWN"));
            QVERIFY(!liste.Sweep());
            QCOMPARE(liste.FindIndex(QStringLiteral("PC1")) >= 0, listed);
            // The last step is cut short so that the loop ends at exactly 30000 ms: from 25000 it
            // goes to 28000, then by 2000. A datagram read after 31000 ms skips the loop
            // altogether.
            clock.Advance(qMin<quint32>(3000, 30000 - TickDiff(clock.TickValue, arrived)));
        }
        liste.ChangeS = false;
        liste.SoundFlag = 0;
        clock.Advance(1);
        // With traffic the merge of a stranger's datagram has to drop Anna; in silence Sweep has
        // to, and its result tells whether it dropped somebody.
        if (heardMeanwhile)
            liste.Add(Presence("own", "Own", "OWN"));
        else
            QCOMPARE(liste.Sweep(), listed);
        QCOMPARE(liste.FindIndex(QStringLiteral("PC1")), -1);
        QCOMPARE(liste.ChangeS, listed);
        QCOMPARE(liste.SoundFlag, listed ? TUserListe::SoundOffline : 0);
        QCOMPARE(liste.Status().Text(), listed ? QStringLiteral("Anna Offline") : QString());
        if (heardMeanwhile)
            QVERIFY(liste.FindIndex(QStringLiteral("OWN")) >= 0);
    }

    void ResetMillisekKeepsEveryoneAfterResume()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        liste.Add(Presence("anna", "Anna", "PC1"));
        clock.Advance(600000); // asleep for ten minutes
        // Restarts everyone's age at the present tick. It has to come before the first merge or
        // sweep after the pause, which would otherwise find Anna 600000 ms old and drop her.
        liste.ResetMillisek();
        clock.Advance(29000);
        liste.Add(Presence("bert", "Bert", "PC2"));
        QCOMPARE(liste.GetListe().size(), 2);
    }

    void FreeSlotReuse()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        for (const char* pc : {"A", "X", "B", "Y"})
            liste.Add(User(QString::fromLatin1(pc), QStringLiteral("u")), true);
        // A sign-off empties the slot where it is; nothing moves up, so B stays at index 2.
        liste.Add(User(QStringLiteral("X"), QStringLiteral("u")), false);
        liste.Add(User(QStringLiteral("Y"), QStringLiteral("u")), false);
        QCOMPARE(Pcs(liste), (QStringList{"A", "", "B", ""}));
        // The new user takes the free slot with the highest index.
        liste.Add(User(QStringLiteral("C"), QStringLiteral("u")), true);
        QCOMPARE(Pcs(liste), (QStringList{"A", "", "B", "C"}));
        // FindItem counts occupied slots only: A is 0, B is 1 and C is 2, although C sits in slot
        // 3. FindIndex below returns the slot number instead.
        QCOMPARE(liste.FindItem(2).PC, QStringLiteral("C"));
        QCOMPARE(liste.FindItem(3), TUserListeRec{});
        QCOMPARE(liste.FindIndex(QStringLiteral("B")), 2);
        // Slot 1 is free and its PC is empty, yet looking for an empty PC finds nothing, so a free
        // slot is not taken for a user.
        QCOMPARE(liste.FindIndex(QString()), -1);
        QCOMPARE(liste.FindUser(QStringLiteral("b")), TUserListeRec{});

        // A slot freed by staleness in the same pass is taken by the newcomer.
        clock.Advance(30001);
        // The stale entries go before a slot is chosen. Beforehand only slot 1 is free; once A, B
        // and C are dropped all four are, and D takes slot 3. Choosing first would have put D in
        // slot 1.
        liste.Add(User(QStringLiteral("D"), QStringLiteral("u")), true);
        QCOMPARE(Pcs(liste), (QStringList{"", "", "", "D"}));
    }

    void SignOffOfUnknownUserOnlySweeps()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        liste.Add(Presence("anna", "Anna", "PC1"));
        liste.ChangeS = false;
        liste.SoundFlag = 0;
        // Zoe was never listed, so her sign-off must neither open a slot for her nor announce "Zoe
        // Offline".
        liste.Add(Presence("zoe", "Zoe", "PC9", 0, false));
        QCOMPARE(liste.Count(), 1);
        QVERIFY(!liste.ChangeS);
        QCOMPARE(liste.SoundFlag, 0);
        QVERIFY(!liste.Status().ChangeS());
    }

    void TwoLoginsOnOnePC()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        liste.Add(Presence("anna", "Anna", "PC1"));
        // An entry is known by PC and login together. With the PC alone as key, Bert would replace
        // Anna here, and her sign-off would remove him.
        liste.Add(Presence("bert", "Bert", "PC1"));
        QCOMPARE(liste.GetListe().size(), 2);
        // The sign-off of one leaves the other.
        liste.Add(Presence("anna", "Anna", "PC1", 0, false));
        QCOMPARE(liste.GetListe().size(), 1);
        QCOMPARE(liste.GetListe().at(0).UserName, QStringLiteral("bert"));
        QCOMPARE(liste.Status().Text(), QStringLiteral("Anna Offline"));
    }

    void SoundBitsAndAnnouncements()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        liste.Add(Presence("anna", "Anna", "PC1", 0));
        QCOMPARE(liste.SoundFlag, TUserListe::SoundOnline);
        QCOMPARE(liste.Status().Text(), QStringLiteral("Anna Online"));
        liste.SoundFlag = 0;
        liste.ChangeS = false;

        // A refresh that changes nothing sets nothing.
        liste.Add(Presence("anna", "Anna", "PC1", 0));
        QVERIFY(!liste.ChangeS);
        QVERIFY(!liste.Status().ChangeS());

        liste.Add(Presence("anna", "Anna", "PC1", 1));
        QCOMPARE(liste.SoundFlag, TUserListe::SoundAway);
        QCOMPARE(liste.Status().Text(), QStringLiteral("Anna Abwesend"));
        liste.Add(Presence("anna", "Anna", "PC1", 2));
        // Bits accumulate until the consumer clears them; the announcement is of this merge only.
        QCOMPARE(liste.SoundFlag, TUserListe::SoundAway | TUserListe::SoundBusy);
        QCOMPARE(liste.Status().Text(), QStringLiteral("Anna Beschäftigt"));
        // 7 is none of the known states and is treated as online, in the text as well as in the
        // sound.
        liste.Add(Presence("anna", "Anna", "PC1", 7));
        QCOMPARE(liste.Status().Text(), QStringLiteral("Anna Online"));
        QCOMPARE(liste.SoundFlag,
                 TUserListe::SoundAway | TUserListe::SoundBusy | TUserListe::SoundOnline);

        // Name, time and count changes mark the list changed without a sound.
        liste.SoundFlag = 0;
        liste.ChangeS = false;
        // PC and login are the same, so the entry is updated in place and a new display name does
        // not make a second person.
        liste.Add(Presence("anna", "Anna M", "PC1", 7, true, "09:00:00", 5));
        QVERIFY(liste.ChangeS);
        QCOMPARE(liste.SoundFlag, 0);
        const TUserListeRec anna = liste.FindUser(QStringLiteral("PC1"));
        QCOMPARE(anna.Name, QStringLiteral("Anna M"));
        QCOMPARE(anna.UsersOnline, 5);
        QCOMPARE(FormatTime(anna.Onlinezeit), QStringLiteral("09:00:00"));
    }

    void StatusTextOrder()
    {
        TStatus status;
        QCOMPARE(status.Text(), QString());
        // Added in mixed order on purpose: the text groups by state, online, offline, away, busy,
        // whatever the order of the calls. Max is named twice because equal names are not merged.
        status.Add(TStatusMode::smAway, User("P1", "a", "Max"));
        status.Add(TStatusMode::smOnline, User("P2", "b", "Eva"));
        status.Add(TStatusMode::smOffline, User("P3", "c", "Udo"));
        status.Add(TStatusMode::smBusy, User("P4", "d", "Max"));
        QCOMPARE(status.Text(),
                 QStringLiteral("Eva Online; Udo Offline; Max Abwesend; Max Beschäftigt"));
        TUserListeRec nameless = User("P5", "e");
        nameless.Name.clear();
        status.Clear();
        QVERIFY(!status.ChangeS());
        status.Add(TStatusMode::smOffline, nameless);
        QCOMPARE(status.Text(), QStringLiteral(" Offline"));
    }

    void SortFoldsOnlyAsciiLetters()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        for (const QString& name :
             {QStringLiteral("Ärzte"), QStringLiteral("Bert"), QStringLiteral("anna"),
              QStringLiteral("bert"), QStringLiteral("Ann")}) {
            // The name also serves as the PC, which keeps the five entries apart although they
            // share the login "u".
            liste.Add(User(name, QStringLiteral("u"), name), true);
        }
        liste.Sort();
        QStringList names;
        for (int i = 0; i < liste.Count(); ++i)
            names << liste.Get(i).Name;
        // Prefixes first; a-z and A-Z alike; "Bert" and "bert" keep their order; Ä after ASCII.
        QCOMPARE(names, (QStringList{"Ann", "anna", "Bert", "bert", "Ärzte"}));
        // Letters fold to upper case, so "_" (above "Z") sorts after every letter.
        QVERIFY(TUserListe::CompareNames(QStringLiteral("_x"), QStringLiteral("ax")) > 0);
        // "[" is 91 and "Z" is 90, so the bracket comes later. Folded to lower case the letter
        // would be 122 and the order would turn round.
        QVERIFY(TUserListe::CompareNames(QStringLiteral("[x"), QStringLiteral("Zx")) > 0);
    }

    // The indexed merge against the plain one that looks at every slot, over a long random run:
    // arrivals, sign-offs, status and name changes, silences past the stale limit (also across
    // the tick's wrap), a datagram without a PC, datagrams read late, sweeps, sorts and slots
    // put in from outside.
    void IndexedMergeMatchesTheScan()
    {
        TFakeClock clockA;
        TFakeClock clockB;
        // Both clocks start at the same tick and are advanced alike, 200000 ms before the wrap, so
        // the run crosses it early and most steps lie beyond it.
        clockA.TickValue = clockB.TickValue = 0xFFFFFFFFu - 200000u;
        TUserListe indexed(clockA);
        TUserListe scanning(clockB);
        scanning.ScanEveryMerge(true);
        // A fixed seed, so that a failing step comes back on the next run.
        quint32 seed = 12345;
        auto next = [&seed](quint32 AMax) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after very few steps, the lowest one simply
            // alternates; they are shifted out before the remainder is taken.
            return (seed >> 8) % AMax;
        };
        for (int step = 0; step < 20000; ++step) {
            // About one pause in a hundred is longer than the stale limit and empties the list of
            // everybody heard before it.
            const quint32 pause = next(100) == 0 ? 31000 + next(5000) : next(400);
            clockA.Advance(pause);
            clockB.Advance(pause);
            // 40 people on 25 PCs: 3 is u0 at PC3 and 28 is u1 at PC3, so PC0 to PC14 have two
            // logins each.
            const int who = static_cast<int>(next(40));
            const QString pc = next(500) == 0 ? QString() : QStringLiteral("PC%1").arg(who % 25);
            // Built once and given to both lists, because each call of next() moves the sequence
            // on and a second build would differ.
            const QString datagram = Presence(
                QStringLiteral("u%1").arg(who / 25), QStringLiteral("Name%1").arg(next(3)), pc,
                static_cast<int>(next(3)), next(8) != 0, QStringLiteral("08:0%1:00").arg(next(2)));
            // Now and then a datagram that waited unread, and a sweep without any.
            const quint32 waited = next(10) == 0 ? next(35000) : 0;
            indexed.Add(datagram, clockA.TickValue - waited);
            scanning.Add(datagram, clockB.TickValue - waited);
            if (next(50) == 0)
                QCOMPARE(indexed.Sweep(), scanning.Sweep());
            if (next(20) == 0) {
                indexed.Sort();
                scanning.Sort();
            }
            if (next(1000) == 0 && indexed.Count() > 0) {
                const int slot = static_cast<int>(next(static_cast<quint32>(indexed.Count())));
                // Half the time the record comes from slot 0, which can put the same PC and login
                // into two slots. The index then has to settle on the same one as the scan.
                const TUserListeRec rec = indexed.Get(static_cast<int>(next(2)) == 0 ? 0 : slot);
                indexed.Put(slot, rec);
                scanning.Put(slot, rec);
            }
            // Compared after each step, so a difference shows at the step that caused it and not
            // thousands later.
            QCOMPARE(indexed.Count(), scanning.Count());
            for (int i = 0; i < indexed.Count(); ++i)
                QCOMPARE(indexed.Get(i), scanning.Get(i));
            QCOMPARE(indexed.ChangeS, scanning.ChangeS);
            QCOMPARE(indexed.SoundFlag, scanning.SoundFlag);
            QCOMPARE(indexed.Status().Text(), scanning.Status().Text());
            // Left standing, the bits would soon all be set in both lists and hide a later
            // difference.
            indexed.ChangeS = scanning.ChangeS = false;
            indexed.SoundFlag = scanning.SoundFlag = 0;
        }
    }

    void IndexBoundsAndClear()
    {
        TFakeClock clock;
        TUserListe liste(clock);
        liste.Add(User("P1", "a"), true);
        QCOMPARE(liste.Get(-1), TUserListeRec{});
        QCOMPARE(liste.Get(1), TUserListeRec{});
        // Writing outside the list is ignored and does not make it longer, just as reading outside
        // gives an empty record.
        liste.Put(5, User("P9", "z"));
        QCOMPARE(liste.Count(), 1);
        liste.Put(0, User("P2", "b"));
        QCOMPARE(liste.Get(0).PC, QStringLiteral("P2"));
        // Clear takes back the flags too, which the sign-on at the start had set.
        liste.Clear();
        QCOMPARE(liste.Count(), 0);
        QCOMPARE(liste.SoundFlag, 0);
        QVERIFY(!liste.ChangeS);
    }
};

QUILLON_TEST(TestUserListe)
#include "tst_UserListe.moc"
