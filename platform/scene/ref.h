#pragma once
// Handles that know when their object is gone. A Ref holds a pointer and
// the life token of the object that owns the pointee; once that object has
// been destroyed (at the end of the frame in which Destroy was asked), the
// Ref reads as empty. Frame tasks, timed calls and behaviour fields that
// point at other objects hold Refs, never raw pointers.

#include <memory>

namespace tumble {

using LifeToken = std::shared_ptr<const int>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr, const LifeToken& life) : ptr_(ptr), life_(life) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.Life()) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }

    // For the copier that remaps references inside a template copy.
    T* Raw() const { return ptr_; }
    const std::weak_ptr<const int>& Life() const { return life_; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<const int> life_;
};

}  // namespace tumble
