#pragma once
// Handles: what a component keeps when it refers to a scene object or a component. A handle is an
// index and a generation into one process-wide table, so a reference to something destroyed reads
// as empty instead of dangling.

#include <cstdint>
#include <functional>
#include <vector>

namespace lintas {

struct Handle {
    std::uint32_t index = 0;  // 0 is the empty handle
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const Handle&) const = default;
};

struct HandleHash {
    std::size_t operator()(const Handle& h) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(h.generation) << 32) | h.index);
    }
};

class EngineObject;

// The table of live scene objects and components.
class HandleTable {
public:
    static Handle add(EngineObject* item);  // a new handle for a new item
    // The handle and every copy of it read as empty. Inline: a terrain left behind removes thousands.
    static void remove(Handle h) {
        std::vector<Slot>& s = slots();
        if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
        s[h.index].item = nullptr;
        ++s[h.index].generation;
        freeSlots().push_back(h.index);
    }
    // nullptr once removed. Inline: every reference a component follows goes through here.
    static EngineObject* get(Handle h) {
        const std::vector<Slot>& s = slots();
        if (h.index == 0 || h.index >= s.size()) return nullptr;
        const Slot& slot = s[h.index];
        return slot.generation == h.generation ? slot.item : nullptr;
    }

private:
    struct Slot {
        EngineObject* item = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots() {
        static std::vector<Slot> s(1);  // slot 0 stays empty
        return s;
    }
    static std::vector<std::uint32_t>& freeSlots() {
        static std::vector<std::uint32_t> f;
        return f;
    }
};

// What scene objects and components share: a handle and a process-unique instance id.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    Handle handle() const { return handle_; }
    std::uint64_t instanceId() const { return instanceId_; }  // never reused in a process

private:
    Handle handle_;
    std::uint64_t instanceId_;
};

// A reference by handle to a scene object or a component of type T.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* item) : handle_(item ? static_cast<const EngineObject*>(item)->handle() : Handle{}) {}

    T* get() const { return static_cast<T*>(static_cast<EngineObject*>(HandleTable::get(handle_))); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    Handle handle() const { return handle_; }
    static Ref fromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    Handle handle_;
};

}  // namespace lintas
