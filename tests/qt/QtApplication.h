// The one QApplication of a test program, made before the first test runs (offscreen unless
// QT_QPA_PLATFORM says otherwise) and destroyed after the last.
#pragma once

namespace rw::test::qt {

// Registers the application with GoogleTest; call from a static initialiser.
bool registerQtApplication();

} // namespace rw::test::qt
