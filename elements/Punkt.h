#pragma once

#include "elements/Element.h"
#include "elements/Records.h"
#include "platform/Canvas.h"

// A junction dot: a 9 x 9 control holding a filled circle 5 pixels across
// centred on (Left + 4, Top + 4). Marked, moved and hovered through the
// base's left-button protocol only; no popup, no double-click.
class TPunkt : public TElement {
    Q_OBJECT
public:
    explicit TPunkt(QObject* owner = nullptr);

    // (Left, Top) as last written to or read from a record.
    TSmallPoint Position;

    // Draws the dot black on a foreign canvas, unscaled: the target's
    // mapping does any scaling. Leaves pen width 0, SRCAND, black pen and
    // brush and a clear brush style set.
    void PrintTo(TCanvas* Target, TPoint Offset) const;

    // Records of files and the clipboard.
    void SaveToRecordV2(TPunktRecordV2& R);
    void SaveToRecordV3(TPunktRecordV3& R);
    void LoadFromRecordV2(const TPunktRecordV2& R);
    void LoadFromRecordV3(const TPunktRecordV3& R);

protected:
    void Paint() override;
};
