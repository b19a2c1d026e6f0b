#include "library/LibChange.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <list>
#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

namespace {

const QString kUnchanged = QStringLiteral("\n\nDie Bauteilbibliothek wurde nicht verändert.");
const QByteArray kJournalHead = "DRUMO30 Bibliotheksjournal 1";

QString clean(const QString& path)
{
    return QDir::cleanPath(path);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString journalFile(const QString& libDir)
{
    return libDir + QStringLiteral("/.drumo-journal");
}

// Journals left by a failed undo of this session: the library in memory is
// the one from before that change, so undoing it later is safe.
QSet<QString>& ownPending()
{
    static QSet<QString> set;
    return set;
}

bool isRealDir(const QString& path)
{
    return DirExists(path) && !QFileInfo(path).isSymLink();
}

QString what(bool dir)
{
    return dir ? QStringLiteral("Das Verzeichnis") : QStringLiteral("Die Datei");
}

// The user's name of a step's file: the side that is no temporary name.
QString shownName(const TLibChange::Step& s)
{
    return IsOwnTempName(s.to) ? s.from : s.to;
}

QString renameFailure(const TLibChange::Step& s, int err)
{
    QString head;
    if (IsOwnTempName(s.to) && !s.dir)
        head = QStringLiteral("Die Datei %1 konnte nicht gelöscht werden.").arg(s.from);
    else if (IsOwnTempName(s.to))
        head = QStringLiteral("Das Verzeichnis %1 konnte nicht entfernt werden.").arg(s.from);
    else if (IsOwnTempName(s.from) && s.dir)
        head = QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(s.to);
    else if (IsOwnTempName(s.from))
        head = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(s.to);
    else
        head = QStringLiteral("%1 %2 konnte nicht in %3 umbenannt werden.").arg(what(s.dir), s.from, s.to);
    return head + '\n' + FileErrorReason(err);
}

QString undoFailure(const TLibChange::Step& s, int err)
{
    return QStringLiteral("%1 %2 konnte nicht zurückgesetzt werden.\n%3").arg(what(s.dir), shownName(s), FileErrorReason(err));
}

// The name an own temporary file or folder stands for.
QString standsFor(const QString& path)
{
    const QString name = nameOf(path);
    if (!IsOwnTempName(name))
        return path;
    // OwnTempPrefix(name) + six characters.
    const qsizetype head = OwnTempPrefix(QString()).size() - 1, tail = 1 + 6;
    return folderOf(path) + '/' + name.mid(head, name.size() - head - tail);
}

QString syncFailure(const QString& dir, int err)
{
    return QStringLiteral("Die Änderungen im Verzeichnis %1 konnten nicht auf den Datenträger geschrieben werden.\n%2")
        .arg(standsFor(dir), FileErrorReason(err));
}

// --- the journal's text: one step a line, paths below the library relative --

QByteArray encodePath(const QString& libDir, const QString& path)
{
    const QString rel = path.startsWith(libDir + '/') ? path.mid(libDir.size() + 1) : path;
    return QUrl::toPercentEncoding(rel);
}

bool decodePath(const QString& libDir, const QByteArray& field, QString* path)
{
    const QString p = QString::fromUtf8(QByteArray::fromPercentEncoding(field));
    if (p.isEmpty())
        return false;
    if (QDir::isAbsolutePath(p)) {
        *path = clean(p);
        return true;
    }
    // Nothing written here climbs out of the library.
    for (const QString& part : p.split('/'))
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    *path = libDir + '/' + p;
    return true;
}

QByteArray encodeJournal(const QString& libDir, const TLibChange::Journal& J)
{
    QByteArray out = kJournalHead + '\n';
    for (const TLibChange::Step& s : J.renames)
        out += QByteArray(s.dir ? "D " : "F ") + encodePath(libDir, s.from) + ' ' + encodePath(libDir, s.to) + '\n';
    for (const TLibChange::Step& s : J.backups)
        out += "B " + encodePath(libDir, s.from) + ' ' + encodePath(libDir, s.to) + '\n';
    for (const QString& c : J.cleanup)
        out += "C " + encodePath(libDir, c) + '\n';
    return out + "END\n";
}

bool decodeJournal(const QString& libDir, const QByteArray& bytes, TLibChange::Journal* J)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3 || lines.front() != kJournalHead || !lines.back().isEmpty() || lines[lines.size() - 2] != "END")
        return false;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        TLibChange::Step s;
        if ((f[0] == "F" || f[0] == "D" || f[0] == "B") && f.size() == 3) {
            if (!decodePath(libDir, f[1], &s.from) || !decodePath(libDir, f[2], &s.to))
                return false;
            s.dir = f[0] == "D";
            (f[0] == "B" ? J->backups : J->renames).push_back(s);
        } else if (f[0] == "C" && f.size() == 2) {
            QString c;
            // Only what the program named itself is ever removed.
            if (!decodePath(libDir, f[1], &c) || !IsOwnTempName(c))
                return false;
            J->cleanup << c;
        } else {
            return false;
        }
    }
    return true;
}

