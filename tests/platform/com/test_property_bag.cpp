// The host's property store: defaults, the stored form, and damaged stores.
#include "platform/com/Picture.h"
#include "platform/com/PropertyBag.h"

#include <QRandomGenerator>
#include <QTest>

using namespace platform::com;

namespace {
// Holds one entry for each kind of value the tests need, each different from its default so that
// none is left out. The icon has to be written first: damage_data() computes an offset from its
// five-letter name.
PropertyBag sample() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(0xff800000);
    PropertyBag bag;
    bag.writeProperty("icon1", Picture::icon({image}), Variant::nothing());
    // 196612 is 3 * 65536 + 4, too large for 16 bits, so the stored form has to keep the full
    // 32-bit value.
    bag.writeProperty("PopUp", qint32(196612), qint16(0));
    bag.writeProperty("BlinkRate", qint32(750), qint16(600));
    bag.writeProperty("Caption", QString("بيلفور"), QString());
    bag.writeProperty("Flag", true, false);
    bag.writeProperty("Small", qint16(-3), qint16(0));
    bag.writeProperty("Empty picture", Picture::empty(), Variant::nothing());
    return bag;
}
} // namespace

class TestPropertyBag : public QObject {
    Q_OBJECT
private slots:
    void defaults() {
        PropertyBag bag;
        QCOMPARE(*bag.readProperty("BlinkRate", qint16(600)), Variant(qint16(600)));
        // The value is 32-bit and the default 16-bit, so the two are compared by number and not by
        // type.
        bag.writeProperty("BlinkRate", qint32(600), qint16(600)); // equal to its default: left out
        bag.writeProperty("icon2", Variant::nothing(), Variant::nothing());
        QVERIFY(bag.names().isEmpty());
        bag.writeProperty("BlinkRate", qint32(750), qint16(600));
        // Names are matched without regard to case, and the value comes back in the 32-bit type it
        // was written with, not in the type of the default.
        QCOMPARE(*bag.readProperty("blinkrate", qint16(600)), Variant(qint32(750)));
        bag.writeProperty("BlinkRate", qint32(600), qint16(600)); // back to the default: gone again
        QVERIFY(!bag.contains("BlinkRate"));
    }

    void roundTrip() {
        const PropertyBag bag = sample();
        const PropertyBag again = PropertyBag::parse(bag.save());
        QVERIFY(!again.isDamaged());
        QCOMPARE(again.names(), bag.names());
        for (const QString& name : bag.names()) {
            const Variant a = *bag.readProperty(name, Variant());
            const Variant b = *again.readProperty(name, Variant());
            if (a.type() == VarType::Object) {
                // Pictures are compared by their images, because the one read back is a different
                // object.
                QCOMPARE(b.picture()->images(), a.picture()->images());
                QVERIFY(b.picture().get() != a.picture().get()); // a picture object of its own
            } else {
                QCOMPARE(b, a);
            }
        }
        QVERIFY(again.readProperty("Empty picture", Variant())->picture()->isEmpty());
        // Saving what was read gives the same bytes, so neither the order of the entries nor their
        // encoding may drift between saves.
        QCOMPARE(again.save(), bag.save());
    }

    void cutShortKeepsWhatCameBefore() {
        const QByteArray bytes = sample().save();
        // The loop stops one byte short of the full length, so every case is a true prefix, from
        // no bytes at all to a store that lacks only its last byte.
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            const PropertyBag bag = PropertyBag::parse(bytes.left(cut));
            QVERIFY(bag.isDamaged());
            // Whatever was read is whole; whatever was not gives the conversion error.
            for (const QString& name : sample().names()) {
                const Result<Variant> r = bag.readProperty(name, Variant());
                if (!r.ok())
                    QCOMPARE(r.error().number, errc::TypeMismatch);
                // In a damaged store a missing name is an error and does not fall back to the
                // default, since the entry may have been in the lost part.
                QCOMPARE(r.ok(), bag.contains(name));
            }
        }
    }

    void damage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray good = sample().save();
        QByteArray badTag = good;
        // Four bytes of magic, four of entry count, two before the name and the five letters of
        // "icon1" make 15, the index of the type byte.
        badTag[4 + 4 + 2 + 5] = char(77); // the type of the first entry
        QByteArray longCount = good;
        // Index 7 is the last of the four count bytes. With 0x7f there the count is at least 127
        // in either byte order, while sample() writes seven entries.
        longCount[7] = char(0x7f);
        QByteArray trailing = good + "x";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other format") << QByteArray("GIF89a....");
        QTest::newRow("magic only") << QByteArray("BPB1");
        QTest::newRow("unknown type") << badTag;
        QTest::newRow("too many entries") << longCount;
        QTest::newRow("bytes after the end") << trailing;
    }
    void damage() {
        QFETCH(QByteArray, bytes);
        const PropertyBag bag = PropertyBag::parse(bytes);
        QVERIFY(bag.isDamaged());
        // Entries read before the damage may be kept, so the error is expected only where PopUp
        // was lost.
        if (!bag.contains("PopUp"))
            QCOMPARE(bag.readProperty("PopUp", qint16(0)).error().number, errc::TypeMismatch);
    }

    void aPictureThatCannotBeRead() {
        QByteArray bytes = sample().save();
        const qsizetype at = bytes.indexOf("icon1") + 5 + 1 + 4; // name, type, length
        bytes[at] = 'X';                                         // the icon file's first byte
        const PropertyBag bag = PropertyBag::parse(bytes);
        // The entry's length is untouched, so the store still parses as a whole. The bad picture
        // shows only when its own key is read, and the other keys keep working.
        QVERIFY(!bag.isDamaged());
        QCOMPARE(bag.readProperty("icon1", Variant::nothing()).error().number, errc::TypeMismatch);
        QCOMPARE(*bag.readProperty("BlinkRate", qint16(600)), Variant(qint32(750)));
    }

    void randomBytesNeverCrash() {
        // The fixed seed makes every run try the same bytes, so a crash can be repeated.
        QRandomGenerator random(1234);
        const QByteArray good = sample().save();
        for (int i = 0; i < 2000; ++i) {
            QByteArray bytes = good;
            // Overwrites one to eight bytes: one when i is 0, eight when i is 7, then one again. A
            // byte may be replaced by its own value, so the store is not always damaged and no
            // result is checked.
            for (int flips = 1 + i % 8; flips > 0; --flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            const PropertyBag bag = PropertyBag::parse(bytes);
            for (const QString& name : sample().names())
                (void)bag.readProperty(name, Variant());
        }
    }
};

QTEST_MAIN(TestPropertyBag)
#include "test_property_bag.moc"
