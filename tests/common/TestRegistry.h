#pragma once

#include <QObject>
#include <functional>
#include <vector>

// Every test class of a module registers itself here; the module's test executable runs them all.
using TTestFactory = std::function<QObject*()>;
std::vector<TTestFactory>& TestRegistry();

#define QUILLON_TEST(Class)                                                                        \
    namespace {                                                                                    \
    const bool Class##Registered = (TestRegistry().push_back([] { return new Class; }), true);     \
    }
