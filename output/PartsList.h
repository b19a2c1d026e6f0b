#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "elements/Records.h"

// What the parts list reads of one part.
struct PartsListPart {
    QString Designator;      // the designator label's Text (a template may end in "#")
    QString ShownDesignator; // its ShownText
    QString Value;           // the value label's Text
    QString Description;
};

// The check states of the options dialog; Beschreibung counts only while
// its box is enabled as well as checked.
struct PartsListOptions {
    bool Zusammen = false;
    bool Beschreibung = false;
    bool DateiName = false;
    bool Schriftfeld = false;
};

// One part's line: designator, TAB "= " value, TAB description; at most 255 characters.
QString PartsListLine(const PartsListPart& Part, bool WithDescription);

// The whole list in memo lines: heading, optional title-block data, then
// the parts per family (families with more parts first), each family by
// ascending part number and closed by an empty line; with Zusammen, lines
// of one family with equal values merged. A numbered designator whose
// number is not a whole number raises the class library's conversion error.
QStringList BuildPartsListLines(const QVector<PartsListPart>& Parts, const PartsListOptions& Options,
                                const QString& PlanFileName, const TSchriftfeld& UserInfo);
