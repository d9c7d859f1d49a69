// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Short texts of a file, one for each of its spectra or columns (their titles, the columns' names), held
// as one text and where each ends in it, which copies share until one of them is changed (as SharedList). A
// line of a million numbers is a million spectra of one point each, most titled by nothing: a list of
// std::string would take 32 bytes a title, twice what its number takes in the file, and again for each
// spectrum read. Each text takes its bytes and 4 more here. The texts read as std::string_view; the list
// compares with, and converts to, a std::vector<std::string>.
//   TextList(std::vector<std::string>{"before", "", "after"}) -> size 3, [2] "after"
class TextList {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TextList* list, std::size_t index) : list(list), index(index) {}
        std::string_view operator*() const { return (*list)[index]; }
        const_iterator& operator++() {
            ++index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index == b.index;
        }

      private:
        const TextList* list = nullptr;
        std::size_t index = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    TextList() = default;
    explicit TextList(const std::vector<std::string>& texts) {
        reserve(texts.size());
        for (const std::string& text : texts) {
            push_back(text);
        }
    }
    TextList& operator=(const std::vector<std::string>& texts) { return *this = TextList(texts); }

    size_type size() const { return store ? store->ends.size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](size_type i) const {
        const std::size_t begin = i == 0 ? 0 : store->ends[i - 1];
        return std::string_view(store->text).substr(begin, store->ends[i] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    operator std::vector<std::string>() const { return std::vector<std::string>(begin(), end()); }

    // Changes make the list this object's own first, when it is shared. Throws std::length_error when the
    // texts would reach 4 GiB together (no file that is read holds that much).
    void push_back(std::string_view text) {
        Store& own = Own();
        if (text.size() > std::numeric_limits<std::uint32_t>::max() - own.text.size()) {
            throw std::length_error("TextList: 4 GiB of texts");
        }
        own.text.append(text);
        own.ends.push_back(static_cast<std::uint32_t>(own.text.size()));
    }
    // Room for `n` texts, and for `bytes` of their text together.
    void reserve(size_type n, size_type bytes = 0) {
        Store& own = Own();
        own.ends.reserve(n);
        own.text.reserve(bytes);
    }
    // Keeps the first `n` texts, or adds empty ones up to `n`.
    void resize(size_type n) {
        if (n < size()) {
            Store& own = Own();
            own.ends.resize(n);
            own.text.resize(n == 0 ? 0 : own.ends.back());
        }
        while (size() < n) {
            push_back({});
        }
    }
    void clear() { store.reset(); }

    friend bool operator==(const TextList& a, const TextList& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const TextList& a, const std::vector<std::string>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    struct Store {
        std::string text;
        std::vector<std::uint32_t> ends;
    };

    Store& Own() {
        if (!store) {
            store = std::make_shared<Store>();
        } else if (store.use_count() > 1) {
            store = std::make_shared<Store>(*store);
        }
        return *store;
    }

    std::shared_ptr<Store> store;
};