struct Undo {
    QString error;         // German, empty when all went well
    bool restored = false; // the library's files are as they were
};

// Undoes the renames that ran, in reverse, brings back every replaced file,
// and removes the journal and the temporary files. Exact from any state the
// change or an earlier undo left: a rename ran when its source is missing.
Undo rollBack(const QString& libDir, const TLibChange::Journal& J)
{
    QSet<QString> folders;
    for (auto s = J.renames.rbegin(); s != J.renames.rend(); ++s) {
        folders << folderOf(s->from) << folderOf(s->to);
        if (PathExists(s->from) || !PathExists(s->to))
            continue;
        if (const int err = RenameStep(s->to, s->from))
            return {undoFailure(*s, err), false};
    }
    for (const TLibChange::Step& b : J.backups) {
        folders << folderOf(b.from);
        if (PathExists(b.from) || !PathExists(b.to))
            continue;
        if (const int err = RenameStep(b.to, b.from))
            return {undoFailure(b, err), false};
    }
    for (const QString& dir : folders)
        if (DirExists(dir))
            if (const int err = SyncDir(dir))
                return {syncFailure(dir, err), true};
    const QString journal = journalFile(libDir);
    if (PathExists(journal)) {
        int err = RemoveStep(journal);
        if (err == 0)
            err = SyncDir(libDir);
        if (err != 0)
            return {syncFailure(libDir, err), true};
    }
    // Whatever stays of these now is only the program's own and goes at the
    // next start.
    for (const QString& c : J.cleanup)
        RemoveOwnTemp(c);
    return {{}, true};
}

} // namespace

TLibChange::TLibChange(const QString& LibDir) : m_dir(clean(LibDir)), m_journal(journalFile(m_dir)) {}

void TLibChange::refuse(const QString& Error) const
{
    throw EInOutError(Error + kUnchanged);
}

bool TLibChange::dirNow(const QString& Path) const
{
    if (m_newDirs.contains(Path))
        return true;
    bool there = DirExists(Path);
    for (const DirMove& m : m_dirMoves) {
        if (m.from == Path)
            there = false;
        else if (m.to == Path)
            there = true;
    }
    return there;
}

void TLibChange::requireOutsideMovedDirs(const QString& Path) const
{
    // A command that moves a folder leaves what is in it alone; the plan
    // relies on that.
    for (const DirMove& m : m_dirMoves)
        if (Path.startsWith(m.from + '/') || (!m.to.isEmpty() && Path.startsWith(m.to + '/')))
            throw std::logic_error("library change: a file inside a moved folder");
}

TLibChange::Fate TLibChange::current(const QString& Path) const
{
    if (auto it = m_files.constFind(Path); it != m_files.cend())
        return *it;
    if (m_newDirs.contains(folderOf(Path)))
        return {};
    if (PathExists(Path) && !DirExists(Path))
        return Fate{Fate::From, Path, {}};
    return {};
}

