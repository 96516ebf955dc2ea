#pragma once
// The main of a test that shows web pages: the engine has to be set up before the application
// exists. Header-only, for the tests that link the kit's web library.
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QTest>

namespace testing {

template <class Test> int runWithWebEngine(int argc, char** argv)
{
    kit::WebEngine::initialize();
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace testing
