// The console window's own texts as Qt strings: the shared console texts
// (frontends/session/ConsoleTexts.h) of the console's language module.
#pragma once

#include "frontends/session/ConsoleTexts.h"

#include <QString>

namespace rw::qt {

namespace consoleText = frontend::consoleText;

class ConsoleTexts {
public:
    QString text(int id) const;
    // The module's layout reads right to left (its dialog 102 has WS_EX_LAYOUTRTL).
    bool rightToLeft() const { return texts_.rightToLeft(); }
    // The language code of the module in use ("ENU" when none could be loaded).
    QString languageCode() const { return QString::fromStdString(texts_.languageCode()); }
    const frontend::ConsoleTexts& shared() const { return texts_; }

private:
    frontend::ConsoleTexts texts_;
};

} // namespace rw::qt
