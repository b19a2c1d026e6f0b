#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "elements/Element.h" // TSmallPoint
#include "library/LibChange.h"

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
// The group selector's index is a signed 16-bit number: an index of more
// groups is damaged, and the library never grows past it.
inline constexpr int MaxLibGroups = 32767;
inline constexpr qint64 MaxLibIndexFileSize = 4 * 1024 * 1024;
inline constexpr qint64 MaxLibDataFileSize = 64 * 1024;
// A symbol file shown with the stand-in travels with its part up to this size.
inline constexpr qint64 MaxStandInFileSize = 16 * 1024 * 1024;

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
// integer keeps the default and is named in Problem (German, empty if none):
// "ist beschädigt (...)" for a line that is no number, else "ist
// unvollständig (...)".
// The texts are not cut here; the description's 30 characters are.
LibPartData DecodeLibPartData(QByteArrayView Bytes, QString* Problem);

// A 32 x 32 square outline on a white 41 x 41 monochrome bitmap: the symbol
// of a new part, and the stand-in for a symbol file that cannot be read.
TBitmap NewLibPartSymbol();

// --- changing the library on disk --------------------------------------

// Before anything reads the library: a change that a crash interrupted is
// undone, and the program's own temporary files in the library go. Empty
// when the library is whole, else a German message (the change is undone
// at a later start).
QString RecoverLibrary(const QString& ProgramDir);

// The part files of number Number (1-based) of a group of Count go, and
// those of every later part move one number down, .BMP before .DAT, with
// what was kept aside for them (k.BMP.ALT, ...).
void DeletePartFiles(TLibChange& Change, const QString& GroupDir, int Number, int Count);
// The names in a group's directory that belong to none of its Count parts
// (anything but 1.BMP ... Count.DAT and what was kept aside for them, and
// the program's own temporary files); empty when the directory is missing.
QStringList ForeignGroupFiles(const QString& GroupDir, int Count);
// The numbered group directories (LIB_1, LIB_2, ...) in ProgramDir.
QStringList LibGroupDirsIn(const QString& ProgramDir);
// The highest part number (1-based) up to Count of which a file exists in
// GroupDir, 0 for none: parts above it have no file at all.
int LastPartFileNumber(const QString& GroupDir, int Count);
