#pragma once
// Shared set-up of the widget tests: one QApplication, the generated skin as product data, and a
// clean gVar with the shipped colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "support/TestSupport.h"

// The font library keeps a cache for the life of the process; it is not ours to free.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace uitest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "vorlyn-ui-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs queued (posted) notifications.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class UiFixture : public ::testing::Test {
protected:
    // Before any widget member of a derived fixture is made.
    UiFixture() { App(); }
    void SetUp() override {
        App();
        gVar = GlobalVar{};
        gVar.clrBtnTxtNr = 0xC8C8C8;
        gVar.clrBtnTxtOv = 0xFFFFFF;
        gVar.clrBtnTxtDn = 0xC89C43;
        gVar.clrTxt = 0xC8C8C8;
        gExeDir = test::BinDir() + "/";
    }
    void TearDown() override {
        Settle();
        gVar = GlobalVar{};
    }
};

}  // namespace uitest
