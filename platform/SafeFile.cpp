/*
 * Does the program's file work on POSIX calls, apart from reading, which goes through QFile. Each
 * of the six operations builds a German opening line naming the path, asks the shared fault hook
 * for an injected errno, does its step and leaves failures to fail, with the cause mostly worded
 * by reason. Writing runs in a fixed order of temporary file, sync, close and rename, and a
 * failure once the temporary file exists removes that file again.
 */
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileFaultHook& faultHook()
{
    static FileFaultHook hook;
    return hook;
}

// The injected failure of a step, 0 when it may run.
int injected(FileStep::Op op, const QString& path, const QString& target = QString())
{
    const FileFaultHook& hook = faultHook();
    return hook ? hook(FileStep{op, path, target}) : 0;
}

enum class Stage { Open, Write, Replace, Read, Other };

// The system's own error strings are English; the user gets a German reason.
QString reason(Stage stage, int err)
{
    // The errno is looked at first, and the stage decides only when the errno has no wording of
    // its own: ENOSPC during Stage::Replace reports the full disk, EIO there reports that the old
    // file cannot be replaced.
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a file-size limit: to the user the disk is full
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Zugriff wurde verweigert.");
    default:
        break;
    }
    switch (stage) {
    case Stage::Open:
        return QStringLiteral("Die Datei lässt sich nicht öffnen.");
    case Stage::Replace:
        return QStringLiteral("Die alte Datei lässt sich nicht ersetzen.");
    case Stage::Read:
        return QStringLiteral("Beim Lesen ist ein Fehler aufgetreten.");
    default:
        return QStringLiteral("Beim Schreiben ist ein Fehler aufgetreten.");
    }
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// The mode a new file gets: what the target had, else 0666 less the umask.
mode_t newFileMode(const QByteArray& target)
{
    struct stat st;
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    // umask tells the old mask only while setting a new one, so the old one is put back at once. A
    // umask of 022 gives a new file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the cause for the caller.
bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook)
{
    faultHook() = std::move(hook);
}

void SurviveFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool WriteFileWhole(const QString& fileName, const QByteArray& data, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.\n").arg(fileName);
    const QFileInfo info(fileName);
    // A directory in the target's place is never replaced.
    if (info.isDir())
        return fail(error, head + reason(Stage::Open, EISDIR));
    const QByteArray target = native(fileName);
    // The temporary file stands in the target's own directory because rename cannot cross file
    // systems. mkstemp overwrites the six X in place, so temp holds the real name afterwards.
    QByteArray temp = native(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(error, head + reason(Stage::Open, errno));
    int err = 0;
    Stage stage = Stage::Write;
    // mkstemp creates the file with mode 0600, so without this the target would end up open to its
    // owner alone.
    if (::fchmod(fd, newFileMode(target)) != 0) {
        // Not worth failing the write for: the file is only less open.
    }
    // The hook is asked once the temporary file exists, so an injected failure runs through the
    // cleanup below as well.
    if ((err = injected(FileStep::Write, fileName)) == 0) {
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on a file without its contents.
        if (!writeAll(fd, data) || ::fdatasync(fd) != 0)
            err = errno;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0) {
        err = errno;
        stage = Stage::Replace;
    }
    if (err != 0) {
        ::unlink(temp.constData());
        return fail(error, head + reason(stage, err));
    }
    return true;
}

bool ReadFileWhole(const QString& fileName, qint64 maxSize, QByteArray* data, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht gelesen werden.\n").arg(fileName);
    if (QFileInfo(fileName).isDir())
        return fail(error, head + reason(Stage::Open, EISDIR));
    if (const int err = injected(FileStep::Read, fileName))
        return fail(error, head + reason(Stage::Open, err));
    // Qt's file, so resource paths (":/...") read as well.
    QFile file(fileName);
    // No errno is taken from QFile: a permission error is turned into EACCES, and anything else
    // becomes 0, which selects the general text for opening.
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, head + reason(Stage::Open, file.error() == QFileDevice::PermissionsError ? EACCES : 0));
    if (file.size() > maxSize)
        return fail(error, head + QStringLiteral("Sie ist zu groß."));
    // In pieces, so a file that is not what its size said (a device, a
    // growing file) cannot make us take more than maxSize.
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return fail(error, head + reason(Stage::Read, 0));
        if (n == 0)
            break;
        // Exactly maxSize bytes still pass: with a limit of 70000, pieces of 65536 and 4464 are
        // accepted and one more byte is refused. The caller's data is assigned only after the
        // loop, so a failure leaves it unchanged.
        if (bytes.size() + n > maxSize)
            return fail(error, head + QStringLiteral("Sie ist zu groß."));
        bytes.append(chunk, n);
    }
    *data = std::move(bytes);
    return true;
}

bool RemoveFile(const QString& fileName, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht gelöscht werden.\n").arg(fileName);
    int err = injected(FileStep::Remove, fileName);
    if (err == 0 && ::unlink(native(fileName).constData()) != 0 && errno != ENOENT)
        err = errno;
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

bool RenameFile(const QString& from, const QString& to, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht in %2 umbenannt werden.\n").arg(from, to);
    int err = injected(FileStep::Rename, from, to);
    // rename would replace an existing file without a word, so the target is looked for first and
    // reported as EEXIST.
    if (err == 0 && QFileInfo::exists(to))
        err = EEXIST;
    if (err == 0 && ::rename(native(from).constData(), native(to).constData()) != 0)
        err = errno;
    if (err == EEXIST)
        return fail(error, head + QStringLiteral("Eine Datei dieses Namens ist schon vorhanden."));
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

bool MakeDir(const QString& dirName, QString* error)
{
    const QString head = QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.\n").arg(dirName);
    if (DirExists(dirName))
        return true;
    int err = injected(FileStep::MakeDir, dirName);
    if (err == 0 && ::mkdir(native(dirName).constData(), 0777) != 0)
        err = errno;
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

bool RemoveDir(const QString& dirName, QString* error)
{
    const QString head = QStringLiteral("Das Verzeichnis %1 konnte nicht entfernt werden.\n").arg(dirName);
    if (!DirExists(dirName))
        return true;
    int err = injected(FileStep::RemoveDir, dirName);
    if (err == 0 && ::rmdir(native(dirName).constData()) != 0)
        err = errno;
    // POSIX lets rmdir report a directory that still has entries by either code.
    if (err == ENOTEMPTY || err == EEXIST)
        return fail(error, head + QStringLiteral("Es ist nicht leer."));
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

bool DirExists(const QString& dirName)
{
    return QFileInfo(dirName).isDir();
}
