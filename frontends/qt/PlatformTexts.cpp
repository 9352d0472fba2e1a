/*
 * Picks a fixed set of button labels by the language part of a locale name, and reduces a label to
 * the words to be spoken. Each set is a local static, built on first use and returned by
 * reference, so a reference stays good until the program ends.
 */
#include "frontends/qt/PlatformTexts.h"

#include <cstdlib>

namespace rw::qt {

namespace {

const PlatformTexts& english() {
    static const PlatformTexts texts{QStringLiteral("< &Back"), QStringLiteral("&Next >"),
                                     QStringLiteral("&Finish"), QStringLiteral("Cancel"),
                                     QStringLiteral("OK"),      QStringLiteral("&Yes"),
                                     QStringLiteral("&No")};
    return texts;
}

const PlatformTexts& german() {
    static const PlatformTexts texts{
        QStringLiteral("< &Zurück"), QStringLiteral("&Weiter >"), QStringLiteral("&Fertig stellen"),
        QStringLiteral("Abbrechen"), QStringLiteral("OK"),        QStringLiteral("&Ja"),
        QStringLiteral("&Nein")};
    return texts;
}

const PlatformTexts& hebrew() {
    static const PlatformTexts texts{QStringLiteral("< ה&קודם"), QStringLiteral("ה&בא >"),
                                     QStringLiteral("&סיום"),    QStringLiteral("ביטול"),
                                     QStringLiteral("אישור"),    QStringLiteral("&כן"),
                                     QStringLiteral("&לא")};
    return texts;
}

// A variable that is set but empty counts as unset: with LC_ALL="" and LANG="de_DE.UTF-8" the
// result is "de_DE.UTF-8". The environment is read on every call.
QString userLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return QString::fromUtf8(value);
    }
    return QString();
}

} // namespace

const PlatformTexts& platformTexts(const QString& language) {
    // "he_IL.UTF-8" gives "he"; an empty name gives an empty code and falls through to English.
    // Both "he" and the older code "iw" mean Hebrew.
    const QString code = language.left(2).toLower();
    if (code == QLatin1String("he") || code == QLatin1String("iw"))
        return hebrew();
    if (code == QLatin1String("de"))
        return german();
    return english();
}

const PlatformTexts& platformTexts() {
    return platformTexts(userLanguage());
}

QString userInterfaceLanguage() {
    return userLanguage();
}

QString spokenButtonName(const QString& label) {
    QString name;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // A "&" at the very end has no character to mark and is kept.
        if (label[i] == QLatin1Char('&') && i + 1 < label.size())
            ++i; // "&&" stands for one "&"; "&x" marks x
        name += label[i];
    }
    // Removing the arrows leaves spaces at the ends, which simplified() trims: "&Next >" becomes
    // "Next >", then "Next ", then "Next".
    name.remove(QLatin1Char('<'));
    name.remove(QLatin1Char('>'));
    return name.simplified();
}

} // namespace rw::qt
