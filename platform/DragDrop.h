#pragma once

#include <QCursor>
#include <QPoint>
#include <functional>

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

// X and Y are in the target's (Sender's) coordinates. Accept comes in true.
using TDragOverEvent = std::function<void(QWidget* Sender, QWidget* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QWidget* Sender, QWidget* Source, int X, int Y)>;
// Target is the control dropped on, or nullptr when nothing took the drop;
// X and Y are in the target's coordinates (the source's without a target).
using TEndDragEvent = std::function<void(QWidget* Sender, QWidget* Target, int X, int Y)>;

// A control without a drag-over handler accepts nothing.
void SetOnDragOver(QWidget* Target, TDragOverEvent Handler);
void SetOnDragDrop(QWidget* Target, TDragDropEvent Handler);
void SetOnEndDrag(QWidget* Source, TEndDragEvent Handler);

// Begins a drag of Source, pressed at Start (Source's coordinates) with the
// left button held. Immediate starts at once; otherwise the drag is pending
// until the pointer has moved far enough. DragCursor shows over an accepting
// target, the no-drop cursor elsewhere. A drag already running is ended first.
void BeginDrag(QWidget* Source, QPoint Start, bool Immediate = false,
               const QCursor& DragCursor = QCursor(Qt::DragMoveCursor));
// Ends the drag without a drop (the source still hears of the end).
void CancelDrag();
// A drag is pending or running for this source.
bool DragPending(const QWidget* Source);
// A drag has passed its threshold and is running.
bool Dragging();

// The control under a screen point that takes mouse input: visible, enabled
// and not transparent for the mouse; nullptr over no window of the program.
QWidget* FindDragTarget(QPoint GlobalPos);
