#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

// The fixed-size element records of schematic files, the internal clipboard
// and cloning. Each record is a plain struct with an explicit little-endian
// encoder and decoder, so the byte layout never depends on the compiler.
//
// Encode() gives exactly Size bytes. Decode() reads the first Size bytes of
// its argument; bytes missing at the end of a shorter argument read as zero
// (a string goes as far as its bytes), so a decoder never reads outside what it is given (callers that must
// refuse short data check the length first).
//
// Strings are length-prefixed and stored in Windows-1252: the decoder takes
// at most the field's capacity whatever the length byte says, the encoder
// cuts to the capacity and fills the bytes behind the text with zeros.
// Reserved bytes are written as zero and ignored when read.

struct TPoint16 {
    int16_t X = 0;
    int16_t Y = 0;
    bool operator==(const TPoint16&) const = default;
};

// Capacity of the elements' string fields (texts, designators, values,
// descriptions, font names).
inline constexpr int RecordStringLength = 30;

// Bytes per row of a symbol's device bits: whole 16-bit words.
inline constexpr int SymbolRowBytes(int width)
{
    return width > 0 ? (width + 15) / 16 * 2 : 0;
}

// Bytes of a symbol's device bits: rows top first, leftmost pixel in the
// most significant bit, 0 black, 1 white.
inline constexpr int SymbolBitsSize(int width, int height)
{
    return height > 0 ? SymbolRowBytes(width) * height : 0;
}

// Every symbol passes through the main window's bits buffer of this size
// (files, the clipboard, cloning), so no symbol may need more.
inline constexpr int BitsBufferSize = 10000;

inline constexpr bool SymbolFitsBitsBuffer(int width, int height)
{
    return width >= 0 && height >= 0 && SymbolBitsSize(width, height) <= BitsBufferSize;
}

// Width or height of a symbol whose drawing is moved by `shift` onto a
// canvas 3 pixels larger (the version 2.0 reader's shift to the 3.0
// origin): larger still for a shift above 3; a negative shift counts as 0.
inline constexpr int ShiftedSymbolExtent(int extent, int shift)
{
    return std::max(extent + 3, std::max(shift, 0) + extent);
}

struct TPunktRecordV2 {
    static constexpr int Size = 6;
    int16_t x = 0;  // the dot's Left
    int16_t y = 0;  // the dot's Top
    int16_t Group = 0;

    QByteArray Encode() const;
    static TPunktRecordV2 Decode(QByteArrayView bytes);
    bool operator==(const TPunktRecordV2&) const = default;
};

struct TPunktRecordV3 : TPunktRecordV2 {
    static constexpr int Size = 16;

    QByteArray Encode() const;
    static TPunktRecordV3 Decode(QByteArrayView bytes);
    bool operator==(const TPunktRecordV3&) const = default;
};

struct TLineRecordV2 {
    static constexpr int Size = 14;
    TPoint16 Origin;
    TPoint16 StartPoint;
    TPoint16 EndPoint;
    int16_t Group = 0;

    QByteArray Encode() const;
    static TLineRecordV2 Decode(QByteArrayView bytes);
    bool operator==(const TLineRecordV2&) const = default;
};

struct TLineRecordV3 : TLineRecordV2 {
    static constexpr int Size = 24;
    static constexpr uint8_t MaxLineStyle = 4;
    // 0..4; the decoder reads a style above 4 as 0 (solid), so no reader
    // indexes past the five line patterns.
    uint8_t LineStyle = 0;
    uint8_t LineWidth = 1;

    QByteArray Encode() const;
    static TLineRecordV3 Decode(QByteArrayView bytes);
    bool operator==(const TLineRecordV3&) const = default;
};

struct TTextRecordV2 {
    static constexpr int Size = 112;
    // Font style bits; the other four bits are written as zero and ignored.
    static constexpr uint8_t fsBold = 1;
    static constexpr uint8_t fsItalic = 2;
    static constexpr uint8_t fsUnderline = 4;
    static constexpr uint8_t fsStrikeOut = 8;

    TPoint16 Origin;
    QString Text;
    QString ShownText;
    bool IsPartLabel = false;
    bool EditorMode = false;
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    QString FontName;  // empty: the reader keeps the text's own font name
    int16_t FontSize = 0;  // points
    uint8_t FontStyle = 0;
    int16_t Group = 0;

