#pragma once
// One offscreen application for the visualiser's window tests.

#include <QApplication>

namespace stagora::test {

inline QApplication& VisualiserApp()
{
    static int argc = 1;
    static char name[] = "visualiser_ui_test";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process: Qt's own statics go before ours would.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace stagora::test
