#pragma once
// The stage files last loaded or saved, newest first, kept in the user's settings (QSettings of
// the organisation and application "ruzev4") so that they outlive the program.
#include <QString>
#include <QStringList>

class TRecentFiles {
public:
    static constexpr int MaxFiles = 10;

    QStringList Files() const;
    // Puts the file first (by its absolute path), dropping an older entry of it and the
    // eleventh.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void Clear();

private:
    void Store(const QStringList& files);
};
