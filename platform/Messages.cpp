/*
 * Passes messages to widgets by direct call and finds a widget's parent while leaving out helpers
 * in between. The mark for skipping is a dynamic property on the widget itself. The main form is
 * held by a guarded pointer that turns null when the form is destroyed.
 */
#include "platform/Messages.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QVariant>
#include <QWidget>

static const char* const kSkipProperty = "drumoSkipInParentChain";

int32_t SendMessage(QWidget* Receiver, unsigned Msg, uint16_t WParam, int32_t LParam)
{
    // A cross cast from the widget to the interface; a null Receiver gives null here too.
    auto* r = dynamic_cast<TMessageReceiver*>(Receiver);
    if (!r)
        return 0;
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    r->Dispatch(m);
    return m.Result;
}

static bool skipped(QWidget* w)
{
    if (w->property(kSkipProperty).toBool())
        return true;
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

QWidget* ParentOf(QWidget* w)
{
    if (!w)
        return nullptr;
    QWidget* p = w->parentWidget();
    while (p && skipped(p))
        p = p->parentWidget();
    return p;
}

QWidget* ParentChain(QWidget* w, int levels)
{
    for (int i = 0; i < levels && w; ++i)
        w = ParentOf(w);
    return w;
}

bool IsSkippedInParentChain(QWidget* w)
{
    return skipped(w);
}

void SetSkippedInParentChain(QWidget* w)
{
    w->setProperty(kSkipProperty, true);
}

static QPointer<QWidget>& mainForm()
{
    static QPointer<QWidget> form;
    return form;
}

QWidget* ApplicationMainForm()
{
    return mainForm().data();
}

void SetApplicationMainForm(QWidget* form)
{
    // Later calls change nothing while the first form lives.
    if (!mainForm())
        mainForm() = form;
}
