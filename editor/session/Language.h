#pragma once
// The language of the editor's texts. The texts are written in Japanese in the code and
// translated through Qt's translators; Japanese needs none of ours but Qt's own catalogue, so
// that its buttons and dialogs speak Japanese too, and English needs ours but none of Qt's.
#include <QString>
#include <QStringList>
#include <optional>

class QSettings;

enum class TLanguage { Japanese, English };

// The language the desktop asks for: Japanese when the first of the user's interface languages
// is Japanese, and under the C or POSIX locale (scripts, and the texts as they always were);
// English for every other language. uiLanguages and localeName are the system locale's;
// messagesLocale is what the environment names for messages (LC_ALL, else LC_MESSAGES, else LANG).
TLanguage DesktopLanguage(const QStringList& uiLanguages, const QString& localeName, const QString& messagesLocale);
// The same for this process's locale and environment.
TLanguage DesktopLanguage();

// The setting "language" ("ja" or "en"); nothing when it is absent or unknown (follow the desktop).
std::optional<TLanguage> LanguageSetting(const QSettings& settings);
void StoreLanguageSetting(QSettings& settings, TLanguage language);
// The language of the setting, else the desktop's.
TLanguage ChosenLanguage(const QSettings& settings);

// The editor's catalogue for a language, "ruzev4_en.qm": beside the executable (the build and
// portable folders), else in the installed data folder.
QStringList CatalogueFolders(const QString& exeFolder);

// Puts the translators of the language into the application, after removing those of the
// language before: Qt sends every widget a LanguageChange. A catalogue that is missing leaves
// its texts as written (our Japanese, Qt's English).
void InstallLanguage(TLanguage language);
// The language installed last (Japanese before any).
TLanguage InstalledLanguage();
