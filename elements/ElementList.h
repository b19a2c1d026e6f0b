#pragma once

#include <QString>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/Controls.h"

class TBauteil;
class TText;
class TLine;
class TPunkt;

// A list of element references of one kind. It does not own its elements:
// they belong to their owner, and the list frees them only in FreeAll and
// FreeMarked. Entries may be null until Pack removes them.
template <class T>
class TElementList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }

    T* Items(int Index) const
    {
        check(Index);
        return m_items[static_cast<size_t>(Index)];
    }
    void SetItem(int Index, T* Item)
    {
        check(Index);
        m_items[static_cast<size_t>(Index)] = Item;
    }

    int Add(T* Item)
    {
        m_items.push_back(Item);
        return Count() - 1;
    }
    void Insert(int Index, T* Item)
    {
        if (Index < 0 || Index > Count())
            throwIndex(Index);
        m_items.insert(m_items.begin() + Index, Item);
    }
    void Delete(int Index)
    {
        check(Index);
        m_items.erase(m_items.begin() + Index);
    }
    // Removes the first entry of Item; its former index, or -1.
    int Remove(T* Item)
    {
        int i = IndexOf(Item);
        if (i >= 0)
            Delete(i);
        return i;
    }
    int IndexOf(T* Item) const
    {
        auto it = std::find(m_items.begin(), m_items.end(), Item);
        return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    }
    // Empties the list without freeing anything.
    void Clear() { m_items.clear(); }
    // Drops the null entries.
    void Pack() { std::erase(m_items, nullptr); }

    // In list order, first to last; each entry is gone before its element
    // is freed. One pass, however long the list.
    void FreeAll()
    {
        for (T*& slot : m_items) {
            T* e = slot;
            slot = nullptr;
            FreeControl(e);
        }
        m_items.clear();
    }

    // Every marked element, neighbours too; the others keep their order.
    void FreeMarked()
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            T* e = m_items[i];
            m_items[i] = nullptr;
            if (e && e->GetMarked())
                FreeControl(e);
            else if (e)
                m_items[kept++] = e;
        }
        m_items.resize(kept);
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    void check(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throwIndex(Index);
    }
    [[noreturn]] static void throwIndex(int Index)
    {
        throw std::out_of_range(
            QString("Listenindex überschreitet das Maximum (%1)").arg(Index).toStdString());
    }

    std::vector<T*> m_items;
};

using TBList = TElementList<TBauteil>;
using TTList = TElementList<TText>;
using TLList = TElementList<TLine>;
using TPList = TElementList<TPunkt>;
