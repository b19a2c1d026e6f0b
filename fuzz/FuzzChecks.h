#pragma once

#include <QByteArrayView>
#include <vector>

// The readers of outside bytes, each with what must hold for any input: no
// fault the sanitizers see, a German message for what is refused, and what
// is accepted survives its own writer: written and read again it gives the
// same data. A check returns false when that round trip breaks. The fuzz
// targets abort on false; the replay test reports it.

// Schematic files: an accepted 3.0 file writes back to bytes that read as
// the same schematic.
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
// The elements built from an accepted schematic's records (origins, sizes,
// fonts, flags as the file has them): saved and built again they give the
// same file. Needs a QApplication.
bool CheckPlanElements(QByteArrayView bytes);

struct FuzzTarget {
    const char* name;   // the target is fuzz_<name>
    const char* corpus; // its replay corpus below fuzz/
    bool (*check)(QByteArrayView);
    bool needsApplication;
};
const std::vector<FuzzTarget>& FuzzTargets();
