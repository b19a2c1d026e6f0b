#pragma once

#include <QObject>
#include <QString>

#include "elements/ElementList.h"

// One library group: its name (at most 255 characters) and its parts in
// file order. The main window owns the record (it is the record's QObject
// parent, so a record still held at shutdown goes with the window); the
// parts are the window's too and only listed here.
struct TLibGroup : public QObject {
    explicit TLibGroup(QObject* owner) : QObject(owner) {}

    QString Name;
    TBList Parts;
};
