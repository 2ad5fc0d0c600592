/*
 * Keeps named values in memory and converts them to and from a compact little-endian byte form.
 * The bytes hold a four-byte mark, a count, and for each entry its name, a tag and a value whose
 * layout the tag decides; save and parse must agree on all of it. Pictures are held as their
 * standard-form bytes and become objects only in readProperty. Damage found by parse is remembered
 * in the bag and surfaces when a missing property is asked for.
 */
#include "platform/com/PropertyBag.h"

#include "platform/com/Picture.h"

#include <QtEndian>

namespace platform::com {
namespace {

constexpr char kMagic[] = "BPB1";
constexpr int kMagicSize = 4;
constexpr quint32 kMaxEntries = 1024; // far more than any control keeps

// These numbers are written into stored bags, so changing one makes existing bags unreadable or
// misread.
enum Tag : quint8 {
    TagEmpty = 0,
    TagInt16 = 2,
    TagInt32 = 3,
    TagText = 8,
    TagPicture = 9,
    TagBool = 11,
    TagNothing = 13,
};

// Reads forward through the bytes; once a read would pass the end it fails,
// and so does every read after it.
class Cursor {
public:
    explicit Cursor(QByteArrayView b) : b_(b) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == b_.size(); }

    QByteArrayView take(qint64 n) {
        // Comparing n with what is left, rather than adding it to at_, keeps a huge stored length
        // from overflowing.
        if (!ok_ || n < 0 || n > b_.size() - at_) {
            ok_ = false;
            return {};
        }
        const QByteArrayView v = b_.sliced(at_, n);
        at_ += n;
        return v;
    }
    // Gives 0 once reading has failed, so the caller must look at ok() before trusting a 0.
    template <typename T> T number() {
        const QByteArrayView v = take(sizeof(T));
        return ok_ ? qFromLittleEndian<T>(v.data()) : T();
    }

private:
    QByteArrayView b_;
    qint64 at_ = 0;
    bool ok_ = true;
};

// The width written is that of T, so callers name the type; it must match the number<T>() that
// reads it back in parse.
template <typename T> void put(QByteArray& out, T v) {
    char b[sizeof(T)];
    qToLittleEndian(v, b);
    out.append(b, sizeof(T));
}

void putBytes(QByteArray& out, const QByteArray& bytes) {
    put<quint32>(out, quint32(bytes.size()));
    out += bytes;
}

} // namespace

