#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole: the bytes go to a temporary file beside the target,
// which then replaces the target in one rename, so a failed or interrupted
// write leaves the old file as it was. On failure returns false and, when
// error is given, a German message naming the file.
bool WriteFileWhole(const QString& fileName, const QByteArray& data, QString* error = nullptr);

// Reads a whole file of at most maxSize bytes; a larger file is refused
// before anything is read. German message on failure.
bool ReadFileWhole(const QString& fileName, qint64 maxSize, QByteArray* data, QString* error = nullptr);
