#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

/// A list of plain values that keeps up to N of them inside itself and only goes to the heap
/// when it grows past that. A level holds hundreds of records, each with ten short settings
/// lists (two or four entries); as std::vectors they cost a level build thousands of small
/// allocations and frees. Its interface is the part of std::vector those records need.
template <typename T, std::size_t N>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T>, "SmallList holds plain values only");

  public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    SmallList() = default;
    SmallList(size_type count, const T& value) { resize(count, value); }
    SmallList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    // Counts are not iterators: ReferenceList(4, 0) is four zeros.
    template <typename It>
    requires(!std::is_integral_v<It>) SmallList(It first, It last) { assign(first, last); }

    SmallList(const SmallList&) = default;
    SmallList& operator=(const SmallList&) = default;
    // A moved-from list is left empty (its heap part, if any, has gone with the move).
    SmallList(SmallList&& other) noexcept : size_(other.size_), heap_(std::move(other.heap_)) {
        std::copy(other.inline_, other.inline_ + N, inline_);
        other.size_ = 0;
    }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) {
            size_ = other.size_;
            std::copy(other.inline_, other.inline_ + N, inline_);
            heap_ = std::move(other.heap_);
            other.size_ = 0;
            other.heap_.clear();
        }
        return *this;
    }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return OnHeap() ? heap_.data() : inline_; }
    const T* data() const { return OnHeap() ? heap_.data() : inline_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void clear() {
        heap_.clear();
        size_ = 0;
    }

    void push_back(const T& value) {
        if (size_ < N) {
            inline_[size_] = value;
        } else {
            if (size_ == N) heap_.assign(inline_, inline_ + N);
            heap_.push_back(value);
        }
        ++size_;
    }

    void resize(size_type count, const T& value = T()) {
        if (count <= N) {
            if (OnHeap()) {
                std::copy(heap_.begin(), heap_.begin() + static_cast<std::ptrdiff_t>(count),
                          inline_);
                heap_.clear();
            } else if (count > size_) {
                std::fill(inline_ + size_, inline_ + count, value);
            }
        } else {
            if (!OnHeap()) heap_.assign(inline_, inline_ + size_);
            heap_.resize(count, value);
        }
        size_ = static_cast<std::uint32_t>(count);
    }

    template <typename It>
    requires(!std::is_integral_v<It>) void assign(It first, It last) {
        clear();
        for (; first != last; ++first)
            push_back(*first);
    }
    void assign(size_type count, const T& value) {
        clear();
        resize(count, value);
    }

    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SmallList& a, const SmallList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SmallList& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    bool OnHeap() const { return size_ > N; }

    std::uint32_t size_ = 0;
    T inline_[N]{};
    // Holds every element once the list has outgrown its inline part.
    std::vector<T> heap_;
};
