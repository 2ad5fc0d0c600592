#pragma once

#include "platform/com/Result.h"
#include "platform/com/Variant.h"

namespace platform::com {

// The number by which a late-binding caller names a member.
using DispId = qint32;

// How a member is called: as a method, to read a property, to assign a value
// to it (let) or an object reference (set).
enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyLet = 4, PropertySet = 8 };

// Late binding: an object called by member number with variant arguments.
// The result is the member's value (empty for members without one) or the
// error that the member or the argument conversion gave, unchanged.
class Dispatch {
public:
    virtual ~Dispatch() = default;

    // `args` in the order of the member's parameters; trailing optional ones
    // may be left out. A property's new value is the last argument.
    virtual Result<Variant> invoke(DispId id, InvokeKind kind, const Args& args) = 0;

    // The member number of a member name (case does not matter), or Member
    // not found.
    virtual Result<DispId> idOfName(const QString& name) const = 0;
};

} // namespace platform::com
