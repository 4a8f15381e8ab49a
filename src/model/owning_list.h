// OwningList: a growable array of heap objects in insertion order that owns
// its elements and destroys them from the last position to the first.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace cssfilter {

template <class T>
class OwningList {
  public:
    // Iterates the elements as plain pointers (const ones through a const list);
    // null entries are visited like any other.
    template <class Pointer, class Base>
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Pointer;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Pointer;

        explicit Iterator(Base position) : position_(position) {}
        Pointer operator*() const { return position_->get(); }
        Iterator& operator++() {
            ++position_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return position_ == other.position_; }
        bool operator!=(const Iterator& other) const { return position_ != other.position_; }

      private:
        Base position_;
    };
    using iterator = Iterator<T*, typename std::vector<std::unique_ptr<T>>::iterator>;
    using const_iterator = Iterator<const T*, typename std::vector<std::unique_ptr<T>>::const_iterator>;

    OwningList() = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;
    OwningList(OwningList&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    OwningList& operator=(OwningList&& other) noexcept {
        if (this != &other) {
            clear();
            items_ = std::move(other.items_);
            other.items_.clear();
        }
        return *this;
    }
    ~OwningList() { clear(); }

    // Appends the element (null is kept as a null entry) and takes ownership.
    void append(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }

    // Makes room for `count` elements in all, so that appending up to that
    // many moves nothing; the elements and their order are unchanged.
    void reserve(std::size_t count) { items_.reserve(count); }

    // Moves every element of `from` to the end of this list, in order; `from`
    // is left empty and nothing is destroyed.
    void appendAll(OwningList& from) {
        items_.reserve(items_.size() + from.items_.size());
        for (auto& item : from.items_) items_.push_back(std::move(item));
        from.items_.clear();
    }

    // Removes and returns the last element (the list must not be empty).
    std::unique_ptr<T> takeLast() {
        std::unique_ptr<T> last = std::move(items_.back());
        items_.pop_back();
        return last;
    }

    // Destroys every element, last to first.
    void clear() {
        while (!items_.empty()) items_.pop_back();
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](std::size_t index) { return items_[index].get(); }
    const T* operator[](std::size_t index) const { return items_[index].get(); }
    T* back() { return items_.back().get(); }
    const T* back() const { return items_.back().get(); }

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

  private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace cssfilter