    // What the text shows: ShownText for a template ending in "#".
    QString ShownString() const { return Text.endsWith(QLatin1Char('#')) ? ShownText : Text; }

    QByteArray Encode() const;
    static TTextRecordV2 Decode(QByteArrayView bytes);
    bool operator==(const TTextRecordV2&) const = default;
};

struct TTextRecordV3 : TTextRecordV2 {
    static constexpr int Size = 124;

    QByteArray Encode() const;
    static TTextRecordV3 Decode(QByteArrayView bytes);
    bool operator==(const TTextRecordV3&) const = default;
};

// Version 3.0 part. The symbol's bits travel beside the record (in a file
// right after it); the record's 4-byte address field at offset 9 is written
// as zero and ignored when read.
struct TBauteilRecordV3 {
    static constexpr int Size = 299;
    TPoint16 Origin;
    int16_t SymbolWidth = 0;
    int16_t SymbolHeight = 0;
    bool IsLibraryItem = false;
    TTextRecordV2 DesignatorLabel;
    TTextRecordV2 ValueLabel;
    TPoint16 DesignatorOffset;  // designator label's Left/Top minus the part's
    TPoint16 ValueOffset;       // value label's Left/Top minus the part's
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    QString Description;
    int16_t Group = 0;

    QByteArray Encode() const;
    static TBauteilRecordV3 Decode(QByteArrayView bytes);
    bool operator==(const TBauteilRecordV3&) const = default;
};

// The one-bit symbol inside a version 2.0 part: 8 byte columns of 61 rows;
// pixel (x, y) is bit (x mod 8) of Data[(x div 8) * 61 + y], the least
// significant bit leftmost, a set bit black.
struct TSymbolBlockV2 {
    static constexpr int Size = 492;
    static constexpr int MaxWidth = 64;
    static constexpr int MaxHeight = 61;
    static constexpr int DataSize = 488;

    int16_t Width = 0;
    int16_t Height = 0;
    std::array<uint8_t, DataSize> Data{};

    // Within 0..64 x 0..61, so every pixel lies in Data.
    bool IsValid() const;
    // Byte columns in use: width div 8, plus one for a partial column.
    int Columns() const;
    // False outside the block's width and height.
    bool IsBlack(int x, int y) const;
    void SetBlack(int x, int y, bool black);
    // The symbol as version 3.0 device bits (SymbolBitsSize bytes); empty
    // for an invalid block.
    QByteArray DeviceBits() const;

    QByteArray Encode() const;
    static TSymbolBlockV2 Decode(QByteArrayView bytes);
    bool operator==(const TSymbolBlockV2&) const = default;
};

// Version 2.0 part, read only: the symbol lives inside the record.
struct TBauteilRecordV2 {
    static constexpr int Size = 771;
    TPoint16 Origin;
    TSymbolBlockV2 Symbol;
    bool IsLibraryItem = false;
    TTextRecordV2 DesignatorLabel;
    TTextRecordV2 ValueLabel;
    TPoint16 DesignatorOffset;
    TPoint16 ValueOffset;
    int16_t x = 0;  // Left minus Origin.X
    int16_t y = 0;  // Top minus Origin.Y
    int16_t Width = 0;
    int16_t Height = 0;
    QString Description;
    int16_t Group = 0;

    // The reader moves the drawing by (4, 4) minus a non-zero origin; false
    // when the moved symbol would no longer fit into the bits buffer.
    bool OriginShiftFits() const;

    // Encoding exists for building test files; the program writes 3.0 only.
    QByteArray Encode() const;
    static TBauteilRecordV2 Decode(QByteArrayView bytes);
    bool operator==(const TBauteilRecordV2&) const = default;
};

// The title block at the head of every schematic file.
struct TSchriftfeld {
    static constexpr int Size = 325;
    static constexpr int AuthorLength = 50;
    static constexpr int DateLength = 8;
    static constexpr int NotesLength = 255;

    QString Author;
    QString CreatedOn;
    QString ChangedOn;
    QString Notes;

    QByteArray Encode() const;
    static TSchriftfeld Decode(QByteArrayView bytes);
    bool operator==(const TSchriftfeld&) const = default;
};

// Little-endian 16-bit access for the file readers and writers.
void AppendInt16(QByteArray& out, int16_t v);
int16_t ReadInt16(const char* p);
