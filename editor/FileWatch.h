#pragma once
// Notices when another program changes, replaces or removes the file being edited: rewritten in
// place, a new file renamed over it (as many editors and `git checkout` save), or deleted. The
// file's identity (device, inode, size, modification time) is taken when the editor loads or
// saves it; a change is a difference from that identity, so the editor's own saves, taken again
// as soon as they are written, never count, however late the system reports them.
#include <QFileSystemWatcher>
#include <QString>
#include <cstdint>
#include <functional>

class TFileWatch {
public:
    TFileWatch();

    // Runs on the window's thread when the file no longer has the identity last taken (and then
    // takes the new one, so that one change is reported once).
    std::function<void()> OnChange;

    // Watches the file, whose identity as it is now is the editor's own; an empty name stops.
    void Watch(const QString& fileName);
    // The editor has just written the file: its identity now is the editor's own.
    void TakeAsOurs();
    // The file is there (not removed, as far as the last look saw).
    bool Exists() const { return stamp_.exists; }

private:
    struct TStamp {
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        friend bool operator==(const TStamp&, const TStamp&) = default;
    };
    static TStamp StampOf(const QString& fileName);
    // Both the file and its folder are watched: a file replaced or removed loses its own watch,
    // and the folder then says when a file of that name comes back.
    void Rewatch();
    void Look();

    QFileSystemWatcher watcher_;
    QString fileName_;
    TStamp stamp_;
};
