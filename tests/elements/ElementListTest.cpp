/*
 * Checks how a list of elements frees, drops and indexes its entries, using real elements on a
 * widget. A fixture makes one element per mark, adds it to the list and keeps a guarded pointer to
 * it, so the tests can tell which elements were destroyed and which merely left the list. The last
 * test clicks an element whose own handler makes the list free it, and shows that destruction then
 * waits for the deferred delete event.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "elements/Element.h"
#include "elements/ElementList.h"
#include "support/Mouse.h"

namespace {

using List = TElementList<TElement>;

struct Fixture {
    QWidget panel;
    List list;
    // A QPointer turns null when its object is destroyed, so an element's fate can be read without
    // touching its memory.
    std::vector<QPointer<TElement>> made;

    explicit Fixture(std::vector<bool> marks)
    {
        for (bool m : marks) {
            auto* e = new TElement(&panel);
            e->SetMarked(m);
            list.Add(e);
            made.emplace_back(e);
        }
    }
    std::vector<bool> alive() const
    {
        std::vector<bool> r;
        for (const auto& p : made)
            r.push_back(!p.isNull());
        return r;
    }
};

TEST(ElementList, FreeMarkedTakesNeighbouringMarkedElements)
{
    // Runs of two and three marked neighbours, and marks at both ends, catch a loop that steps
    // over the entry sliding into a freed slot.
    Fixture f({true, true, false, true, true, true, false, true});
    f.list.FreeMarked();
    EXPECT_EQ(f.alive(), (std::vector<bool>{false, false, true, false, false, false, true, false}));
    ASSERT_EQ(f.list.Count(), 2);
    EXPECT_EQ(f.list.Items(0), f.made[2]);
    EXPECT_EQ(f.list.Items(1), f.made[6]);
}

TEST(ElementList, FreeAllAndEmptyList)
{
    Fixture f({true, false, true});
    f.list.FreeAll();
    EXPECT_EQ(f.list.Count(), 0);
    EXPECT_EQ(f.alive(), (std::vector<bool>{false, false, false}));
    f.list.FreeAll();
    f.list.FreeMarked();
    EXPECT_EQ(f.list.Count(), 0);
}

TEST(ElementList, NullEntriesArePackedAndSkipped)
{
    Fixture f({true, false});
    f.list.Insert(1, nullptr);
    // The list now holds marked, null, unmarked, null; FreeMarked must leave the unmarked element
    // alone at index 0.
    f.list.Add(nullptr);
    f.list.FreeMarked();
    EXPECT_EQ(f.list.Count(), 1);
    EXPECT_EQ(f.list.Items(0), f.made[1]);
    EXPECT_EQ(f.list.Remove(f.made[1]), 0);
    EXPECT_EQ(f.list.Remove(f.made[1]), -1);
    EXPECT_EQ(f.list.Count(), 0);
    EXPECT_NE(f.made[1], nullptr); // removing does not free
}

TEST(ElementList, BadIndexIsAnErrorNotACrash)
{
    Fixture f({false});
    EXPECT_THROW(f.list.Items(1), std::out_of_range);
    EXPECT_THROW(f.list.Items(-1), std::out_of_range);
    EXPECT_THROW(f.list.Delete(1), std::out_of_range);
    EXPECT_EQ(f.list.IndexOf(f.made[0]), 0);
}

// The popup's "Löschen" frees the element whose own mouse handler runs.
class SelfDeleting : public TElement {
public:
    using TElement::TElement;
    List* list = nullptr;
    bool afterwards = false;
    std::function<void()> afterHandler;
    void MouseUp(TMouseButton, TShiftState, int, int) override
    {
        list->FreeMarked();
        afterwards = GetMarked(); // still a live object here
        if (afterHandler)
            afterHandler();
    }
};

TEST(ElementList, FreeingAnElementInsideItsOwnHandlerWaitsForTheEventLoop)
{
    QWidget panel;
    panel.resize(100, 100);
    panel.show();
    List list;
    auto* e = new SelfDeleting(&panel);
    e->SetParent(&panel);
    e->SetBounds(10, 10, 20, 20);
    e->list = &list;
    e->SetMarked(true);
    list.Add(e);
    QPointer<TElement> p(e);
    bool hiddenInHandler = false, markedAfterFree = false;
    // Called while the element's handler is still running; the results go to locals so the later
    // checks need not touch the element.
    e->afterHandler = [&] {
        hiddenInHandler = !e->Visible();
        markedAfterFree = e->afterwards;
    };
    mouse::click(e, {1, 1});
    EXPECT_EQ(list.Count(), 0);
    // Still alive after the list freed it (ASan would see a freed element
    // touched), gone once the event loop ran.
    EXPECT_TRUE(markedAfterFree);
    EXPECT_TRUE(hiddenInHandler);
    // Naming DeferredDelete delivers the pending deletion here, without a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

}
