#pragma once

#include <cstdint>

class QWidget;

// Private window messages, delivered synchronously as on the original
// platform: SendMessage returns only after the receiver's handler finished.
constexpr unsigned WM_USER = 1024;

struct TMessage {
    unsigned Msg = 0;
    uint16_t WParam = 0;
    int32_t LParam = 0;
    int32_t Result = 0;
};

// A form that takes messages implements this; its Dispatch is a switch on
// the message number that calls the handler methods.
class TMessageReceiver {
public:
    virtual ~TMessageReceiver() = default;
    virtual void Dispatch(TMessage& Message) = 0;
};

// Calls the receiver's dispatcher; 0 when the widget takes no messages.
int32_t SendMessage(QWidget* Receiver, unsigned Msg, uint16_t WParam = 0, int32_t LParam = 0);

// The original control's Parent: the parent widget, skipping the viewport
// Qt puts inside a scroll area and widgets marked transparent for the chain.
QWidget* ParentOf(QWidget* w);
// Parent applied `levels` times (Parent.Parent.Parent is levels = 3).
QWidget* ParentChain(QWidget* w, int levels);
// Marks a widget that Qt needs but the original chain does not have
// (for example a main window's central widget).
void SetSkippedInParentChain(QWidget* w);
bool IsSkippedInParentChain(QWidget* w);

// The application's main form: the first form set here.
QWidget* ApplicationMainForm();
void SetApplicationMainForm(QWidget* form);
