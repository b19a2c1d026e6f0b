#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The one way the program touches files: every read, write, removal and
// rename of the library, the settings, the schematic and the parts lists
// goes through here, so every failure is reported in German the same way
// (a full disk and a file-size limit as a full disk) and tests can make the
// disk fail where they want.

// Writes a file whole: the bytes go to a temporary file beside the target,
// which then replaces the target in one rename, so a failed or interrupted
// write leaves the old file as it was. On failure returns false and, when
// error is given, a German message naming the file.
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

// Where the disk may fail, for tests: the hook is asked before each step
// and returns the errno the step fails with, or 0 to let it run.
struct FileStep {
    enum Op { Read, Write, Remove, Rename, MakeDir, RemoveDir } op;
    QString path;   // the file or directory; for Rename the source
    QString target; // for Rename
};
using FileFaultHook = std::function<int(const FileStep&)>;
void SetFileFaultHook(FileFaultHook hook);

// Under a file-size limit the system stops a program whose write passes it;
// from this call on such a write fails (EFBIG) and is reported instead.
void SurviveFileSizeLimit();
