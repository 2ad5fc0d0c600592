// Variants and their conversions, late binding through a member table, and
// picture objects with their stored form.
#include "platform/com/IconFile.h"
#include "platform/com/MemberTable.h"
#include "platform/com/Picture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace platform::com;

namespace {
// The colour is 0xAARRGGBB, so the leading byte decides the opacity: 0xff is opaque and 0x80 about
// half transparent.
QImage solid(int side, QRgb colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
} // namespace

// Conversions and picture calls hand back either a value or an error number, so most tests here
// check both sides: the value on good input and the exact error on bad input.
class TestValues : public QObject {
    Q_OBJECT
private slots:
    void toNumbers_data() {
        QTest::addColumn<Variant>("value");
        // An error of 0 means that the conversion succeeds. The int32 column is compared only in
        // that case, so the 0 in failing rows is a filler. For 16 bits only the error is checked.
        QTest::addColumn<int>("int32Error");
        QTest::addColumn<qint32>("int32");
        QTest::addColumn<int>("int16Error");
        QTest::newRow("empty") << Variant() << 0 << 0 << 0;
        QTest::newRow("int16") << Variant(qint16(-7)) << 0 << -7 << 0;
        // True converts to -1, not to 1 as in C++.
        QTest::newRow("true") << Variant(true) << 0 << -1 << 0;
        QTest::newRow("text") << Variant(QString(" 750 ")) << 0 << 750 << 0;
        QTest::newRow("signed text") << Variant(QString("-32768")) << 0 << -32768 << 0;
        // 32768 is one more than the largest 16-bit value, 32767, so only the narrow conversion
        // overflows.
        QTest::newRow("beyond 16 bits") << Variant(QString("32768")) << 0 << 32768 << errc::Overflow;
        // One more than 2147483647, the largest 32-bit value.
        QTest::newRow("beyond 32 bits")
            << Variant(QString("2147483648")) << errc::Overflow << 0 << errc::Overflow;
        // The literal is a long long because 2147483648 does not fit an int before the minus sign
        // is applied.
        QTest::newRow("least 32-bit")
            << Variant(QString("-2147483648")) << 0 << qint32(-2147483648LL) << errc::Overflow;
        // With 400 digits the number fits no built-in integer type, yet the answer must still be
        // overflow and not a type mismatch, because the text is all digits.
        QTest::newRow("very long") << Variant(QString(400, u'9')) << errc::Overflow << 0 << errc::Overflow;
        QTest::newRow("letters") << Variant(QString("12a")) << errc::TypeMismatch << 0 << errc::TypeMismatch;
        QTest::newRow("decimal") << Variant(QString("12.5")) << errc::TypeMismatch << 0 << errc::TypeMismatch;
        QTest::newRow("empty text") << Variant(QString()) << errc::TypeMismatch << 0 << errc::TypeMismatch;
        // These are the digits of 750 in Arabic script. Only the ASCII digits count as a number.
        QTest::newRow("arabic digits")
            << Variant(QString("٧٥٠")) << errc::TypeMismatch << 0 << errc::TypeMismatch;
        // A reference to no object has an error of its own, unlike an empty variant, which
        // converts to 0.
        QTest::newRow("no object") << Variant::nothing() << errc::ObjectNotSet << 0 << errc::ObjectNotSet;
    }
    void toNumbers() {
        QFETCH(Variant, value);
        QFETCH(int, int32Error);
        QFETCH(qint32, int32);
        QFETCH(int, int16Error);
        const Result<qint32> wide = value.toInt32();
        QCOMPARE(wide.ok() ? 0 : wide.error().number, int32Error);
        if (wide.ok())
            QCOMPARE(*wide, int32);
        const Result<qint16> narrow = value.toInt16();
        QCOMPARE(narrow.ok() ? 0 : narrow.error().number, int16Error);
    }

