#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The one way the program touches files: every read, write, removal and
// rename of the library, the settings, the schematic and the parts lists
// goes through here, so every failure is reported in German the same way
// (a full disk and a file-size limit as a full disk) and tests can make the
// disk fail, or the program end, where they want.

// Writes a file whole: the bytes go to a temporary file beside the target,
// which is flushed and then replaces the target in one rename, so a failed
// or interrupted write leaves the old file as it was. A file the user may
// not write is refused; a symbolic link is written through to its target
// and stays a link; the new file keeps the mode and, where the process may
// set it, the owner of the one it replaces. Stale temporary files of the
// same target are removed first. On failure returns false and, when error
// is given, a German message naming the file.
bool WriteFileWhole(const QString& fileName, const QByteArray& data, QString* error = nullptr);

// Reads a whole file of at most maxSize bytes; a larger file is refused
// before anything is read. German message on failure.
bool ReadFileWhole(const QString& fileName, qint64 maxSize, QByteArray* data, QString* error = nullptr);

// A missing file counts as removed.
bool RemoveFile(const QString& fileName, QString* error = nullptr);
// Never replaces an existing target.
bool RenameFile(const QString& from, const QString& to, QString* error = nullptr);
// One level; an existing directory is no error.
bool MakeDir(const QString& dirName, QString* error = nullptr);
// Only an empty directory; a missing one counts as removed.
bool RemoveDir(const QString& dirName, QString* error = nullptr);
bool FileExists(const QString& fileName);
bool DirExists(const QString& dirName);
// Anything under that name, a dangling symbolic link too.
bool PathExists(const QString& path);

// --- the program's own temporary files -------------------------------------
// Everything the program creates only for a while (the successor of a file
// being written, what a library change keeps aside) is named
// OwnTempPrefix(name) + six random characters, beside the file it stands
// for: hidden, and recognised after a crash by IsOwnTempName.
QString OwnTempPrefix(const QString& name);
bool IsOwnTempName(const QString& fileName);

// --- single steps, for callers that word their own messages ----------------
// Each returns 0 or the system's error number.

// The German reason for a step that failed with err.
QString FileErrorReason(int err);
// The file a name leads to through symbolic links; the name itself when it
// is no link.
QString ResolvedFileName(const QString& fileName);
// The finished, flushed successor of fileName under an own temporary name
// beside it (beside a link's target), with the mode and owner of the file it
// will replace; refused when that file may not be written. Nothing is renamed.
int WriteSuccessor(const QString& fileName, const QByteArray& data, QString* tempName);
// A new file, flushed; an existing one is an error.
int WriteNewFile(const QString& fileName, const QByteArray& data);
// A new, empty folder under an own temporary name in parent, standing for name.
int MakeTempDir(const QString& parent, const QString& name, QString* made);
// A second name for a file (a symbolic link stays one); where the disk has
// no such names, a flushed copy.
int LinkFile(const QString& from, const QString& to);
// An existing file at to is replaced.
int RenameStep(const QString& from, const QString& to);
int RemoveStep(const QString& path);
int RemoveDirStep(const QString& dirName);
// Flushes a folder, so the renames and new names in it last.
int SyncDir(const QString& dirName);
// A free own temporary name beside fileName, standing for it.
QString FreeTempName(const QString& fileName);
// Removes an own temporary file, or an own temporary folder with the files
// in it (such a folder holds only what the program put there); what cannot
// go stays for the next start.
void RemoveOwnTemp(const QString& path);

// While it lives, no other program holding one on the same folder runs: it
// waits until this one is let go (or its program ends). Where the folder
// cannot be locked (a file system without locks) it holds none.
class TFolderLock {
public:
    explicit TFolderLock(const QString& dirName);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int m_fd = -1;
};

// Where the disk may fail, for tests: the hook is asked before each step
// and returns the errno the step fails with, or 0 to let it run. A test may
// also end the process there, as a crash would.
struct FileStep {
    enum Op { Read, Write, Flush, Remove, Rename, Link, MakeDir, RemoveDir, Sync, Lock } op;
    QString path;   // the file or directory; for Rename and Link the source
    QString target; // for Rename and Link
};
using FileFaultHook = std::function<int(const FileStep&)>;
void SetFileFaultHook(FileFaultHook hook);

// Under a file-size limit the system stops a program whose write passes it;
// from this call on such a write fails (EFBIG) and is reported instead.
void SurviveFileSizeLimit();