const PropertyBag::Entry* PropertyBag::find(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool PropertyBag::contains(const QString& name) const {
    return find(name) != nullptr;
}

QStringList PropertyBag::names() const {
    QStringList list;
    for (const Entry& e : entries_)
        list.append(e.name);
    return list;
}

// Names match without regard to case. The default comes back with any reference resolved.
Result<Variant> PropertyBag::readProperty(const QString& name, const Variant& defaultValue) const {
    const Entry* e = find(name);
    if (!e) {
        // In a damaged bag a missing entry may have been lost, so it is an error instead of
        // quietly becoming the default.
        if (damaged_)
            return Error::of(errc::TypeMismatch, name);
        return defaultValue.deref();
    }
    if (!e->isPicture)
        return e->value;
    // Each read builds a new picture object from the bytes. Bytes that are no picture are reported
    // as a type mismatch naming the property, not as an invalid picture.
    Result<PictureRef> picture = Picture::fromStandardForm(e->picture);
    if (!picture)
        return Error::of(errc::TypeMismatch, name);
    return Variant(*picture);
}

void PropertyBag::writeProperty(const QString& name, const Variant& value, const Variant& defaultValue) {
    // The old entry goes before the comparison with the default: a property set back to its
    // default must not leave its former value behind.
    entries_.removeIf([&](const Entry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (value.sameValue(defaultValue))
        return;
    Entry e{name, value.deref(), {}, false};
    if (value.type() == VarType::Object) {
        if (const PictureRef p = value.picture()) {
            e.isPicture = true;
            // An empty picture gives no bytes here, and fromStandardForm turns no bytes back into
            // an empty picture.
            e.picture = p->standardForm();
        }
    }
    entries_.append(e);
}

// One Int16 property named "A" with value 5 takes 14 bytes: 4 for the mark, 4 for the count, then
// 2 for the name's length, 1 for the name, 1 for the tag and 2 for the value.
QByteArray PropertyBag::save() const {
    QByteArray out(kMagic, kMagicSize);
    put<quint32>(out, quint32(entries_.size()));
    for (const Entry& e : entries_) {
        // The length field has 16 bits, so the name is cut to what it can express.
        const QByteArray name = e.name.toUtf8().left(0xffff);
        put<quint16>(out, quint16(name.size()));
        out += name;
        if (e.isPicture) {
            out.append(char(TagPicture));
            putBytes(out, e.picture);
            continue;
        }
        switch (e.value.type()) {
        case VarType::Empty:
            out.append(char(TagEmpty));
            break;
        case VarType::Int16:
            out.append(char(TagInt16));
            put<qint16>(out, e.value.int16());
            break;
        case VarType::Int32:
            out.append(char(TagInt32));
            put<qint32>(out, e.value.int32());
            break;
        case VarType::Bool:
            out.append(char(TagBool));
            out.append(char(e.value.boolean() ? 1 : 0));
            break;
        case VarType::Text:
            out.append(char(TagText));
            putBytes(out, e.value.text().toUtf8());
            break;
        case VarType::Object:
            // An object that is not a picture has no stored form and reads back as no object.
            out.append(char(TagNothing));
            break;
        }
    }
    return out;
}

// Never fails outright: the entries read before the damage stay in the bag and can still be read.
// Empty input lacks the mark and so counts as damaged.
PropertyBag PropertyBag::parse(QByteArrayView bytes) {
    PropertyBag bag;
    Cursor c(bytes);
    const bool ours = c.take(kMagicSize) == QByteArrayView(kMagic, kMagicSize);
    const quint32 count = c.number<quint32>();
    if (!ours || !c.ok() || count > kMaxEntries) {
        bag.damaged_ = true;
        return bag;
    }
    for (quint32 i = 0; i < count; ++i) {
        Entry e;
        const quint16 nameSize = c.number<quint16>();
        e.name = QString::fromUtf8(c.take(nameSize));
        const quint8 tag = c.number<quint8>();
        switch (tag) {
        case TagEmpty:
            break;
        case TagInt16:
            e.value = c.number<qint16>();
            break;
        case TagInt32:
            e.value = c.number<qint32>();
            break;
        case TagBool:
            e.value = c.number<quint8>() != 0;
            break;
        case TagText:
            // The length is read first, then that many bytes. If the length itself cannot be read
            // it is 0, and take still fails because the cursor has stopped.
            e.value = QString::fromUtf8(c.take(c.number<quint32>()));
            break;
        case TagPicture:
            e.isPicture = true;
            e.picture = c.take(c.number<quint32>()).toByteArray();
            break;
        case TagNothing:
            e.value = Variant::nothing();
            break;
        default:
            // The size of a value with an unknown tag cannot be known, so nothing after it can be
            // found.
            bag.damaged_ = true;
            return bag;
        }
        // One check covers all the reads above: a tag that could not be read arrives as 0, passes
        // as TagEmpty and is caught here before the entry is added.
        if (!c.ok()) {
            bag.damaged_ = true;
            return bag;
        }
        // Of repeated names the last one wins, which keeps names unique as writeProperty does.
        bag.entries_.removeIf(
            [&](const Entry& old) { return old.name.compare(e.name, Qt::CaseInsensitive) == 0; });
        bag.entries_.append(e);
    }
    // Bytes left over after the last entry mark the bag as damaged, though all its entries were
    // read.
    bag.damaged_ = !c.atEnd();
    return bag;
}

} // namespace platform::com
