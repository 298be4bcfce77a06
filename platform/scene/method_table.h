#pragma once
// Names by which the game calls a behaviour's operations: timed calls,
// messages sent down a hierarchy, tasks started or stopped by name, and the
// handlers that widgets bind in scene files. Each behaviour class builds one
// table of its own names; lookups never walk a string switch.

#include "platform/tasks/task.h"

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tumble {

class Behaviour;

struct MethodTable {
    using Call = std::function<void(Behaviour&)>;
    using CallWithArg = std::function<void(Behaviour&, const std::any&)>;
    using Routine = std::function<Task(Behaviour&)>;

    // Looked up by any string view: a message sent by name builds no string.
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    template <class V>
    using ByName = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    ByName<Call> calls;
    ByName<CallWithArg> callsWithArg;
    ByName<Routine> routines;
};

// Builder: MethodTableOf<PlayerScript>().Call("OutOfBounds", &PlayerScript::OutOfBounds)...
template <class T>
class MethodTableOf {
public:
    MethodTableOf& Call(const std::string& name, void (T::*method)()) {
        table_.calls[name] = [method](Behaviour& b) { (static_cast<T&>(b).*method)(); };
        return *this;
    }
    // One argument of type A, passed inside a std::any; a call whose
    // argument has another type does nothing.
    template <class A>
    MethodTableOf& CallWith(const std::string& name, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        table_.callsWithArg[name] = [method](Behaviour& b, const std::any& arg) {
            if (const Plain* v = std::any_cast<Plain>(&arg)) (static_cast<T&>(b).*method)(*v);
        };
        return *this;
    }
    MethodTableOf& Routine(const std::string& name, Task (T::*method)()) {
        table_.routines[name] = [method](Behaviour& b) { return (static_cast<T&>(b).*method)(); };
        return *this;
    }
    // The builder is a temporary: taking the table out of it is fine.
    operator MethodTable() { return std::move(table_); }

private:
    MethodTable table_;
};

}  // namespace tumble
