#pragma once
// The user's settings of the editor (~/.config/ruzev4/ruzev4.conf): the recent files, whether
// work is kept for recovery.
#include <QSettings>

struct TSettings : QSettings {
    TSettings() : QSettings(QStringLiteral("ruzev4"), QStringLiteral("ruzev4")) { }
};
