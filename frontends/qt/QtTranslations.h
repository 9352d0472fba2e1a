// Qt's own texts (the edit fields' context menu, key names such as "Strg+Q", the standard
// buttons of Qt's dialogs) in the user's interface language, from the translations Qt ships
// (Debian: qt6-translations-l10n). Without them Qt speaks English, as before.
#pragma once

#include <QString>

namespace rw::qt {

// Installs the translation of Qt's texts for `language` (a POSIX locale name such as
// "de_DE.UTF-8"; empty or "C" is English) into the application, replacing one installed
// before. Returns false when there is none for the language. Needs the application object.
bool installQtTranslations(const QString& language);

} // namespace rw::qt
