/*
 * Chooses between Japanese and English and installs the matching translators. A stored setting
 * wins; without one, the desktop's locale decides. InstallLanguage can be called again to switch,
 * since the translators in use are kept in one static object that it empties and refills.
 */
#include "editor/session/Language.h"

#include "editor/session/AppFolders.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <memory>

namespace {

const QString SettingKey = QStringLiteral("language");

bool IsCLocale(const QString& name)
{
    return name.isEmpty() || name == u"C" || name == u"POSIX" || name.startsWith(QStringLiteral("C.")) ||
        name.startsWith(QStringLiteral("POSIX."));
}

struct TInstalled {
    TLanguage language = TLanguage::Japanese;
    std::unique_ptr<QTranslator> ours;
    std::unique_ptr<QTranslator> qts;
};

TInstalled& Installed()
{
    static TInstalled installed;
    return installed;
}

std::unique_ptr<QTranslator> LoadFirst(const QString& name, const QStringList& folders)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : folders)
        if (translator->load(name, folder))
            return translator;
    return nullptr;
}

} // namespace

// A C or POSIX locale, or none set, gives Japanese. Otherwise only the first interface language
// counts: with LANG=en_US.UTF-8, the list "en-US", "ja-JP" gives English.
TLanguage DesktopLanguage(const QStringList& uiLanguages, const QString& localeName, const QString& messagesLocale)
{
    if (IsCLocale(messagesLocale) || localeName == u"C")
        return TLanguage::Japanese;
    if (!uiLanguages.isEmpty() && QLocale(uiLanguages.constFirst()).language() == QLocale::Japanese)
        return TLanguage::Japanese;
    return TLanguage::English;
}

TLanguage DesktopLanguage()
{
    QString messages;
    // The order in which POSIX ranks these variables; an empty one counts as unset, so the next is
    // asked.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = qEnvironmentVariable(variable);
        if (!messages.isEmpty())
            break;
    }
    const QLocale system = QLocale::system();
    return DesktopLanguage(system.uiLanguages(), system.name(), messages);
}

std::optional<TLanguage> LanguageSetting(const QSettings& settings)
{
    const QString value = settings.value(SettingKey).toString();
    if (value == u"ja")
        return TLanguage::Japanese;
    if (value == u"en")
        return TLanguage::English;
    // A missing or unknown value counts as no choice, which leaves the decision to the desktop.
    return std::nullopt;
}

void StoreLanguageSetting(QSettings& settings, TLanguage language)
{
    settings.setValue(SettingKey, language == TLanguage::Japanese ? QStringLiteral("ja") : QStringLiteral("en"));
}

TLanguage ChosenLanguage(const QSettings& settings) { return LanguageSetting(settings).value_or(DesktopLanguage()); }

QStringList CatalogueFolders(const QString& exeFolder) { return {exeFolder, DataFolder(exeFolder)}; }

void InstallLanguage(TLanguage language)
{
    TInstalled& installed = Installed();
    for (auto* translator : {&installed.ours, &installed.qts})
        if (*translator) {
            // The application holds plain pointers to its translators, so each is taken out before
            // it is destroyed.
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    installed.language = language;
    // Qt's built-in texts are English, so only Japanese needs a catalogue for them, while the
    // editor's own catalogue serves only English.
    if (language == TLanguage::Japanese)
        installed.qts = LoadFirst(QStringLiteral("qtbase_ja"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    else
        installed.ours =
            LoadFirst(QStringLiteral("ruzev4_en"), CatalogueFolders(QCoreApplication::applicationDirPath()));
    // A catalogue that was not found is a null pointer and is skipped: the texts then appear as
    // written in the source, though InstalledLanguage still gives the language asked for.
    for (auto* translator : {&installed.ours, &installed.qts})
        if (*translator)
            QCoreApplication::installTranslator(translator->get());
}

TLanguage InstalledLanguage() { return Installed().language; }
