#pragma once

#include <QString>
#include <optional>

#include "elements/Element.h"
#include "elements/Records.h"
#include "platform/Canvas.h"

// A free text, a part's label or a label placeholder of the symbol editor:
// one line of text in a control sized to the text's extent in its font.
class TText : public TElement {
    Q_OBJECT
public:
    explicit TText(QObject* owner = nullptr);

    // Longest string a text holds; longer ones are cut.
    static constexpr int MaxLength = 30;

    // As entered; for a designator label the template, which may end in "#".
    // Written directly only by record readers; SetText also resizes.
    QString Text;
    // Shown instead of Text while Text ends in "#" (the numbered designator).
    QString ShownText;
    // A label placeholder: follows left drags inside the symbol editor only.
    bool EditorMode = false;
    // One of a part's two labels (not saved or copied as a free text).
    bool IsPartLabel = false;
    // The text's font ("ARIAL" 7 at first); its colour is set by each paint.
    // Changing it directly does not resize; AssignFont does.
    TFont Font;

    // Text := S cut to 30 characters; the size becomes the extent of Text.
    void SetText(const QString& S);
    // ShownText := S cut to 30 characters; the size becomes its extent.
    void SetShownText(const QString& S);
    // Takes over F's name, size and style and measures Text again; nullptr
    // changes nothing.
    void AssignFont(const TFont* F);
    // The last character of Text is "#".
    bool IsAutoNumbered() const;
    // What the text shows: ShownText when auto-numbered, else Text.
    QString ShownString() const;
    // Extent of S in the text's font, in screen pixels.
    TPoint MeasureText(const QString& S) const;

    // Draws the shown string in black at (Left - Offset.X, Top - Offset.Y)
    // with the font height in the target's logical units, so it scales with
    // the target's mapping. Leaves SRCAND, a clear brush and the font set.
    void PrintTo(TCanvas* Target, TPoint Offset) const;

    // Records of files and the clipboard; the readers end with SetText, so
    // the text is measured afresh in the stored font.
    void SaveToRecordV2(TTextRecordV2& R) const;
    void SaveToRecordV3(TTextRecordV3& R) const;
    void LoadFromRecordV2(const TTextRecordV2& R);
    void LoadFromRecordV3(const TTextRecordV3& R);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // A placeholder being dragged goes back to where the press found it.
    void CaptureLost() override;
    // Fills the text dialog (TextDlg) with the string and the font and has
    // the application's main window show it and apply it.
    void DblClick() override;

protected:
    void Paint() override;

private:
    void resizeTo(const QString& S);
    void repaintIfShownChanged(const QString& before);
    void placeholderMove(TShiftState Shift, int X, int Y);
    // A placeholder's place at the press of its drag, while the drag lasts.
    std::optional<QPoint> m_dragFrom;
};
