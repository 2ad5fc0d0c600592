#pragma once

#include "platform/com/Dispatch.h"

#include <QList>
#include <QString>
#include <functional>

namespace platform::com {

// A parameter as the member declares it. An optional parameter that is left
// out arrives as 0, false, empty text or no object. A by-reference parameter
// given a by-reference argument of its own type works on the caller's
// variable; any other argument is converted into a copy.
struct Param {
    VarType type = VarType::Empty;
    bool optional = false;
    bool byRef = false;
};

// The members of an object by number and kind, and the late binding that
// calls them: arguments are counted and converted to the declared types
// before the member runs, so a conversion error reaches the caller and the
// member never sees a wrong type.
class MemberTable : public Dispatch {
public:
    using Handler = std::function<Result<Variant>(const Args& converted)>;

    struct Member {
        QString name;
        DispId id = 0;
        InvokeKind kind = InvokeKind::Method;
        QList<Param> params;
        Handler handler;
        QString description; // for design tools
    };

    void add(const QString& name, DispId id, InvokeKind kind, QList<Param> params, Handler handler);
    // Gives every member of that name a description.
    void describe(const QString& name, const QString& description);

    Result<Variant> invoke(DispId id, InvokeKind kind, const Args& args) override;
    Result<DispId> idOfName(const QString& name) const override;

    const QList<Member>& members() const { return members_; }

private:
    QList<Member> members_;
};

} // namespace platform::com
