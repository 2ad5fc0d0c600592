#pragma once

#include "platform/com/Variant.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::com {

// The host's property store for one control: named values, as the host saves
// them with the window that carries the control.
//
// Its bytes: "BPB1", the number of entries (32-bit), then each entry: the
// name's length (16-bit) and UTF-8 bytes, a type byte and the value: 0 empty,
// 2 a 16-bit number, 3 a 32-bit number, 11 a boolean (one byte), 8 a text
// (32-bit length, UTF-8), 9 a picture (32-bit length, its standard form),
// 13 no object. Numbers are little-endian.
class PropertyBag {
public:
    // The value stored under `name`, or `defaultValue` when the store lacks
    // it. A picture that cannot be read, or a name that may have stood in a
    // damaged part of the store, gives Type mismatch.
    Result<Variant> readProperty(const QString& name, const Variant& defaultValue) const;

    // Stores the value; one equal to its default is left out, so that the
    // store keeps only what differs from a new instance.
    void writeProperty(const QString& name, const Variant& value, const Variant& defaultValue);

    QStringList names() const;
    bool contains(const QString& name) const;
    // Whether the bytes it was read from were damaged (cut short, wrong, or
    // more than the reader takes); what stood before the damage is kept.
    bool isDamaged() const { return damaged_; }

    QByteArray save() const;
    // Never fails and never reads outside `bytes`; damage is remembered.
    static PropertyBag parse(QByteArrayView bytes);

private:
    struct Entry {
        QString name;
        Variant value;      // pictures are kept as their stored bytes, read on demand
        QByteArray picture; // the standard form of a stored picture
        bool isPicture = false;
    };
    const Entry* find(const QString& name) const;

    QList<Entry> entries_;
    bool damaged_ = false;
};

} // namespace platform::com
