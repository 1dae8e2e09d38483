#include "TestRegistry.h"

#include <QTest>
#include <memory>

#ifdef QUILLON_TEST_GUI
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#endif

std::vector<TTestFactory>& TestRegistry()
{
    static std::vector<TTestFactory> registry;
    return registry;
}

int main(int argc, char* argv[])
{
    TTestApplication app(argc, argv);
    int failed = 0;
    int ran = 0;
    // QUILLON_TEST_CLASS=TestName runs one class only: ctest runs each class as a test of its
    // own, and a developer one class while working on it.
    const QByteArray only = qgetenv("QUILLON_TEST_CLASS");
    for (const TTestFactory& factory : TestRegistry()) {
        std::unique_ptr<QObject> test(factory());
        if (!only.isEmpty() && only != test->metaObject()->className())
            continue;
        ++ran;
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    if (ran == 0) {
        // A class renamed without its test entry would otherwise pass by running nothing.
        qCritical("no test class named %s", only.constData());
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
