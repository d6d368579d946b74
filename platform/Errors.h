#pragma once
// Failures inside the platform layer surface as exceptions carrying the text the user sees;
// one handler at the top of each event shows it in a message box and the program goes on.
#include <QString>
#include <cstdint>
#include <stdexcept>

class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const QString& message, int error = 0)
        : std::runtime_error(message.toStdString()), message_(message), error_(error)
    {
    }
    const QString& Message() const { return message_; }
    // The system's errno behind the failure; 0 when there was none.
    int SystemError() const { return error_; }

private:
    QString message_;
    int error_;
};

// "ファイル %s は開けません"
EPlatformError FileOpenError(const QString& fileName);
// "ファイル %s を作成できません"
EPlatformError FileCreateError(const QString& fileName);
// "ファイル %s を作成できません（reason）", the reason the system gives for the errno.
EPlatformError FileCreateError(const QString& fileName, int error);
// "'%s' is not a valid integer value"
EPlatformError ConvertError(const QString& text);

// Text to a 32-bit integer: optional blanks before, an optional sign, decimal digits or
// hexadecimal after "$" or "0x". Anything else, or a value beyond 32 bits, raises ConvertError.
int32_t StrToInt(const QString& text);