    void otherConversions() {
        QCOMPARE(*Variant(qint32(600)).toText(), QString("600"));
        QCOMPARE(*Variant(true).toText(), QString("True"));
        QCOMPARE(*Variant(QString("false")).toBool(), false);
        // Text that holds a number other than zero counts as true.
        QCOMPARE(*Variant(QString("3")).toBool(), true);
        QCOMPARE(Variant(QString("maybe")).toBool().error().number, errc::TypeMismatch);
        QCOMPARE(Variant(qint32(1)).toPicture().error().number, errc::TypeMismatch);
        // Converting nothing to a picture succeeds and gives a null reference, so callers have to
        // test both the result and the reference.
        QVERIFY(!*Variant::nothing().toPicture());
        const PictureRef p = Picture::icon({solid(16, 0xffff0000)});
        // A picture used as a number gives its handle.
        QCOMPARE(*Variant(p).toInt32(), qint32(p->handle()));
        // Integers of different widths are the same value when their numbers match, but a number
        // and its text are not.
        QVERIFY(Variant(qint16(600)).sameValue(Variant(qint32(600))));
        QVERIFY(!Variant(qint16(600)).sameValue(Variant(QString("600"))));
        QVERIFY(Variant::nothing().sameValue(Variant::nothing()));
    }

    void memberTable() {
        MemberTable t;
        Args seen;
        // In each parameter the first flag makes it optional and the second passes it by
        // reference. The lambda holds seen by reference, so seen has to outlive every call.
        t.add("Go", 7, InvokeKind::Method,
              {{VarType::Int16}, {VarType::Text, true}, {VarType::Bool, true, true}},
              [&](const Args& a) -> Result<Variant> {
                  seen = a;
                  if (Variant* v = a[2].target())
                      *v = true;
                  return Variant(qint32(1));
              });
        QCOMPARE(*t.idOfName("go"), 7);
        // The id alone is not enough: member 7 is a method, so asking for it as a property finds
        // nothing.
        QCOMPARE(t.invoke(7, InvokeKind::PropertyGet, {}).error().number, errc::MemberNotFound);
        QCOMPARE(t.invoke(7, InvokeKind::Method, {}).error().number, errc::ArgumentNotOptional);
        QCOMPARE(t.invoke(7, InvokeKind::Method, {1, 2, 3, 4}).error().number, errc::WrongArgumentCount);
        // The first parameter is a 16-bit integer. "x" cannot be converted to one, while "5" in
        // the next call can.
        QCOMPARE(t.invoke(7, InvokeKind::Method, {QString("x")}).error().number, errc::TypeMismatch);
        // Left-out optional parameters arrive as empty text and false.
        QCOMPARE(*t.invoke(7, InvokeKind::Method, {QString("5")}), Variant(qint32(1)));
        QCOMPARE(seen, (Args{qint16(5), QString(), false}));
        // By reference: the caller's own boolean variable is what the member sees.
        Variant flag(false);
        QVERIFY(t.invoke(7, InvokeKind::Method, {1, QString("t"), Variant::byRef(&flag)}).ok());
        QCOMPARE(flag, Variant(true));
        // A variable of another type is converted into a copy and left alone.
        Variant number(qint32(0));
        QVERIFY(t.invoke(7, InvokeKind::Method, {1, QString("t"), Variant::byRef(&number)}).ok());
        QCOMPARE(number, Variant(qint32(0)));
    }

    void emptyPicture() {
        // An empty path is not an error and gives an empty picture, while a path to a missing file
        // fails.
        Result<PictureRef> loaded = Picture::load(QString());
        QVERIFY(loaded.ok());
        QVERIFY((*loaded)->isEmpty());
        QCOMPARE((*loaded)->handle(), 0u);
        QVERIFY(Picture::empty() != Picture::empty()); // each a picture of its own
        QCOMPARE(Picture::load("/nonexistent/x.ico").error().number, errc::FileNotFound);
    }

    void handles() {
        quint32 h = 0;
        {
            // The inner block ends the picture's life. A handle finds its picture only while
            // something else holds it, so after the block the same number must give null.
            const PictureRef p = Picture::icon({solid(16, 0xff000080)});
            h = p->handle();
            QVERIFY(h != 0);
            QCOMPARE(Picture::fromHandle(h).get(), p.get());
            // Equal images still get separate handles. The first picture is alive here, so its
            // number cannot have been reused.
            QVERIFY(Picture::icon({solid(16, 0xff000080)})->handle() != h);
        }
        QVERIFY(!Picture::fromHandle(h));
        QVERIFY(!Picture::fromHandle(0));
    }

