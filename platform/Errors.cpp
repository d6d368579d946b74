/*
 * Builds the platform layer's exceptions with their user-visible texts, and parses integers
 * strictly. The error functions return the exception instead of throwing it, so the throw stands
 * at the caller, as in StrToInt.
 */
#include "platform/Errors.h"

#include <QCoreApplication>

EPlatformError FileOpenError(const QString& fileName)
{
    return EPlatformError(QCoreApplication::translate("Errors", "ファイル %1 は開けません").arg(fileName));
}

EPlatformError FileCreateError(const QString& fileName)
{
    return EPlatformError(QCoreApplication::translate("Errors", "ファイル %1 を作成できません").arg(fileName));
}

EPlatformError FileCreateError(const QString& fileName, int error)
{
    // The errno goes along as a number too, for SystemError().
    return EPlatformError(
        FileCreateError(fileName).Message() + QStringLiteral("（%1）").arg(qt_error_string(error)), error);
}

EPlatformError ConvertError(const QString& text)
{
    return EPlatformError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int32_t StrToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches text without digits, such as "", "-" or "$".
    if (i == text.size())
        throw ConvertError(text);
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        // isDigit also accepts digits of other scripts, for which subtracting u'0' would give a
        // wrong value; the test below 128 keeps them out.
        const int digit = QChar(text[i]).isDigit() && text[i].unicode() < 128 ? text[i].unicode() - u'0'
            : base == 16 && text[i] >= u'a' && text[i] <= u'f'                ? text[i].unicode() - u'a' + 10
            : base == 16 && text[i] >= u'A' && text[i] <= u'F'                ? text[i].unicode() - u'A' + 10
                                                                              : -1;
        if (digit < 0)
            throw ConvertError(text);
        value = value * base + digit;
        // Checked after each digit, so value cannot overflow 64 bits. 2147483648 passes here
        // because "-2147483648" is valid; without the minus the range check after the loop rejects
        // it.
        if (value > int64_t(INT32_MAX) + 1)
            throw ConvertError(text);
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        throw ConvertError(text);
    return int32_t(value);
}
