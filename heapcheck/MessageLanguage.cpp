/*
 * Picks Japanese or English texts by the user's locale settings. EnglishWantedFor decides from its
 * arguments alone, EnglishWanted hands it the environment, and InUserLanguage turns the answer
 * into one of two given texts.
 */
#include "heapcheck/MessageLanguage.h"

#include <cstdlib>
#include <string_view>

namespace DidoVuvider {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// "C", "POSIX", "C.UTF-8", ...: the locale of scripts, which keeps the texts as they always were.
bool IsCLocale(std::string_view locale)
{
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("C@");
}

// "ja", "ja_JP.UTF-8", "ja-JP", "ja@...", but not "jam".
bool IsJapanese(std::string_view language)
{
    return language.starts_with("ja") &&
        (language.size() == 2 || std::string_view("_.-@").find(language[2]) != std::string_view::npos);
}

} // namespace

bool EnglishWantedFor(const char* lcAll, const char* lcMessages, const char* lang, const char* language)
{
    const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : IsSet(lang) ? lang : "";
    // Tested before LANGUAGE, which therefore has no say here. With no variable set, locale is ""
    // and the texts are Japanese.
    if (IsCLocale(locale))
        return false;
    // LANG=de_DE.UTF-8 with LANGUAGE=ja:en gives "ja", so Japanese.
    std::string_view first = IsSet(language) ? language : locale;
    first = first.substr(0, first.find(':'));
    // A list that starts with ":" has an empty first entry, and the locale decides.
    return !IsJapanese(first.empty() ? std::string_view(locale) : first);
}

bool EnglishWanted()
{
    return EnglishWantedFor(
        std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"), std::getenv("LANGUAGE"));
}

const char* InUserLanguage(const char* japanese, const char* english) { return EnglishWanted() ? english : japanese; }

} // namespace DidoVuvider
