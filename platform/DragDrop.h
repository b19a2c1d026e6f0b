#pragma once

#include <QCursor>
#include <QPoint>
#include <functional>

class QObject;
class QWidget;

// In-program drag and drop of controls, as the original's class library did
// it: on the press's mouse grab, not through the desktop. A deferred drag
// starts once the pointer has moved DragThreshold pixels with the left button
// held; then every move asks the control under the pointer (disabled and
// hidden ones let it through to what lies beneath) whether it accepts the
// source, the release drops on the control that accepted last, the source
// hears of the end, and the source always gets its mouse-up afterwards.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

constexpr int DragThreshold = 5;

// Sources and targets are controls: widgets or graphic controls (TPaintBox).
// X and Y are in the target's (Sender's) coordinates. Accept comes in true.
using TDragOverEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;
// Target is the control dropped on, or nullptr when nothing took the drop;
// X and Y are in the target's coordinates (the source's without a target).
using TEndDragEvent = std::function<void(QObject* Sender, QObject* Target, int X, int Y)>;

// A control without a drag-over handler accepts nothing.
void SetOnDragOver(QObject* Target, TDragOverEvent Handler);
void SetOnDragDrop(QObject* Target, TDragDropEvent Handler);
void SetOnEndDrag(QObject* Source, TEndDragEvent Handler);

// Begins a drag of Source, pressed at Start (Source's coordinates) with the
// left button held. Immediate starts at once; otherwise the drag is pending
// until the pointer has moved far enough. DragCursor shows over an accepting
// target, the no-drop cursor elsewhere. A drag already running is ended first.
void BeginDrag(QObject* Source, QPoint Start, bool Immediate = false,
               const QCursor& DragCursor = QCursor(Qt::DragMoveCursor));
// Ends the drag without a drop (the source still hears of the end).
void CancelDrag();
// A drag is pending or running for this source.
bool DragPending(const QObject* Source);
// A drag has passed its threshold and is running.
bool Dragging();

// The control under a screen point that takes mouse input: visible, enabled
// and not transparent for the mouse, a graphic control where one lies on
// the widget there; nullptr over no window of the program.
QObject* FindDragTarget(QPoint GlobalPos);
