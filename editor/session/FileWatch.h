#pragma once
// Notices when another program changes, replaces or removes the file being edited: rewritten in
// place, a new file renamed over it (as many editors and `git checkout` save), or deleted. A
// change is a difference from the file's identity when the editor last read or wrote it, taken
// from the descriptor that did (TFileIdentity): the editor's own saves never count, however late
// the system reports them, and a file replaced while the editor was reading it always does,
// however soon after.
#include "platform/FileIdentity.h"

#include <QFileSystemWatcher>
#include <QString>
#include <functional>
#include <optional>

class TFileWatch {
public:
    TFileWatch();

    // Runs on the window's thread when the file no longer is what the last look saw (the first
    // look being Watch's own), so that one change is reported once.
    std::function<void()> OnChange;

    // Watches the file, which was `ours` when the editor read or wrote it; an empty name stops.
    // A file that differs already is reported at once.
    void Watch(const QString& fileName, const TFileIdentity& ours);
    // The file is there (not removed, as far as the last look saw).
    bool Exists() const { return seen_.exists; }
    // The file as the last look saw it: the change a question about it answers for.
    const TFileIdentity& Seen() const { return seen_; }

    // The file as it is now, when another program changed it since the editor last read or
    // wrote it and the user has not answered for that change. A file removed is no such change:
    // writing it again loses nothing.
    std::optional<TFileIdentity> UnansweredChange() const;
    // The user was asked about the file being `change` and answered.
    void Answered(const TFileIdentity& change) { answered_ = change; }

private:
    // Both the file and its folder are watched: a file replaced or removed loses its own watch,
    // and the folder then says when a file of that name comes back.
    void Rewatch();
    void Look();

    QFileSystemWatcher watcher_;
    QString fileName_;
    TFileIdentity ours_, seen_, answered_;
};
