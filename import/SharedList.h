// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// A list that its copies share until one of them is changed. What is the same for every spectrum of a file
// (the titles of its spectra, the names of its columns, which of them are axes) is then held once however
// many of its spectra are read: a file of 50,000 spectra in columns would otherwise hold 50,000 copies of
// a list of 50,000 titles. It reads as a const std::vector<T> reads, and converts to one.
//   SharedList<int> a(std::vector<int>{1, 2}); SharedList<int> b = a; -> one list {1, 2}
//   b.push_back(3) -> a {1, 2}, b {1, 2, 3}
template <class T> class SharedList {
  public:
    using List = std::vector<T>;
    using value_type = T;
    using size_type = std::size_t;
    using const_reference = typename List::const_reference;
    using const_iterator = typename List::const_iterator;
    using iterator = const_iterator;

    SharedList() = default;
    explicit SharedList(List items) : list(std::make_shared<List>(std::move(items))) {}
    SharedList& operator=(List items) {
        list = std::make_shared<List>(std::move(items));
        return *this;
    }

    const List& Items() const {
        static const List none;
        return list ? *list : none;
    }
    operator const List&() const { return Items(); }

    size_type size() const { return list ? list->size() : 0; }
    bool empty() const { return size() == 0; }
    const_reference operator[](size_type i) const { return (*list)[i]; }
    const_reference front() const { return list->front(); }
    const_reference back() const { return list->back(); }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }

    // Changes make the list this object's own first, when it is shared.
    void push_back(T item) { Own().push_back(std::move(item)); }
    template <class... Args> void emplace_back(Args&&... args) {
        Own().emplace_back(std::forward<Args>(args)...);
    }
    void reserve(size_type n) { Own().reserve(n); }
    void resize(size_type n) { Own().resize(n); }
    void clear() { list.reset(); }

    friend bool operator==(const SharedList& a, const SharedList& b) { return a.Items() == b.Items(); }
    friend bool operator==(const SharedList& a, const List& b) { return a.Items() == b; }

  private:
    List& Own() {
        if (!list) {
            list = std::make_shared<List>();
        } else if (list.use_count() > 1) {
            list = std::make_shared<List>(*list);
        }
        return *list;
    }

    std::shared_ptr<List> list;
};
