#pragma once

#include "elements/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <variant>
#include <vector>

// The schematic file (*.DRU) as pure data: the reader turns the file's bytes
// into records or a German error, the writer turns records into the bytes
// of a version 3.0 file. Building elements from the records, and records
// from elements, is the editor's job on top of this.
//
// Version 3.0: title block, the marker -30, then four counted sections:
// parts (each its record, B, R and B x R bytes of symbol bits), free texts,
// lines, dots. Version 2.0 (read only): title block, then the part count
// (0 or more, which is how the versions differ) and the same four sections
// with the version 2.0 records, symbols inside the part records.

inline constexpr int16_t PlanVersionMarker = -30;
// No valid schematic file can be larger: every count is at most 32767.
inline constexpr qint64 MaxPlanFileSize = TSchriftfeld::Size + 4 * 2 + 2
    + qint64(32767) * (TBauteilRecordV3::Size + 4 + BitsBufferSize)
    + qint64(32767) * (TTextRecordV3::Size + TLineRecordV3::Size + TPunktRecordV3::Size);

// One part of a version 3.0 file.
struct PlanPart {
    TBauteilRecordV3 Record;
    // The symbol's device bits, SymbolBitsSize(SymbolWidth, SymbolHeight)
    // bytes: rows top first, each SymbolRowBytes(SymbolWidth) long, the
    // leftmost pixel in the most significant bit, 0 black, 1 white.
    QByteArray Bits;
};

// A version 3.0 schematic, every list in file order.
struct PlanV3 {
    TSchriftfeld UserInfo;
    std::vector<PlanPart> Parts;
    // Free texts only: a part's two labels live in its record.
    std::vector<TTextRecordV3> Texts;
    std::vector<TLineRecordV3> Lines;
    std::vector<TPunktRecordV3> Punkte;
};

// A version 2.0 schematic as read, every list in file order.
struct PlanV2 {
    TSchriftfeld UserInfo;
    std::vector<TBauteilRecordV2> Parts;
    std::vector<TTextRecordV2> Texts;
    std::vector<TLineRecordV2> Lines;
    std::vector<TPunktRecordV2> Punkte;
};

// Why a file was refused.
enum class PlanFault {
    None,
    Truncated,       // ends inside a record, or a count needs more bytes than are left
    BadCount,        // a negative element count
    BadSymbolSize,   // negative symbol size, B or R, or fewer bits than the symbol needs
    SymbolTooLarge,  // B x R over BitsBufferSize
    BadSymbolBlock,  // a version 2.0 symbol beyond 64 x 61 pixels
    BadOrigin,       // a version 2.0 origin that shifts the symbol beyond BitsBufferSize
};

struct PlanReadResult {
    // PlanV2 for a version 2.0 file; meaningless unless Ok().
    std::variant<PlanV3, PlanV2> Plan;
    PlanFault Fault = PlanFault::None;
    QString Error;  // German, ready for a message box

    bool Ok() const { return Fault == PlanFault::None; }
    bool IsV2() const { return std::holds_alternative<PlanV2>(Plan); }
};

// Reads a whole schematic file. Every count, symbol size and record is
// checked against the bytes there are before anything is taken; fileName
// only names the file in the error.
PlanReadResult ReadPlanFile(QByteArrayView bytes, const QString& fileName);

struct PlanWriteResult {
    QByteArray Bytes;
    QString Error;  // German; empty on success

    bool Ok() const { return Error.isEmpty(); }
};

// Writes a version 3.0 file. B is SymbolRowBytes(SymbolWidth) and R is
// SymbolHeight; Bits shorter than the symbol needs are filled with white,
// longer ones cut. Refuses (nothing written) a list longer than 32767 or a
// symbol whose size is negative or whose bits exceed BitsBufferSize, which
// no reader could take back.
PlanWriteResult WritePlanFile(const PlanV3& plan, const QString& fileName);
