/*
 * Reads, writes, renames and removes files and folders so that a failed write leaves the old file
 * in place. WriteFileWhole follows links to the real target, fills a temporary file beside it,
 * flushes that, renames it over the target and flushes the folder. The lower steps return 0 or an
 * errno value; the functions with an error argument turn that value into a German message and
 * return false. Many steps first ask one process-wide fault hook, through which a failure can be
 * injected without a faulty disk.
 */
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The hook is built on first use and starts empty, which injected() takes as no failure.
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

// How far an operation had come; it picks the sentence when the errno value has no text of its
// own.
enum class Stage { Open, Write, Replace, Read, Other };

// The system's own error strings are English; the user gets a German reason.
QString reason(Stage stage, int err)
{
    // The errno value decides before the stage does: EACCES gives the access text even while
    // replacing, whereas EISDIR or 0 falls through to the sentence for the stage.
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a file-size limit: to the user the disk is full
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Zugriff wurde verweigert.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EEXIST:
        return QStringLiteral("Eine Datei dieses Namens ist schon vorhanden.");
    case ENOTEMPTY:
        return QStringLiteral("Es ist nicht leer.");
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

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The result owns the bytes: a pointer from constData() on the unnamed result holds only until the
// end of that full expression, which is enough for a single system call.
QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// A bare name such as "plan.dat" gives ".", so a path built from it still names a sibling.
QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

// Six characters, a length removeStaleTemps() relies on; change both together.
QString randomSuffix()
{
    // sizeof counts the closing zero byte, hence the minus 1: bounded(62) gives the indexes 0 to
    // 61.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return s;
}

// The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0644.
mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// One write may take only part of the data: if 4 of 10 bytes went out, the loop goes on with the
// other 6. On false, errno still holds the reason.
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

// Writes, flushes and closes fd, and removes the file on failure.
int fillAndClose(int fd, const QByteArray& path, const QString& fileName, const QByteArray& data)
{
    // The first error is the one kept: later steps are skipped or cannot overwrite it, but the
    // descriptor is closed in any case.
    int err = writeAll(fd, data) ? 0 : errno;
    if (err == 0)
        err = injected(FileStep::Flush, fileName);
    // The data must be on disk before a caller renames the file into place, else a power loss
    // could leave the new name with incomplete content.
    if (err == 0 && ::fdatasync(fd) != 0)
        err = errno;
    // Some file systems report a failed write only on closing, so this result counts too.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlink(path.constData());
    return err;
}

// target: fileName with its links followed.
int writeSuccessor(const QString& fileName, const QString& target, const QByteArray& data, QString* tempName,
                   Stage* stage)
{
    *stage = Stage::Open;
    const QByteArray nativeTarget = native(target);
    struct stat st;
    const bool replaces = ::stat(nativeTarget.constData(), &st) == 0;
    if (replaces && S_ISDIR(st.st_mode))
        return EISDIR;
    // Renaming over a file needs only the folder's permission; the file's
    // own says whether the user may change it.
    if (replaces && ::faccessat(AT_FDCWD, nativeTarget.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    *stage = Stage::Write;
    // The stage is set ahead of each step that can fail, because the caller words its message from
    // it.
    if (const int err = injected(FileStep::Write, fileName))
        return err;
    *stage = Stage::Open;
    QString temp;
    QByteArray nativeTemp;
    int fd = -1;
    // FreeTempName() only looks; another process may take the name before the open. O_EXCL turns
    // that into EEXIST, and a new name is drawn.
    do {
        temp = FreeTempName(target);
        nativeTemp = native(temp);
        // Readable by the owner alone until the final owner and mode are set below.
        fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0)
        return errno;
    *stage = Stage::Write;
    if (replaces) {
        // As far as the process may: a user who is not root keeps the file's
        // group where a member of it, else it becomes theirs.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, uid_t(-1), st.st_gid) != 0) {
        }
    }
    // After the owner, which clears the set-id bits.
    if (::fchmod(fd, replaces ? st.st_mode & 07777 : defaultFileMode()) != 0) {
        // Not worth failing the write for: the file is only less open.
    }
    // On failure the temporary file is already gone, so tempName is set on success only; from then
    // on the caller has to rename or remove it.
    if (const int err = fillAndClose(fd, nativeTemp, fileName, data))
        return err;
    *tempName = temp;
    return 0;
}

// Successors of the target that a crash or a kill left beside it.
void removeStaleTemps(const QString& target)
{
    // For "plan.dat" the prefix has 16 characters, so only names of 22 match. Without the length
    // check, a target "a" would also claim ".drumo~a~b~" plus six letters, which belongs to a file
    // "a~b".
    const QString prefix = OwnTempPrefix(QFileInfo(target).fileName());
    const QString dir = folderOf(target);
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(prefix) && name.size() == prefix.size() + 6)
            RemoveStep(dir + '/' + name);
}

// Stands in for a hard link: a symbolic link is copied as a link, not followed, and an existing
// destination gives EEXIST instead of being overwritten.
int copyFile(const QString& from, const QString& to)
{
    const QByteArray src = native(from);
    struct stat st;
    if (::lstat(src.constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        // readlink adds no closing zero and returns the length, so the buffer is cut to it.
        const ssize_t n = ::readlink(src.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return errno;
        target.truncate(n);
        return ::symlink(target.constData(), native(to).constData()) == 0 ? 0 : errno;
    }
    QFile in(from);
    // QFile gives no errno value, so its failures are mapped to fixed ones here.
    if (!in.open(QIODevice::ReadOnly))
        return EACCES;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return EIO;
    const QByteArray dst = native(to);
    const int fd = ::open(dst.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (fd < 0)
        return errno;
    return fillAndClose(fd, dst, to, bytes);
}

}  // namespace

// Replaces the hook for the whole process; an empty one lets the steps run normally again.
void SetFileFaultHook(FileFaultHook hook)
{
    faultHook() = std::move(hook);
}

// The signal's default action ends the process. Ignored, the write fails with EFBIG instead, which
// reason() words as a full disk.
void SurviveFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

// "plan.dat" gives ".drumo~plan.dat~"; the leading dot hides the file in usual listings.
QString OwnTempPrefix(const QString& name)
{
    return QStringLiteral(".drumo~") + name + QLatin1Char('~');
}

bool IsOwnTempName(const QString& fileName)
{
    return QFileInfo(fileName).fileName().startsWith(QLatin1String(".drumo~"));
}

QString FileErrorReason(int err)
{
    return reason(Stage::Other, err);
}

// Renaming onto a symbolic link would replace the link itself, so writers need the name behind it.
// A dangling link gives the missing name it points to, and a new file is then created there.
QString ResolvedFileName(const QString& fileName)
{
    QString path = fileName;
    // As many levels as the system itself follows.
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray p = native(path);
        struct stat st;
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.constData(), target.data(), size_t(target.size()));
        if (n <= 0)
            return path;
        target.truncate(n);
        const QString link = QFile::decodeName(target);
        // A relative link counts from the folder it lies in: "/a/b" pointing to "../c/d" gives
        // "/c/d".
        path = QDir::cleanPath(QDir::isAbsolutePath(link) ? link : folderOf(path) + '/' + link);
    }
    return path;
}

// Leaves the finished file under tempName beside the resolved target; putting it in place is up to
// the caller.
int WriteSuccessor(const QString& fileName, const QByteArray& data, QString* tempName)
{
    Stage stage;
    return writeSuccessor(fileName, ResolvedFileName(fileName), data, tempName, &stage);
}

// Writes under the final name without a temporary file, so it refuses an existing one with EEXIST.
// A partly written file is removed again.
int WriteNewFile(const QString& fileName, const QByteArray& data)
{
    if (const int err = injected(FileStep::Write, fileName))
        return err;
    const QByteArray path = native(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    return fillAndClose(fd, path, fileName, data);
}

// The name lies in the same folder as fileName, so a later rename stays within one file system. It
// is not reserved: the caller must create it exclusively and retry on EEXIST.
QString FreeTempName(const QString& fileName)
{
    const QFileInfo info(fileName);
    for (;;) {
        const QString name = info.path() + '/' + OwnTempPrefix(info.fileName()) + randomSuffix();
        if (!PathExists(name))
            return name;
    }
}

// Takes a file or a folder with files directly in it; a subfolder is not entered and makes the
// final removal fail. Errors are not reported, and a link is removed itself, not what it points
// to.
void RemoveOwnTemp(const QString& path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        RemoveStep(path);
        return;
    }
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System))
        RemoveStep(path + '/' + name);
    RemoveDirStep(path);
}

