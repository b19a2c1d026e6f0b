#pragma once

#include <QByteArrayView>
#include <vector>

// The readers of outside bytes, each with what must hold for any input: no
// fault the sanitizers see, a German message for what is refused, and what
// is accepted survives its own writer: what is read is what is written back
// and read again. A check returns false when that round trip breaks. The
// fuzz targets abort on false; the replay test reports it. With
// DRUMO_FUZZ_EXPLAIN set, the schematic checks name the field that differs.

// Schematic files: an accepted 3.0 file written again is the input in every
// byte the format keeps (reserved bytes, the symbol's address, what follows
// a string's length or the last dot aside; flags and styles in the form the
// writer gives them) and reads back as the same records, field by field; an
// accepted 2.0 file's records encode again to its bytes alike.
bool CheckPlanFile(QByteArrayView bytes);
// LIB.DAT: the groups read (up to a fault) write an index that reads back
// as those groups, completely.
bool CheckLibIndex(QByteArrayView bytes);
// k.DAT: what is read writes seven lines that read back the same, without
// a complaint.
bool CheckLibPartData(QByteArrayView bytes);
// Symbol bitmaps: a decoded picture saves as a 1-bit file that decodes to
// the same pixels.
bool CheckBmp(QByteArrayView bytes);
// Parts-list files: the lines read write a file that reads as those lines.
bool CheckPartsList(QByteArrayView bytes);
// DRUMO.INI: the text writes back to bytes that read as the same text; a
// value written reads back as written, in memory and after the round trip,
// and leaves every other key's value as it was.
bool CheckIni(QByteArrayView bytes);
// The elements built from an accepted schematic's records save every field
// as read, but for what the element readers replace by their rules (a text's
// measured size, a line's sorted ends and reference point, a part's label
// offsets, a 2.0 part's reference point moved to its corner while its
// drawing keeps its place); saved and built again they save the same. Needs
// a QApplication.
bool CheckPlanElements(QByteArrayView bytes);

struct FuzzTarget {
    const char* name;   // the target is fuzz_<name>
    const char* corpus; // its replay corpus below fuzz/
    bool (*check)(QByteArrayView);
    bool needsApplication;
};
const std::vector<FuzzTarget>& FuzzTargets();
