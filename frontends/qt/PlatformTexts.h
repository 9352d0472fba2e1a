// The window system's own texts: the wizard frame's buttons and the message-box buttons. Like
// a platform's, they follow the user's interface language (LC_ALL, else LC_MESSAGES, else LANG),
// not the resource module of the wizard; languages without a table of their own use English.
#pragma once

#include <QString>

namespace rw::qt {

struct PlatformTexts {
    QString back, next, finish, cancel; // wizard buttons, with their mnemonics
    QString ok, yes, no;                // message-box buttons
};

// The texts for `language`, a POSIX locale name such as "he_IL.UTF-8" (empty: English).
const PlatformTexts& platformTexts(const QString& language);
// The texts for the user's interface language.
const PlatformTexts& platformTexts();

// The user's interface language as a POSIX locale name (LC_ALL, else LC_MESSAGES, else LANG;
// empty when none is set).
QString userInterfaceLanguage();

// What a screen reader says for a button labelled `label`: without its mnemonic mark and the
// arrows that point the way ("< &Back" is "Back").
QString spokenButtonName(const QString& label);

} // namespace rw::qt
