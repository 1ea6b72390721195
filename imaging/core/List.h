#pragma once
// Doubly linked list of item pointers: a first and a last cell, each cell
// holding next, previous and the item. The list never owns its items: Clear
// and the destructor free the cells only. The count is found by walking.
#include <cstddef>
#include <iterator>

template <typename T>
class cList {
public:
    struct Cell {
        Cell* next = nullptr;
        Cell* prev = nullptr;
        T item{};
    };

    // A cell pointer with a started and a reverse flag. Walking follows next
    // (prev when reversed) until a cell has none. Also a forward iterator.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        Iterator() = default;
        explicit Iterator(Cell* c, bool started = true, bool reverse = false)
            : cell(c), started(started), reverse(reverse) {}

        T& operator*() const { return cell->item; }
        Iterator& operator++() {
            cell = reverse ? cell->prev : cell->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& o) const { return cell == o.cell; }

        bool AtEnd() const { return cell == nullptr; }
        // The item of the current cell, or none past the end.
        T Item() const { return cell ? cell->item : T{}; }

        Cell* cell = nullptr;
        bool started = false;
        bool reverse = false;
    };

    cList() = default;
    ~cList() { Clear(); }
    cList(const cList&) = delete;
    cList& operator=(const cList&) = delete;

    // Appends a new cell after the last one; returns it.
    Cell* Append(T item) { return InsertAfter(last, item); }
    // Inserts a new cell directly after `at` (at the front when `at` is null).
    Cell* InsertAfter(Cell* at, T item) {
        Cell* c = new Cell{nullptr, nullptr, item};
        LinkAfter(at, c);
        return c;
    }
    // Inserts a new cell directly before `at` (at the end when `at` is null).
    Cell* InsertBefore(Cell* at, T item) {
        Cell* c = new Cell{nullptr, nullptr, item};
        LinkBefore(at, c);
        return c;
    }

    // Unlinks a cell of this list and frees it; the item stays.
    void Delete(Cell* c) {
        if (!c) return;
        Unlink(c);
        delete c;
    }
    // Frees the first cell that holds the item; false when none does.
    bool Remove(T item) {
        Cell* c = CellOf(item);
        if (!c) return false;
        Delete(c);
        return true;
    }
    // Moves a cell of this list directly after (after != 0) or before another one.
    void Move(Cell* moved, Cell* target, bool after) {
        if (!moved || !target || moved == target) return;
        Unlink(moved);
        if (after)
            LinkAfter(target, moved);
        else
            LinkBefore(target, moved);
    }

    // Frees every cell (never the items); first and last become null.
    void Clear() {
        Cell* c = first;
        while (c) {
            Cell* next = c->next;
            delete c;
            c = next;
        }
        first = last = nullptr;
    }

    int Count() const {
        int n = 0;
        for (const Cell* c = first; c; c = c->next) ++n;
        return n;
    }
    bool IsEmpty() const { return first == nullptr; }

    // The cell holding the item, or null.
    Cell* CellOf(T item) const {
        for (Cell* c = first; c; c = c->next)
            if (c->item == item) return c;
        return nullptr;
    }
    // Positioned on the cell holding the item, or on the first cell when none does.
    Iterator Find(T item) const {
        Cell* c = CellOf(item);
        return Iterator(c ? c : first, true, false);
    }
    // 1-based position of the cell holding the item; 0 when none does.
    int IndexOf(T item) const {
        int i = 1;
        for (const Cell* c = first; c; c = c->next, ++i)
            if (c->item == item) return i;
        return 0;
    }
    // The item at a 1-based position; any position outside 1 ... Count gives
    // the first item, an empty list none.
    T GetAt(int index) const {
        if (!first) return T{};
        int i = 1;
        for (const Cell* c = first; c; c = c->next, ++i)
            if (i == index) return c->item;
        return first->item;
    }
    T ItemAt(int index) const { return GetAt(index); }
    T First() const { return first ? first->item : T{}; }
    T Last() const { return last ? last->item : T{}; }

    Iterator begin() const { return Iterator(first); }
    Iterator end() const { return Iterator(nullptr); }
    // Walks from the last cell towards the first.
    Iterator rbegin() const { return Iterator(last, true, true); }

    Cell* first = nullptr;
    Cell* last = nullptr;

private:
    void Unlink(Cell* c) {
        (c->prev ? c->prev->next : first) = c->next;
        (c->next ? c->next->prev : last) = c->prev;
        c->next = c->prev = nullptr;
    }
    void LinkAfter(Cell* at, Cell* c) {
        if (!at) {  // front
            c->prev = nullptr;
            c->next = first;
            (first ? first->prev : last) = c;
            first = c;
            return;
        }
        c->prev = at;
        c->next = at->next;
        (at->next ? at->next->prev : last) = c;
        at->next = c;
    }
    void LinkBefore(Cell* at, Cell* c) {
        if (!at) {  // end
            c->next = nullptr;
            c->prev = last;
            (last ? last->next : first) = c;
            last = c;
            return;
        }
        c->next = at;
        c->prev = at->prev;
        (at->prev ? at->prev->next : first) = c;
        at->prev = c;
    }
};