void TLibChange::touch(const QString& Path)
{
    requireOutsideMovedDirs(Path);
    if (!m_files.contains(Path))
        m_order << Path;
}

void TLibChange::MakeDir(const QString& Dir)
{
    const QString d = clean(Dir);
    if (!dirNow(d))
        m_newDirs << d;
}

void TLibChange::Write(const QString& File, const QByteArray& Bytes)
{
    const QString f = clean(File);
    touch(f);
    m_files[f] = Fate{Fate::Bytes, {}, Bytes};
}

void TLibChange::Remove(const QString& File)
{
    const QString f = clean(File);
    if (current(f).kind == Fate::Gone)
        return;
    touch(f);
    m_files[f] = Fate{};
}

void TLibChange::Rename(const QString& From, const QString& To)
{
    const QString from = clean(From), to = clean(To);
    const bool dir = dirNow(from);
    if (!dir && current(from).kind == Fate::Gone)
        return;
    if (Exists(to))
        refuse(QStringLiteral("%1 %2 konnte nicht in %3 umbenannt werden.\n%4")
                   .arg(what(dir), from, to, FileErrorReason(EEXIST)));
    if (dir) {
        m_dirMoves.push_back({from, to});
        return;
    }
    const Fate moved = current(from);
    touch(from);
    touch(to);
    m_files[to] = moved;
    m_files[from] = Fate{};
}

void TLibChange::RemoveTree(const QString& Dir)
{
    const QString d = clean(Dir);
    if (dirNow(d))
        m_dirMoves.push_back({d, {}});
}

void TLibChange::SetAside(const QString& File)
{
    const QString f = clean(File);
    if (current(f).kind == Fate::Gone)
        return;
    for (int i = 1; i < 1000; ++i) {
        const QString name = f + (i == 1 ? QStringLiteral(".ALT") : QStringLiteral(".ALT%1").arg(i));
        if (!Exists(name)) {
            Rename(f, name);
            return;
        }
    }
    refuse(QStringLiteral("Für die Datei %1 ist kein freier Name zu finden.").arg(f));
}

bool TLibChange::Exists(const QString& Path) const
{
    const QString p = clean(Path);
    return dirNow(p) || current(p).kind != Fate::Gone;
}

QStringList TLibChange::Entries(const QString& Dir) const
{
    const QString d = clean(Dir);
    QStringList names;
    if (!m_newDirs.contains(d))
        for (const QString& n :
             QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            if (!IsOwnTempName(n))
                names << n;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if (folderOf(it.key()) != d)
            continue;
        const QString n = nameOf(it.key());
        names.removeAll(n);
        if (it->kind != Fate::Gone)
            names << n;
    }
    names.sort();
    return names;
}

void TLibChange::settlePending() const
{
    if (!PathExists(m_journal))
        return;
    // A change the start could not undo: the library in memory was read from
    // its half-made state and must not be written over it.
    if (!ownPending().contains(m_journal))
        throw EInOutError(QStringLiteral("Eine unterbrochene Änderung der Bauteilbibliothek ist noch nicht "
                                         "rückgängig gemacht. Bis dahin wird die Bibliothek nicht verändert; beim "
                                         "nächsten Programmstart wird sie repariert."));
    const QString error = RollBackPending(m_dir);
    if (!error.isEmpty())
        throw EInOutError(QStringLiteral("Eine frühere Änderung der Bauteilbibliothek ließ sich noch immer nicht "
                                         "rückgängig machen:\n%1\n\nDie Bibliothek wird nicht verändert; beim "
                                         "nächsten Programmstart wird sie repariert.")
                              .arg(error));
}

