#pragma once
// An interface event (a click, a slider's change): the calls a scene binds to it, then the
// listeners game code adds. A listener belongs to a component and is dropped once that component
// is destroyed. Scene bindings receive the event's value when it is a number; listeners get it as
// it is. Copying an object copies the scene's bindings, not the listeners added in code.

#include <functional>
#include <type_traits>
#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

template <typename... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;

    std::vector<Binding> bindings;                          // set with the scene

    void addListener(Component& owner, Listener listener) { listeners_.push_back({Ref<Component>(&owner), std::move(listener)}); }
    void removeAllListeners() { listeners_.clear(); }       // those added in code
    std::size_t listenerCount() const { return listeners_.size(); }
    void invoke(A... args);

private:
    struct Owned {
        Ref<Component> owner;
        Listener listener;
    };
    std::vector<Owned> listeners_;
};

template <typename... A>
void UiEvent<A...>::invoke(A... args) {
    if constexpr (sizeof...(A) == 1 && (std::is_arithmetic_v<std::remove_cvref_t<A>> && ...))
        invokeAll(bindings, Value(static_cast<float>(args)...));
    else
        invokeAll(bindings);
    std::erase_if(listeners_, [](const Owned& o) { return !o.owner; });
    std::vector<Owned> now = listeners_;  // a listener may add listeners
    for (Owned& o : now)
        if (o.owner) o.listener(args...);
}

template <typename... A>
struct FieldCodec<UiEvent<A...>> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, UiEvent<A...>& v, ContentContext& ctx) {
        FieldCodec<std::vector<Binding>>::load(j, v.bindings, ctx);
    }
    static void copy(const UiEvent<A...>& a, UiEvent<A...>& b, const RefRemap& m) {
        FieldCodec<std::vector<Binding>>::copy(a.bindings, b.bindings, m);
    }
    static Value get(const UiEvent<A...>& v) { return Value(static_cast<int>(v.bindings.size())); }
    static bool set(UiEvent<A...>&, const Value&) { return false; }
};

}  // namespace lintas