    void iconFileRoundTrip_data() {
        QTest::addColumn<QList<QImage>>("images");
        QTest::addColumn<QList<int>>("bitCounts");
        QImage face = solid(32, 0xffffffff);
        face.setPixel(0, 0, 0); // transparent corner
        face.setPixel(5, 7, 0xffff0000);
        // White, red and navy are all among the standard 16 colours, and the clear corner needs
        // only the icon's one-bit mask, so 4 bits per pixel are enough for both images.
        QTest::newRow("16 colours") << QList<QImage>{face, solid(16, 0xff000080)} << QList<int>{4, 4};
        QImage soft = solid(16, 0x80ff8000);
        // An alpha of 0x80 is neither clear nor opaque. A one-bit mask cannot hold it, so the
        // image has to be stored with 32 bits.
        QTest::newRow("alpha") << QList<QImage>{soft} << QList<int>{32};
        // No images still make a valid file, which decodes to an empty list and not to a failure.
        QTest::newRow("no images") << QList<QImage>{} << QList<int>{};
    }
    void iconFileRoundTrip() {
        QFETCH(QList<QImage>, images);
        QFETCH(QList<int>, bitCounts);
        const QByteArray bytes = iconfile::encode(images);
        const auto entries = iconfile::entries(bytes);
        QVERIFY(entries);
        QCOMPARE(entries->size(), bitCounts.size());
        for (qsizetype i = 0; i < entries->size(); ++i)
            QCOMPARE((*entries)[i].bitCount, bitCounts[i]);
        const auto decoded = iconfile::decode(bytes);
        QVERIFY(decoded);
        QCOMPARE(decoded->size(), images.size());
        for (qsizetype i = 0; i < images.size(); ++i)
            QCOMPARE((*decoded)[i], images[i].convertToFormat(QImage::Format_ARGB32));
    }

    void damagedIconFiles() {
        const QByteArray good = iconfile::encode({solid(32, 0xff008000), solid(16, 0xff008000)});
        // Every seventh length is tried. Decoding is all or nothing: a cut that leaves the first
        // image whole must still fail and not return that image alone.
        for (qsizetype cut = 0; cut < good.size(); cut += 7)
            QVERIFY(!iconfile::decode(good.left(cut)));
        QByteArray huge = good;
        huge[6 + 12] = char(0xff); // an image offset far beyond the end
        QVERIFY(!iconfile::decode(huge));
        // The length is given because the text holds zero bytes that would otherwise end it. The
        // header announces 65535 images and nothing follows.
        QVERIFY(!iconfile::decode(QByteArray("\0\0\1\0\xff\xff", 6)));
    }

    void storedForm() {
        // Two sizes check that the stored form carries every image and not just the first.
        const PictureRef icon = Picture::icon({solid(32, 0xffc0c0c0), solid(16, 0xffc0c0c0)});
        const Result<PictureRef> again = Picture::fromStandardForm(icon->standardForm());
        QVERIFY(again.ok());
        QCOMPARE((*again)->images(), icon->images());
        QCOMPARE((*again)->standardForm(), icon->standardForm());
        QVERIFY((*Picture::fromStandardForm(Picture::empty()->standardForm()))->isEmpty());
        const PictureRef bitmap = Picture::bitmap(solid(40, 0xff123456));
        QCOMPARE((*Picture::fromStandardForm(bitmap->standardForm()))->images(), bitmap->images());
        QCOMPARE(Picture::fromStandardForm("rubbish").error().number, errc::InvalidPicture);

        QTemporaryDir dir;
        QFile f(dir.filePath("a.ico"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An icon's stored form is itself a valid icon file, so written out unchanged it can be
        // loaded from disk.
        f.write(icon->standardForm());
        // Closed before loading, so that buffered bytes are on disk when the file is opened again.
        f.close();
        const Result<PictureRef> loaded = Picture::load(f.fileName());
        QVERIFY(loaded.ok());
        QCOMPARE((*loaded)->kind(), Picture::Kind::Icon);
        QCOMPARE((*loaded)->images().size(), 2);
    }
};

QTEST_MAIN(TestValues)
#include "test_values.moc"