// Creates the folder under a temporary name derived from name and returns it in made, which stays
// untouched on failure.
int MakeTempDir(const QString& parent, const QString& name, QString* made)
{
    if (const int err = injected(FileStep::MakeDir, parent + '/' + name))
        return err;
    for (;;) {
        const QString dir = FreeTempName(parent + '/' + name);
        if (::mkdir(native(dir).constData(), 0777) == 0) {
            *made = dir;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
}

int LinkFile(const QString& from, const QString& to)
{
    if (const int err = injected(FileStep::Link, from, to))
        return err;
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return 0;
    const int err = errno;
    // Disks without hard links (FAT among them) say so in several ways.
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == EXDEV || err == ENOSYS)
        return copyFile(from, to);
    return err;
}

// An existing file at the destination is replaced without a question; RenameFile() checks for one
// first.
int RenameStep(const QString& from, const QString& to)
{
    if (const int err = injected(FileStep::Rename, from, to))
        return err;
    return ::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

// A file that is already missing counts as removed, so a cleanup can be repeated.
int RemoveStep(const QString& path)
{
    if (const int err = injected(FileStep::Remove, path))
        return err;
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

int RemoveDirStep(const QString& dirName)
{
    if (const int err = injected(FileStep::RemoveDir, dirName))
        return err;
    return ::rmdir(native(dirName).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

// A rename changes the folder, not the file, so the folder needs a flush of its own for the new
// name to survive a power loss.
int SyncDir(const QString& dirName)
{
    if (const int err = injected(FileStep::Sync, dirName))
        return err;
    const int fd = ::open(native(dirName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot flush a folder; their renames are as safe as they get.
    if (err == EINVAL || err == EROFS || err == EBADF)
        err = 0;
    ::close(fd);
    return err;
}

TFolderLock::TFolderLock(const QString& dirName)
{
    // Asked before it waits, so a test can tell that it would.
    if (injected(FileStep::Lock, dirName) != 0)
        return;
    // The lock hangs on this descriptor. O_CLOEXEC keeps a program started meanwhile from
    // inheriting it and holding the lock longer.
    m_fd = ::open(native(dirName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    int err;
    // Waits until the current holder lets go; a signal can interrupt the wait, which then starts
    // again.
    while ((err = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (err != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TFolderLock::~TFolderLock()
{
    // Closing the descriptor releases the lock; a negative one means that none was obtained.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WriteFileWhole(const QString& fileName, const QByteArray& data, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.\n").arg(fileName);
    const QString target = ResolvedFileName(fileName);
    // A directory in the target's place is never replaced.
    if (QFileInfo(target).isDir())
        return fail(error, head + reason(Stage::Open, EISDIR));
    removeStaleTemps(target);
    QString temp;
    Stage stage;
    if (const int err = writeSuccessor(fileName, target, data, &temp, &stage))
        return fail(error, head + reason(stage, err));
    // Not RenameStep(): the hook is given the name the caller used, while the rename goes to the
    // resolved target.
    int err = injected(FileStep::Rename, temp, fileName);
    if (err == 0 && ::rename(native(temp).constData(), native(target).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(native(temp).constData());
        return fail(error, head + reason(Stage::Replace, err));
    }
    // The new file is in place; a folder that cannot be flushed makes it no
    // less so for this session.
    SyncDir(folderOf(target));
    return true;
}

// A file of exactly maxSize bytes is still accepted. On failure data keeps what it held.
bool ReadFileWhole(const QString& fileName, qint64 maxSize, QByteArray* data, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht gelesen werden.\n").arg(fileName);
    if (QFileInfo(fileName).isDir())
        return fail(error, head + reason(Stage::Open, EISDIR));
    if (const int err = injected(FileStep::Read, fileName))
        return fail(error, head + reason(Stage::Open, err));
    // Qt's file, so resource paths (":/...") read as well.
    QFile file(fileName);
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
        // Checked before appending: with a maxSize of 100000, a first piece of 65536 fits and a
        // second of 34465 is refused, as it would make 100001.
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
    const int err = RemoveStep(fileName);
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

bool RenameFile(const QString& from, const QString& to, QString* error)
{
    const QString head = QStringLiteral("Die Datei %1 konnte nicht in %2 umbenannt werden.\n").arg(from, to);
    // The system's rename would silently replace an existing file, so a taken name, even that of a
    // dangling link, is refused here.
    const int err = PathExists(to) ? EEXIST : RenameStep(from, to);
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

bool MakeDir(const QString& dirName, QString* error)
{
    const QString head = QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.\n").arg(dirName);
    // An existing folder counts as success. Only the last level is created, so a missing parent is
    // an error.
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
    int err = RemoveDirStep(dirName);
    // For a folder that is not empty a system may report either value; without this the user would
    // read that a file of this name exists.
    if (err == EEXIST)
        err = ENOTEMPTY;
    return err == 0 || fail(error, head + reason(Stage::Other, err));
}

// Follows links, so a dangling link does not count as a file here, though PathExists() reports it.
bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

bool DirExists(const QString& dirName)
{
    return QFileInfo(dirName).isDir();
}

// Looks at the entry itself without following a link, so it tells whether the name is taken.
bool PathExists(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}
