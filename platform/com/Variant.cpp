/*
 * Converts, compares and prints variant values, following references to the value they lead to,
 * except in operator==. Conversion to a 32-bit number is the core: the 16-bit, boolean and text
 * conversions fall back on it and pass on its errors. The conversions report failure, while the
 * plain accessors give a default value when the kind differs.
 */
#include "platform/com/Variant.h"

#include "platform/com/Picture.h"

#include <limits>

namespace platform::com {
namespace {

// An optional sign and decimal digits, with spaces or tabs around; the
// error is Type mismatch for anything else, Overflow beyond 32 bits.
Result<qint32> parseWhole(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return Error::of(errc::TypeMismatch);
    qint64 value = 0;
    bool tooBig = false;
    // Digits are still checked once the number is too big, so "99999999999x" gives Type mismatch
    // and not Overflow.
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return Error::of(errc::TypeMismatch);
        if (!tooBig) {
            value = value * 10 + (c - u'0');
            // The limit is 2147483648, one above the largest qint32, because the sign is applied
            // later and "-2147483648" is valid. Stopping here also keeps the value far inside 64
            // bits.
            tooBig = value > qint64(std::numeric_limits<qint32>::max()) + 1;
        }
    }
    if (negative)
        value = -value;
    // "2147483648" without a minus passes the loop and is caught here.
    if (tooBig || value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return Error::of(errc::Overflow);
    return qint32(value);
}

} // namespace

// Only the address is stored, so the target must outlive the reference.
Variant Variant::byRef(Variant* target) {
    Variant v;
    v.v_ = target;
    return v;
}

const Variant& Variant::deref() const {
    const Variant* v = this;
    // References can be chained; the walk ends at the first variant that holds a value itself.
    while (v->isByRef())
        v = v->target();
    return *v;
}

VarType Variant::type() const {
    // The numbers are positions in the list of stored types, so a change of order there must be
    // repeated here.
    switch (deref().v_.index()) {
    case 1:
        return VarType::Int16;
    case 2:
        return VarType::Int32;
    case 3:
        return VarType::Bool;
    case 4:
        return VarType::Text;
    case 5:
        return VarType::Object;
    default:
        return VarType::Empty;
    }
}

Result<qint32> Variant::toInt32() const {
    const Storage& s = deref().v_;
    switch (type()) {
    case VarType::Empty:
        return qint32(0);
    case VarType::Int16:
        return qint32(std::get<qint16>(s));
    case VarType::Int32:
        return std::get<qint32>(s);
    // True counts as -1, so sameValue() finds it equal to the number -1 and not to 1.
    case VarType::Bool:
        return qint32(std::get<bool>(s) ? -1 : 0);
    case VarType::Text:
        return parseWhole(std::get<QString>(s));
    case VarType::Object:
        // A picture's value is its handle.
        if (const PictureRef& p = std::get<PictureRef>(s))
            return qint32(p->handle());
        return Error::of(errc::ObjectNotSet);
    }
    return Error::of(errc::TypeMismatch);
}

Result<qint16> Variant::toInt16() const {
    Result<qint32> wide = toInt32();
    if (!wide)
        return wide.error();
    // 32767 still fits, while 40000 gives Overflow and is not wrapped.
    if (*wide < std::numeric_limits<qint16>::min() || *wide > std::numeric_limits<qint16>::max())
        return Error::of(errc::Overflow);
    return qint16(*wide);
}

Result<bool> Variant::toBool() const {
    if (type() == VarType::Bool)
        return std::get<bool>(deref().v_);
    // The words are tried first and other text must be a number: " true " and "12" give true, "0"
    // gives false, "yes" gives Type mismatch.
    if (type() == VarType::Text) {
        const QString t = std::get<QString>(deref().v_).trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Without this check a picture would be judged by its handle; an empty object goes on and
    // gives ObjectNotSet from toInt32().
    if (type() == VarType::Object && std::get<PictureRef>(deref().v_))
        return Error::of(errc::TypeMismatch);
    Result<qint32> n = toInt32();
    if (!n)
        return n.error();
    return *n != 0;
}

Result<QString> Variant::toText() const {
    const Storage& s = deref().v_;
    switch (type()) {
    case VarType::Empty:
        return QString();
    case VarType::Bool:
        return std::get<bool>(s) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Text:
        return std::get<QString>(s);
    default:
        break;
    }
    // Both integer kinds arrive here, and so do objects: a picture becomes the digits of its
    // handle, an empty object an error.
    Result<qint32> n = toInt32();
    if (!n)
        return n.error();
    return QString::number(*n);
}

Result<PictureRef> Variant::toPicture() const {
    // Nothing else is turned into a picture, but an empty object succeeds with a null one.
    if (type() != VarType::Object)
        return Error::of(errc::TypeMismatch);
    return std::get<PictureRef>(deref().v_);
}

namespace {
template <typename T, typename Storage> T valueOr(const Storage& s) {
    // get_if gives null for another kind where get would throw.
    const T* v = std::get_if<T>(&s);
    return v ? *v : T();
}
} // namespace

qint16 Variant::int16() const {
    return valueOr<qint16>(deref().v_);
}
qint32 Variant::int32() const {
    return valueOr<qint32>(deref().v_);
}
bool Variant::boolean() const {
    return valueOr<bool>(deref().v_);
}
QString Variant::text() const {
    return valueOr<QString>(deref().v_);
}
PictureRef Variant::picture() const {
    return valueOr<PictureRef>(deref().v_);
}

Result<Variant> Variant::convertedTo(VarType t) const {
    // The conversions return different Result types; this brings each to Result<Variant> and keeps
    // its error.
    auto wrap = [](auto result) -> Result<Variant> {
        if (!result)
            return result.error();
        return Variant(std::move(result).value());
    };
    switch (t) {
    case VarType::Empty:
        // Any value converts to Empty, and its content is dropped.
        return Variant();
    case VarType::Int16:
        return wrap(toInt16());
    case VarType::Int32:
        return wrap(toInt32());
    case VarType::Bool:
        return wrap(toBool());
    case VarType::Text:
        return wrap(toText());
    case VarType::Object:
        return wrap(toPicture());
    }
    return Error::of(errc::TypeMismatch);
}

bool Variant::sameValue(const Variant& other) const {
    const VarType a = type();
    const VarType b = other.type();
    auto numeric = [](VarType t) { return t == VarType::Int16 || t == VarType::Int32 || t == VarType::Bool; };
    // These kinds always convert to 32 bits, so the results are read unchecked; a 16-bit 5 equals
    // a 32-bit 5.
    if (numeric(a) && numeric(b))
        return *toInt32() == *other.toInt32();
    if (a != b)
        return false;
    // Both sides are followed first, since operator== would compare the addresses of references.
    return deref() == other.deref();
}

bool Variant::operator==(const Variant& other) const {
    // The stored type counts as well: a 16-bit 5 and a 32-bit 5 differ here.
    return v_ == other.v_;
}

QString Variant::debugText() const {
    const Storage& s = deref().v_;
    switch (type()) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    // The suffix shows the width: 5 prints as 5% from 16 bits and as 5& from 32.
    case VarType::Int16:
        return QString::number(std::get<qint16>(s)) + u'%';
    case VarType::Int32:
        return QString::number(std::get<qint32>(s)) + u'&';
    case VarType::Bool:
        return std::get<bool>(s) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Text:
        return u'"' + std::get<QString>(s) + u'"';
    case VarType::Object: {
        const PictureRef& p = std::get<PictureRef>(s);
        return p ? QStringLiteral("Picture(%1)").arg(p->handle()) : QStringLiteral("Nothing");
    }
    }
    return {};
}

} // namespace platform::com
