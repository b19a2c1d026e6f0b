// Only the list header: the element kinds stay forward declarations here,
// as they are for the main window's header, which holds the lists.
#include "elements/ElementList.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

static_assert(!IsComplete<TBauteil>::value && !IsComplete<TText>::value && !IsComplete<TLine>::value &&
                  !IsComplete<TPunkt>::value,
              "the list header must not need the element kinds' definitions");
static_assert(std::is_same_v<decltype(TBList().Items(0)), TBauteil*> &&
              std::is_same_v<decltype(TTList().Items(0)), TText*> &&
              std::is_same_v<decltype(TLList().Items(0)), TLine*> &&
              std::is_same_v<decltype(TPList().Items(0)), TPunkt*>);

// What a class holding the lists needs of them, built on the declarations
// alone; putting elements in, taking them out and freeing them live where
// the kinds are known.
template <class List>
void holdWithoutTheKind(const List& list)
{
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_THROW(list.Items(0), std::out_of_range);
}

TEST(ElementList, KindListsBuildOnForwardDeclarations)
{
    struct Holder {
        TBList b;
        TTList t;
        TLList l;
        TPList p;
    };
    auto h = std::make_unique<Holder>();
    holdWithoutTheKind(h->b);
    holdWithoutTheKind(h->t);
    holdWithoutTheKind(h->l);
    holdWithoutTheKind(h->p);
    h.reset();
}

} // namespace
