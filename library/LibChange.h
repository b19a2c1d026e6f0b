#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// The file steps of one library command. The command first says what the
// library on disk is to become (files written, removed or renamed, folders
// made, renamed or removed); Commit then makes it so, all or nothing, also
// when the program is killed or the disk fails half-way:
//  1. everything new is written and flushed under the program's own
//     temporary names, and every file that will be replaced gets a second
//     name to come back from;
//  2. a journal of the renames to come is written and flushed beside the
//     library;
//  3. the renames run (a file is replaced only by renaming its successor
//     over it), the folders are flushed, the journal goes, and then what
//     was kept aside.
// A rename that fails undoes the ones before it, in reverse; the next start
// does the same for a change that did not finish (RecoverLibrary). The undo
// needs no record of how far the change came: no rename's source is touched
// by an earlier rename, so a source is missing exactly when its rename ran.
class TLibChange {
public:
    // LibDir: the program directory, which holds the library and the journal.
    explicit TLibChange(const QString& LibDir);
    TLibChange(const TLibChange&) = delete;
    TLibChange& operator=(const TLibChange&) = delete;

    // Creates Dir when it is missing.
    void MakeDir(const QString& Dir);
    // Replaces or creates File whole.
    void Write(const QString& File, const QByteArray& Bytes);
    // A missing file is no error.
    void Remove(const QString& File);
    // A file or a folder. A missing source is no error; an existing target is.
    void Rename(const QString& From, const QString& To);
    // The folder and everything in it go.
    void RemoveTree(const QString& Dir);
    // Keeps File under a free name beside it ("k.BMP.ALT", "k.BMP.ALT2", ...):
    // a file the change must not overwrite and must not lose.
    void SetAside(const QString& File);
    // As the change will leave them.
    bool Exists(const QString& Path) const;
    QStringList Entries(const QString& Dir) const;
    // Does it all, or raises EInOutError with a German message that says
    // whether the library is as it was or will be put back at the next start.
    void Commit();

    // The undo of an unfinished change whose journal lies in LibDir; empty
    // when done (or when there was none), else a German message, and the
    // journal stays for another try.
    static QString RollBackPending(const QString& LibDir);
    // Called once the library has been read anew: a journal still there is
    // not this session's to undo.
    static void LibraryReread(const QString& LibDir);

    struct Step {
        QString from, to;
        bool dir = false;
    };
    struct Journal {
        std::vector<Step> renames;
        std::vector<Step> backups; // from: the file, to: its second name
        QStringList cleanup;       // own temporary names, to go at the end
    };

private:
    struct Fate {
        enum Kind { From, Bytes, Gone } kind = Gone;
        QString origin;
        QByteArray bytes;
    };
    struct DirMove {
        QString from, to; // to empty: the tree goes
    };

    Fate current(const QString& Path) const;
    bool dirNow(const QString& Path) const;
    void touch(const QString& Path);
    void requireOutsideMovedDirs(const QString& Path) const;
    [[noreturn]] void refuse(const QString& Error) const;
    void settlePending() const;
    void prepare(Journal& J);
    void run(const Journal& J);

    QString m_dir;
    QString m_journal;
    QMap<QString, Fate> m_files;
    QStringList m_order;
    QStringList m_newDirs;
    std::vector<DirMove> m_dirMoves;
    bool m_done = false;
};
