#pragma once

#include "platform/com/Result.h"

#include <QList>
#include <QString>
#include <memory>
#include <variant>

namespace platform::com {

class Picture;
// A reference to a picture object; a null reference is "no object".
using PictureRef = std::shared_ptr<Picture>;

enum class VarType { Empty, Int16, Int32, Bool, Text, Object };

// The value that crosses the late-binding boundary between a host and a
// control: empty, a 16- or 32-bit signed number, a boolean, a text, or a
// picture object (possibly none). A by-reference variant names a variable of
// the caller's, which the callee may change.
class Variant {
public:
    Variant() = default;
    Variant(qint16 v) : v_(v) {}
    Variant(qint32 v) : v_(v) {}
    Variant(bool v) : v_(v) {}
    Variant(const QString& v) : v_(v) {}
    Variant(PictureRef v) : v_(std::move(v)) {}
    Variant(const char*) = delete; // would silently become a boolean

    // The object variant holding no object.
    static Variant nothing() { return Variant(PictureRef()); }
    // A reference to the caller's variable `target`, which must outlive the call.
    static Variant byRef(Variant* target);

    bool isByRef() const { return std::holds_alternative<Variant*>(v_); }
    Variant* target() const { return isByRef() ? std::get<Variant*>(v_) : nullptr; }
    // The variant itself, or the variable it refers to.
    const Variant& deref() const;

    VarType type() const;
    bool isEmpty() const { return type() == VarType::Empty; }

    // Conversions as the platform's late binding makes them: numbers from
    // texts of an optional sign and decimal digits (spaces around allowed),
    // booleans as -1 and 0, Overflow when a number does not fit and Type
    // mismatch when a value cannot become the type at all.
    Result<qint16> toInt16() const;
    Result<qint32> toInt32() const;
    Result<bool> toBool() const;
    Result<QString> toText() const;
    Result<PictureRef> toPicture() const;

    // The value when it already is of that type, else 0, false, empty text or
    // no object: for code that has had the arguments converted already.
    qint16 int16() const;
    qint32 int32() const;
    bool boolean() const;
    QString text() const;
    PictureRef picture() const;

    // Converts to `type`, keeping the type when it is already that.
    Result<Variant> convertedTo(VarType type) const;

    // Equal values: numbers and booleans by number, texts by text, objects
    // by identity, empty only to empty.
    bool sameValue(const Variant& other) const;

    // Identical type and value (for tests and tables).
    bool operator==(const Variant& other) const;

    // A readable form, for logs and test output: 12, "text", True, Empty...
    QString debugText() const;

private:
    using Storage = std::variant<std::monostate, qint16, qint32, bool, QString, PictureRef, Variant*>;
    Storage v_;
};

// The arguments of a call, in the order of the member's parameters.
using Args = QList<Variant>;

} // namespace platform::com
