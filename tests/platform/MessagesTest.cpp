/*
 * Checks that a message reaches its receiver before the send returns, and that walking up the
 * parents passes over helper widgets. A widget that is no receiver, or a null one, answers 0.
 */
#include <QScrollArea>
#include <gtest/gtest.h>

#include "platform/Messages.h"

namespace {

class Receiver : public QWidget, public TMessageReceiver {
public:
    QList<TMessage> got;
    void Dispatch(TMessage& m) override
    {
        got << m;
        m.Result = 77;
    }
};

TEST(Messages, SendIsSynchronousAndCarriesParameters)
{
    Receiver r;
    EXPECT_EQ(SendMessage(&r, WM_USER + 3, 0xFFFF, -262144), 77);
    ASSERT_EQ(r.got.size(), 1);
    EXPECT_EQ(r.got[0].Msg, WM_USER + 3);
    EXPECT_EQ(r.got[0].WParam, 0xFFFF);
    EXPECT_EQ(r.got[0].LParam, -262144);
    QWidget plain;
    EXPECT_EQ(SendMessage(&plain, WM_USER), 0);
    EXPECT_EQ(SendMessage(nullptr, WM_USER), 0);
}

TEST(Messages, ParentChainSkipsScrollViewportsAndMarkedWidgets)
{
    Receiver form;
    auto* client = new QWidget(&form);
    SetSkippedInParentChain(client);
    auto* box = new QScrollArea(client);
    auto* panel = new QWidget;
    box->setWidget(panel);
    auto* element = new QWidget(panel);
    EXPECT_EQ(ParentOf(element), panel);
    EXPECT_EQ(ParentOf(panel), box);
    // The steps are panel, box, form. The scroll area's viewport and the marked client do not
    // count, and a fourth step runs off the top.
    EXPECT_EQ(ParentChain(element, 3), &form);
    EXPECT_EQ(ParentChain(element, 4), nullptr);
    SendMessage(ParentChain(element, 3), WM_USER + 1);
    EXPECT_EQ(form.got.size(), 1);
}

} // namespace
