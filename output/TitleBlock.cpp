/*
 * Edits the author, dates and notes kept in UserInfo and, on request, draws them on the plan as a
 * title block. The click handler fills the dialog, shows it modally and writes the fields back
 * unless it was cancelled. If the dialog ends with mrCreateTitleBlock, TitleBlockLayout works out
 * the geometry and the handler turns each entry into a line or text element, marks it and groups
 * the lot. The layout depends on its arguments alone; even the text width comes in as a function.
 */
#include "output/TitleBlock.h"

#include <QDate>
#include <algorithm>
#include <QLineEdit>

#include "editor/Drumo.h"
#include "editor/SBEx.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "output/Info_dlg.h"
#include "output/TextLines.h"
#include "platform/MaskEdit.h"
#include "platform/Memo.h"

QVector<TitleBlockElement> TitleBlockLayout(QPoint Origin, const QString& Author, const QString& CreatedOn,
                                            const QString& ChangedOn, const QStringList& NotesLines,
                                            const std::function<int(const QString&)>& TextWidth)
{
    QVector<TitleBlockElement> out;
    auto line = [&](int x1, int y1, int x2, int y2) {
        out.append({true, Origin + QPoint(x1, y1), Origin + QPoint(x2, y2), QString()});
    };
    auto text = [&](int x, int y, const QString& s) { out.append({false, Origin + QPoint(x, y), QPoint(), s}); };

    line(0, 0, 252, 0);
    text(4, 4, QStringLiteral("Erstellt von:"));
    text(76, 4, Author);
    line(0, 20, 252, 20);
    text(4, 24, QStringLiteral("Erstellt am:"));
    text(76, 24, CreatedOn);
    line(0, 40, 252, 40);
    text(4, 44, QStringLiteral("Geändert am:"));
    text(76, 44, ChangedOn);
    line(0, 60, 252, 60);
    for (int i = 0; i < NotesLines.size(); ++i) {
        const QString first = NotesLines[i].left(TitleBlockPieceLength);
        // The first notes line sits at y 64, the third (i = 2) at 88.
        const int y = 64 + 12 * i;
        text(4, y, first);
        // A line of 30 characters or fewer still gives a second text, an empty one, so the block
        // holds two texts per notes line.
        text(4 + TextWidth(first), y, NotesLines[i].mid(TitleBlockPieceLength, TitleBlockPieceLength));
    }
    // Three notes lines put the last text at 88 and the bottom edge at 80 + 24 = 104. One line and
    // no line both give 80.
    const int B = NotesLines.isEmpty() ? 80 : 80 + 12 * (int(NotesLines.size()) - 1);
    line(0, B, 252, B);
    line(0, 0, 0, B);
    line(252, 0, 252, B);
    return out;
}

void TForm1::SB_UserInfoClick()
{
    TUserInfoDlg* d = UserInfoDlg;
    d->E_Autor->setText(UserInfo.Author);
    d->E_Datum1->SetText(UserInfo.CreatedOn);
    d->E_Datum2->SetText(UserInfo.ChangedOn);
    SetMemoTextLines(d->Memo, TextLines(UserInfo.Notes));
    // Today in the short date form the mask takes: two digits each.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
    // A date already entered stays; just a field still showing the empty mask gets today's date.
    for (TMaskEdit* e : {d->E_Datum1, d->E_Datum2})
        if (e->Text() == TUserInfoDlg::EmptyDate)
            e->SetText(today);

    const int r = ShowModal(d);
    if (r == mrCancel)
        return;
    UserInfo.Author = d->E_Autor->text().left(TSchriftfeld::AuthorLength);
    UserInfo.CreatedOn = d->E_Datum1->Text().left(TSchriftfeld::DateLength);
    UserInfo.ChangedOn = d->E_Datum2->Text().left(TSchriftfeld::DateLength);
    UserInfo.Notes = MemoTextCRLF(d->Memo).left(TSchriftfeld::NotesLength);
    if (r != mrCreateTitleBlock)
        return;

    const uint8_t savedStyle = DefLineStyle, savedWidth = DefLineWidth;
    DefLineStyle = 0;
    DefLineWidth = 1;
    // Eight pixels inside the visible corner: with the surface scrolled right by 200, the block
    // starts at x 208.
    const QPoint origin(DrumoBox->HorzScrollBar().Position() + 8, DrumoBox->VertScrollBar().Position() + 8);
    TMessage m;
    // The old selection goes first, because GroupMarked below works on what is marked and must
    // find the new elements alone.
    UMDeselectAll(m);

    TText measure;
    const auto width = [&measure](const QString& s) { return measure.MeasureText(s).X; };
    // In line mode every element lets presses through to the surface.
    const bool enabled = EditMode != mdLine;
    for (const TitleBlockElement& e : TitleBlockLayout(origin, d->E_Autor->text(), d->E_Datum1->Text(),
                                                       d->E_Datum2->Text(), MemoTextLines(d->Memo), width)) {
        TElement* made;
        if (e.IsLine) {
            TLine* l = NewLine(e.P1, e.P2);
            LineList.Add(l);
            made = l;
        } else {
            TText* t = NewText(e.Text, nullptr, e.P1.x(), e.P1.y());
            TextList.Add(t);
            made = t;
        }
        made->SetEnabled(enabled);
        made->SetMarked(true);
    }
    GroupMarked();
    DefLineStyle = savedStyle;
    DefLineWidth = savedWidth;
}
