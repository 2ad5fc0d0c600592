/*
 * Looks up a member by number and kind, fits the caller's arguments to its declared parameters and
 * runs its handler. Members are kept in a plain list in the order they were added. The handler
 * runs only after all arguments have passed, so a refused call has no effect through it.
 */
#include "platform/com/MemberTable.h"

namespace platform::com {
namespace {

// An Empty parameter type yields an empty Variant.
Variant defaultOf(VarType type) {
    switch (type) {
    case VarType::Int16:
        return qint16(0);
    case VarType::Int32:
        return qint32(0);
    case VarType::Bool:
        return false;
    case VarType::Text:
        return QString();
    case VarType::Object:
        return Variant::nothing();
    case VarType::Empty:
        break;
    }
    return {};
}

} // namespace

void MemberTable::add(const QString& name, DispId id, InvokeKind kind, QList<Param> params, Handler handler) {
    members_.append({name, id, kind, std::move(params), std::move(handler), QString()});
}

// The name must match in case here, unlike in idOfName.
void MemberTable::describe(const QString& name, const QString& description) {
    for (Member& m : members_)
        if (m.name == name)
            m.description = description;
}

Result<Variant> MemberTable::invoke(DispId id, InvokeKind kind, const Args& args) {
    const Member* member = nullptr;
    // The search runs to the end, so of two members with the same number and kind the later one is
    // called. Kinds may share a number, as reading and writing a property do.
    for (const Member& m : members_)
        if (m.id == id && m.kind == kind)
            member = &m;
    if (!member)
        return Error::of(errc::MemberNotFound);
    if (args.size() > member->params.size())
        return Error::of(errc::WrongArgumentCount);

    Args converted;
    for (qsizetype i = 0; i < member->params.size(); ++i) {
        const Param& p = member->params[i];
        // Missing arguments are those past the end of args, so converted ends up with one value
        // per parameter.
        if (i >= args.size()) {
            if (!p.optional)
                return Error::of(errc::ArgumentNotOptional);
            converted.append(defaultOf(p.type));
            continue;
        }
        const Variant& a = args[i];
        if (p.byRef && a.isByRef() && a.type() == p.type) {
            converted.append(a);
            continue;
        }
        Result<Variant> c = a.convertedTo(p.type);
        if (!c)
            return c.error();
        converted.append(std::move(c).value());
    }
    // The handler may change this table's owner, never the table itself.
    const Handler handler = member->handler;
    return handler(converted);
}

Result<DispId> MemberTable::idOfName(const QString& name) const {
    for (const Member& m : members_)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return m.id;
    return Error::of(errc::MemberNotFound, name);
}

} // namespace platform::com
