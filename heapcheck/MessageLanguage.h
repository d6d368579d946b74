#pragma once

// The language of the checker's question, messages and report: Japanese under the C or
// POSIX locale and when the user's first language is Japanese, English for every other
// language. It is read from the environment, as the C library reads the messages' locale,
// since the checker knows nothing of the program and speaks before and after it.
namespace DidoVuvider {

// From LC_ALL, LC_MESSAGES and LANG (the first that is set and not empty is the locale) and
// LANGUAGE (the user's languages in order, which count only outside the C locale); nullptr
// for a name that is not set.
bool EnglishWantedFor(const char* lcAll, const char* lcMessages, const char* lang, const char* language);

// The same from this process's environment, read at each call.
bool EnglishWanted();

// japanese or english, as EnglishWanted() says.
const char* InUserLanguage(const char* japanese, const char* english);

} // namespace DidoVuvider
