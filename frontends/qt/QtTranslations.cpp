#include "frontends/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace rw::qt {

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool installQtTranslations(const QString& language) {
    std::unique_ptr<QTranslator>& current = installed();
    if (current != nullptr) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    // "de_DE.UTF-8@euro" names the locale "de_DE".
    QString name = language.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return false;
    // A translation also carries its language's reading direction, which Qt would give every
    // window; each window here takes its direction from its wizard or console module instead.
    QGuiApplication::setLayoutDirection(QGuiApplication::layoutDirection());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return true;
}

} // namespace rw::qt
