#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "elements/Element.h" // TSmallPoint

class TBitmap;

// The part library on disk, as plain data and file steps without widgets.
//
// Everything is positional: group g (0-based) lives in ProgramDir + "LIB_" +
// (g + 1), part k (0-based) of it in (k + 1).BMP and (k + 1).DAT there. Names
// on disk come only from these numbers, never from what the user typed, so
// every path stays inside the program directory.

inline constexpr int MaxLibGroupNameLength = 255;
// More parts than this in one group is taken for a damaged count.
inline constexpr int MaxLibGroupParts = 9999;
inline constexpr qint64 MaxLibIndexFileSize = 4 * 1024 * 1024;
inline constexpr qint64 MaxLibDataFileSize = 64 * 1024;

// ProgramDir ends in "/".
QString LibIndexFile(const QString& ProgramDir);
QString LibGroupDir(const QString& ProgramDir, int GroupIndex);
QString PartSymbolFile(const QString& ProgramDir, int GroupIndex, int PartIndex);
QString PartDataFile(const QString& ProgramDir, int GroupIndex, int PartIndex);

// A name as the index can hold it: one line (line breaks become blanks) of
// at most 255 characters.
QString LibGroupName(const QString& S);

// LIB.DAT: the group count, then name and part count of each group, every
// line ended by CR LF, Windows-1252.
struct LibIndexEntry {
    QString Name;
    int Count = 0;
    bool operator==(const LibIndexEntry&) const = default;
};
QByteArray EncodeLibIndex(const QList<LibIndexEntry>& Groups);

struct LibIndexRead {
    // The groups read whole, up to the first fault.
    QList<LibIndexEntry> Groups;
    QString Error; // German; empty when the file was read completely
    bool Ok() const { return Error.isEmpty(); }
};
// A file without any line is an empty library.
LibIndexRead DecodeLibIndex(QByteArrayView Bytes);

// k.DAT: the two label offsets, the designator template, the value and the
// description, seven lines.
struct LibPartData {
    TSmallPoint DesignatorOffset{-12, -20};
    TSmallPoint ValueOffset{-12, -12};
    QString Designator;
    QString Value;
    QString Description;
    bool operator==(const LibPartData&) const = default;
};
QByteArray EncodeLibPartData(const LibPartData& D);
// Takes what the file holds; a missing line or an offset that is no 16-bit
// integer keeps the default and is named in Problem (German, empty if none).
// The texts are not cut here; the description's 30 characters are.
LibPartData DecodeLibPartData(QByteArrayView Bytes, QString* Problem);

// A 32 x 32 square outline on a white 41 x 41 monochrome bitmap: the symbol
// of a new part, and the stand-in for a symbol file that cannot be read.
TBitmap NewLibPartSymbol();

// --- file steps (results of deleting and renaming are not checked) --------

// Moves files that occupy part number Number (1-based) but belong to no part
// out of the way under a free name, so that writing a part there loses nothing.
void SetAsidePartFiles(const QString& GroupDir, int Number);
// Deletes the files of part Number (1-based) of a group of Count parts and
// renames those of every later part one number down, .BMP before .DAT.
void DeletePartFiles(const QString& GroupDir, int Number, int Count);
// Removes the empty directory of group GroupIndex of GroupCount and renames
// the later groups' directories one number down; false (nothing renamed)
// when the directory cannot be removed.
bool RemoveLibGroupDir(const QString& ProgramDir, int GroupIndex, int GroupCount);
