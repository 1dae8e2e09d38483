#include "LogWriter.h"
#include "TestRegistry.h"

#include <QTest>

#include <future>
#include <mutex>

class TestLogWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Saves wait in their order; a newer save of a file replaces the one that still waits,
    // whose caller learns the outcome of the newer one; a removal keeps its turn. What waits
    // when the writer ends is done before it goes.
    void WaitingSavesMergeAndKeepTheirOrder()
    {
        std::mutex lock;
        QStringList ran;
        QStringList told;
        auto job = [&](const QString& AName, bool AResult) {
            return [&, AName, AResult] {
                const std::lock_guard guard(lock);
                ran.append(AName);
                return AResult;
            };
        };
        auto tell = [&](const QString& AName) {
            return [&, AName](bool ASavedS) {
                const std::lock_guard guard(lock);
                told.append(AName + (ASavedS ? QStringLiteral(":ja") : QStringLiteral(":nein")));
            };
        };
        std::promise<void> open;
        std::shared_future<void> gate = open.get_future().share();
        {
            TLogWriter writer(TLogWriter::TMode::InBackground);
            writer.Save(QStringLiteral("tor"), [&, gate] {
                gate.wait();
                return job(QStringLiteral("tor"), true)();
            });
            QVERIFY(!writer.Save(QStringLiteral("a"), job(QStringLiteral("a1"), true),
                                 tell(QStringLiteral("a1"))));
            writer.Save(QStringLiteral("b"), job(QStringLiteral("b"), false),
                        tell(QStringLiteral("b")));
            writer.Save(QStringLiteral("a"), job(QStringLiteral("a2"), true),
                        tell(QStringLiteral("a2")));
            writer.Run(QStringLiteral("a"), job(QStringLiteral("weg a"), true));
            writer.Save(QStringLiteral("a"), job(QStringLiteral("a3"), false),
                        tell(QStringLiteral("a3")));
            open.set_value();
            writer.Flush();
            QCOMPARE(ran, (QStringList{"tor", "a2", "b", "weg a", "a3"}));
            QCOMPARE(told, (QStringList{"a1:ja", "a2:ja", "b:nein", "a3:nein"}));

            // Asked for and not waited for: done when the writer ends.
            std::promise<void> again;
            std::shared_future<void> second = again.get_future().share();
            writer.Save(QStringLiteral("tor"), [&, second] {
                second.wait();
                return true;
            });
            writer.Save(QStringLiteral("c"), job(QStringLiteral("c"), true));
            again.set_value();
        }
        QCOMPARE(ran.last(), QStringLiteral("c"));

        // At once: done on the caller's thread, with its outcome.
        TLogWriter now(TLogWriter::TMode::AtOnce);
        QCOMPARE(now.Save(QStringLiteral("d"), job(QStringLiteral("d"), false), tell("d")),
                 std::optional<bool>(false));
        QCOMPARE(told.last(), QStringLiteral("d:nein"));
        QCOMPARE(ran.last(), QStringLiteral("d"));
    }
};

QUILLON_TEST(TestLogWriter)
#include "tst_LogWriter.moc"
