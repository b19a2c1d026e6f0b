#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One element of a drawn title block: a line from P1 to P2, or a text with
// its top-left corner at P1.
struct TitleBlockElement {
    bool IsLine = false;
    QPoint P1;
    QPoint P2;
    QString Text;
};

// A description line is shown in two texts of 30 characters side by side;
// what lies beyond is not shown.
constexpr int TitleBlockPieceLength = 30;

// The block's lines and texts in the order they are made, with the top-left
// corner at Origin: 252 pixels wide, three rows of caption and value, then
// two texts per description line 12 pixels apart, closed 16 pixels below
// the last one (at 80 without description). TextWidth measures a text in
// the default text font, which places the second piece of a line.
QVector<TitleBlockElement> TitleBlockLayout(QPoint Origin, const QString& Author, const QString& CreatedOn,
                                            const QString& ChangedOn, const QStringList& NotesLines,
                                            const std::function<int(const QString&)>& TextWidth);
