#include <cstring>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "elements/Bauteil.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

TBauteil* TForm1::CloneBauteil(TBauteil* Source)
{
    TBauteilRecordV3 R;
    Source->SaveToRecordV3(R);
    const QByteArray bits = Source->Symbol ? Source->Symbol->GetBitmapBits() : QByteArray();
    // The same limit as the schematic file's: nothing goes beyond the buffer.
    if (bits.size() > BitsBufferSize)
        throw EInOutError(QStringLiteral("Das Bauteilsymbol ist größer als 10.000 Byte und kann nicht kopiert werden."));
    TBauteil* C = BitsBuffer ? nullptr : CreateBauteilV3(R, bits);
    if (!C) {
        std::memcpy(BitsBuffer, bits.constData(), static_cast<size_t>(bits.size()));
        C = CreateBauteilV3(R, QByteArray::fromRawData(reinterpret_cast<const char*>(BitsBuffer), bits.size()));
    }
    // A stand-in's own file goes with every copy.
    C->StandIn = Source->StandIn;
    C->StandInFile = Source->StandInFile;
    return C;
}
