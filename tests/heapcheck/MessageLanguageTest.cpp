// The checker's language from the environment, as the C library reads the messages' locale.

#include <gtest/gtest.h>

#include "heapcheck/MessageLanguage.h"

using namespace DidoVuvider;

namespace {

TEST(MessageLanguage, JapaneseUnderTheCLocaleAndForJapaneseElseEnglish)
{
    struct TCase {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        bool english;
    };
    const TCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false}, // nothing set: the C locale
        {nullptr, nullptr, "C", nullptr, false}, {nullptr, nullptr, "C.UTF-8", nullptr, false},
        {nullptr, nullptr, "POSIX", nullptr, false}, {"", "", "", "", false}, // empty is not set
        {nullptr, nullptr, "ja_JP.UTF-8", nullptr, false}, {nullptr, nullptr, "ja", nullptr, false},
        {nullptr, nullptr, "en_US.UTF-8", nullptr, true}, {nullptr, nullptr, "de_DE.UTF-8", nullptr, true},
        {nullptr, nullptr, "jam_JM", nullptr, true}, // Jamaican, not Japanese
        {"C", nullptr, "en_US.UTF-8", nullptr, false}, // LC_ALL before LANG
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", nullptr, false}, // LC_MESSAGES before LANG
        {"", "en_GB.UTF-8", "ja_JP.UTF-8", nullptr, true},
        {nullptr, nullptr, "en_US.UTF-8", "ja:en", false}, // the first of the user's languages
        {nullptr, nullptr, "ja_JP.UTF-8", "fr:ja", true},
        {nullptr, nullptr, "C", "en", false}, // the languages do not count in the C locale
        {nullptr, nullptr, "ja_JP.UTF-8", ":en", false}, // an empty first entry: the locale's
    };
    for (const TCase& c : cases)
        EXPECT_EQ(EnglishWantedFor(c.lcAll, c.lcMessages, c.lang, c.language), c.english)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-")
            << " " << (c.language ? c.language : "-");
}

} // namespace
