/*
 * Hands GoogleTest a global environment that builds the QApplication in SetUp() and destroys it in
 * TearDown().
 */
#include "qt/QtApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace rw::test::qt {

namespace {

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps references to argc and argv, so they are members declared before app_ and
    // outlive it.
    int argc_ = 1;
    char name_[16] = "rw_qt_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

} // namespace

bool registerQtApplication() {
    // One application for the whole program, however many test files ask for it.
    static const bool registered = [] {
        ::testing::AddGlobalTestEnvironment(new QtEnvironment);
        // GoogleTest owns the environment and deletes it, so nothing here does.
        return true;
    }();
    return registered;
}

} // namespace rw::test::qt
