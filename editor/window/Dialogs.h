#pragma once
// The four file dialogs: a filter written "description|pattern", a default extension given to
// names typed without one, and the folder they open in. Saving never asks before replacing a
// file; opening does not insist that the typed name exists.
#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;
#include <functional>
#include <optional>

// The Qt dialog that every opening of one of ours shows again. Qt's file dialog makes its icons
// anew for each dialog made, and Qt's pixmap cache keeps every new icon's pixmaps until it is full,
// some 23 kB for each opening: a dialog made once costs them once. A copy starts without one.
class TKeptQtDialog {
public:
    TKeptQtDialog() = default;
    TKeptQtDialog(const TKeptQtDialog&) { }
    TKeptQtDialog& operator=(const TKeptQtDialog&) { return *this; }
    ~TKeptQtDialog();

    // The dialog, made on the first call, as a window of the parent.
    QFileDialog& For(QWidget* parent);

private:
    QPointer<QFileDialog> dialog_; // a parent that goes first takes the dialog with it
};

class TFileDialog {
public:
    enum TKind { Open, Save, OpenPicture, SavePicture };
    explicit TFileDialog(TKind kind) : Kind(kind) { }

    TKind Kind;
    QString Filter; // "datファイル(*.dat)|*.dat"; empty for the picture-open dialog
    QString DefaultExt; // "dat"
    QString InitialDir;
    QString FileName; // the chosen file after Execute

    // Runs the dialog modally; false when the user cancels.
    bool Execute();

    // The filter the dialog offers: Filter, or for the picture-open dialog without one, every
    // picture type the platform reads.
    QString ShownFilter() const;
    // Gives a Qt file dialog this dialog's kind, options, filters, default extension and folder.
    void SetUp(QFileDialog& dialog) const;

    // When set, answers every dialog instead of the user (tests): the file name, or nothing for
    // cancel. The default extension is still applied.
    static inline std::function<std::optional<QString>(const TFileDialog&)> ScriptedAnswer;

private:
    QString WithDefaultExt(const QString& name) const;

    TKeptQtDialog shown_;
};
