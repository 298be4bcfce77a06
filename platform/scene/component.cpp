#include "platform/scene/component.h"

#include <cstddef>
#include <vector>

namespace tumble {

namespace {

// What a cast from one concrete type to one asked-for type gave: whether it
// found one, and where that part lies from the component's own start (the
// same for every object of that concrete type).
struct KnownCast {
    const std::type_info* concrete = nullptr;
    const std::type_info* wanted = nullptr;
    std::ptrdiff_t offset = 0;
    bool found = false;
};

// Open addressing on the two type records' addresses; kept at most half full.
struct KnownCasts {
    std::vector<KnownCast> slots = std::vector<KnownCast>(256);
    size_t used = 0;

    size_t SlotOf(const std::type_info* concrete, const std::type_info* wanted) const {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(concrete)) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(wanted));
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & (slots.size() - 1);
    }
    KnownCast& Find(const std::type_info* concrete, const std::type_info* wanted) {
        const size_t mask = slots.size() - 1;
        for (size_t i = SlotOf(concrete, wanted);; i = (i + 1) & mask) {
            KnownCast& k = slots[i];
            if (!k.concrete || (k.concrete == concrete && k.wanted == wanted)) return k;
        }
    }
    void Add(const KnownCast& known) {
        if (2 * (used + 1) > slots.size()) {
            std::vector<KnownCast> old(slots.size() * 2);
            old.swap(slots);
            for (const KnownCast& k : old)
                if (k.concrete) Find(k.concrete, k.wanted) = k;
        }
        Find(known.concrete, known.wanted) = known;
        ++used;
    }
};

}  // namespace

void* CastComponent(Component* c, const std::type_info& wanted, ComponentCast cast) {
    if (!c) return nullptr;
    // Each thread keeps its own: solver jobs look components up at once.
    thread_local KnownCasts known;
    const std::type_info* concrete = &typeid(*c);
    const KnownCast& k = known.Find(concrete, &wanted);
    if (k.concrete) return k.found ? reinterpret_cast<char*>(c) + k.offset : nullptr;
    void* t = cast(c);
    known.Add({concrete, &wanted, t ? static_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr});
    return t;
}

}  // namespace tumble
