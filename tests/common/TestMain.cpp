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
    // QUILLON_TEST_CLASS=TestName runs one class only, e.g. while working on it.
    const QByteArray only = qgetenv("QUILLON_TEST_CLASS");
    for (const TTestFactory& factory : TestRegistry()) {
        std::unique_ptr<QObject> test(factory());
        if (!only.isEmpty() && only != test->metaObject()->className())
            continue;
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