void TLibChange::prepare(Journal& J)
{
    QStringList made;
    QSet<QString> planned;
    auto fail = [&](const QString& error) {
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            RemoveOwnTemp(*it);
        refuse(error);
    };
    auto freshName = [&](const QString& path) {
        QString name;
        do
            name = FreeTempName(path);
        while (planned.contains(name));
        planned << name;
        return name;
    };
    auto failure = [](const char* head, const QString& path, int err) {
        return QString::fromUtf8(head).arg(path) + '\n' + FileErrorReason(err);
    };

    // Folders: trees that go are emptied into names of the program's own
    // first, so a file that cannot go (immutable, say) stops the command
    // before anything is changed for good.
    for (const DirMove& m : m_dirMoves) {
        if (!m.to.isEmpty()) {
            J.renames.push_back({m.from, m.to, true});
            continue;
        }
        for (const QString& n :
             QDir(m.from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = m.from + '/' + n;
            if (IsOwnTempName(n))
                continue;
            if (isRealDir(path))
                fail(QStringLiteral("Das Verzeichnis %1 enthält das Verzeichnis %2 und lässt sich nicht entfernen.")
                         .arg(m.from, n));
            J.renames.push_back({path, freshName(path), false});
        }
        const QString aside = freshName(m.from);
        J.renames.push_back({m.from, aside, true});
        J.cleanup << aside;
    }
    QMap<QString, QString> newDirTemp;
    for (const QString& d : m_newDirs) {
        QString temp;
        if (const int err = MakeTempDir(folderOf(d), nameOf(d), &temp))
            fail(failure("Das Verzeichnis %1 konnte nicht angelegt werden.", d, err));
        made << temp;
        newDirTemp[d] = temp;
        J.renames.push_back({temp, d, true});
        J.cleanup << temp;
    }

    // Files. An original whose bytes stay nowhere is dropped: renamed over
    // when something takes its place (after a second name was made for it),
    // else moved aside.
    QSet<QString> used;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        if (it->kind == Fate::From && it->origin != it.key())
            used << it->origin;
    // Taken from the front as a rule, so a long renumbering stays linear.
    std::list<Step> pending;
    QSet<QString> backedUp;
    auto backUp = [&](const QString& file) {
        const QString second = freshName(file);
        if (const int err = LinkFile(file, second))
            fail(failure("Die Datei %1 konnte nicht ersetzt werden.", file, err));
        made << second;
        J.backups.push_back({file, second, false});
        J.cleanup << second;
        backedUp << file;
    };
    for (const QString& p : m_order) {
        const Fate f = m_files.value(p);
        const QString newDir = newDirTemp.value(folderOf(p));
        const bool original = newDir.isEmpty() && PathExists(p) && !DirExists(p);
        const bool dropped = original && !used.contains(p) && !(f.kind == Fate::From && f.origin == p);
        if (f.kind == Fate::Bytes && !newDir.isEmpty()) {
            // Straight into the new folder, which comes in whole.
            const QString file = newDir + '/' + nameOf(p);
            if (const int err = WriteNewFile(file, f.bytes))
                fail(failure("Die Datei %1 konnte nicht geschrieben werden.", p, err));
            made << file;
        } else if (f.kind == Fate::Bytes) {
            // A link is written through to its target, which is replaced.
            const QString target = ResolvedFileName(p);
            QString successor;
            if (const int err = WriteSuccessor(p, f.bytes, &successor))
                fail(failure("Die Datei %1 konnte nicht geschrieben werden.", p, err));
            made << successor;
            planned << successor;
            J.cleanup << successor;
            if (PathExists(target) && !used.contains(target))
                backUp(target);
            pending.push_back({successor, target, false});
        } else if (f.kind == Fate::From && f.origin != p) {
            if (dropped)
                backUp(p);
            pending.push_back({f.origin, p, false});
        } else if (f.kind == Fate::Gone && dropped) {
            const QString aside = freshName(p);
            pending.push_back({p, aside, false});
            J.cleanup << aside;
        }
    }
    // In the command's order, each rename once its target is free or may be
    // renamed over. A cycle of renames never comes from a command.
    QMap<QString, bool> occupied;
    auto isOccupied = [&](const QString& p) { return occupied.contains(p) ? occupied[p] : PathExists(p); };
    while (!pending.empty()) {
        auto it = std::find_if(pending.begin(), pending.end(), [&](const Step& s) {
            return !isOccupied(s.to) || backedUp.contains(s.to);
        });
        if (it == pending.end())
            throw std::logic_error("library change: renames in a cycle");
        occupied[it->from] = false;
        occupied[it->to] = true;
        backedUp.remove(it->to);
        J.renames.push_back(*it);
        pending.erase(it);
    }

    // What the journal names must be on the disk before the journal is.
    QSet<QString> folders;
    for (const QString& m : made)
        folders << folderOf(m);
    for (const QString& dir : folders)
        if (const int err = SyncDir(dir))
            fail(syncFailure(dir, err));
    QString successor;
    int err = WriteSuccessor(m_journal, encodeJournal(m_dir, J), &successor);
    if (err == 0) {
        made << successor;
        err = RenameStep(successor, m_journal);
    }
    if (err == 0)
        err = SyncDir(m_dir);
    if (err != 0) {
        // A journal that stays names nothing that ran; this session may undo it.
        if (PathExists(m_journal) && RemoveStep(m_journal) != 0)
            ownPending() << m_journal;
        fail(QStringLiteral("Die Bauteilbibliothek in %1 lässt sich nicht ändern.\n%2").arg(m_dir, FileErrorReason(err)));
    }
}

void TLibChange::run(const Journal& J)
{
    auto failed = [&](const QString& error) {
        const Undo undo = rollBack(m_dir, J);
        // A journal that stays is this session's to finish: memory holds the
        // library from before the change.
        if (!undo.error.isEmpty())
            ownPending() << m_journal;
        if (undo.restored)
            throw EInOutError(error + kUnchanged);
        throw EInOutError(error +
                          QStringLiteral("\n\nDie Bauteilbibliothek ließ sich nicht in ihren vorigen Stand "
                                         "zurückversetzen:\n%1\nSie wird beim nächsten Programmstart repariert.")
                              .arg(undo.error));
    };
    QSet<QString> folders;
    for (const Step& s : J.renames) {
        folders << folderOf(s.from) << folderOf(s.to);
        if (const int err = RenameStep(s.from, s.to))
            failed(renameFailure(s, err));
    }
    // The renames last before the journal goes.
    for (const QString& dir : folders)
        if (DirExists(dir))
            if (const int err = SyncDir(dir))
                failed(syncFailure(dir, err));
    // Without its journal the change stands: a folder that then cannot be
    // flushed is no reason to take it back.
    if (const int err = RemoveStep(m_journal))
        failed(syncFailure(m_dir, err));
    SyncDir(m_dir);
    // The change stands; what is left of these is the program's own and
    // goes at the next start at the latest.
    for (const QString& c : J.cleanup)
        RemoveOwnTemp(c);
}

void TLibChange::Commit()
{
    if (m_done)
        return;
    m_done = true;
    // One program at a time changes the library, and none starts on it
    // while another's change runs (the start would take it for a crash's).
    const TFolderLock lock(m_dir);
    settlePending();
    Journal J;
    prepare(J);
    run(J);
}

QString TLibChange::RollBackPending(const QString& LibDir)
{
    const QString dir = clean(LibDir);
    const QString journal = journalFile(dir);
    if (!PathExists(journal))
        return {};
    QByteArray bytes;
    QString error;
    Journal J;
    if (!ReadFileWhole(journal, 16 * 1024 * 1024, &bytes, &error))
        return error;
    if (!decodeJournal(dir, bytes, &J))
        return QStringLiteral("Die Aufzeichnung der unterbrochenen Änderung im Programmverzeichnis %1 ist beschädigt.")
            .arg(dir);
    error = rollBack(dir, J).error;
    if (error.isEmpty())
        ownPending().remove(journal);
    return error;
}

void TLibChange::LibraryReread(const QString& LibDir)
{
    ownPending().remove(journalFile(clean(LibDir)));
}
