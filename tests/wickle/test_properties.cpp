// Nimbel's stored properties, the page General and Form1's design data.
#include "app/bells/design/Form1Design.h"
#include "platform/com/Components.h"
#include "platform/com/Hosting.h"
#include "platform/com/IconFile.h"
#include "platform/com/Picture.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/Screen.h"
#include "platform/com/StandardPicturePage.h"
#include "platform/menus/PopupMenu.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/NotifyCalls.h"
#include "tests/wickle/NimbelHost.h"

#include <QLabel>
#include <QTest>

using namespace platform::com;
using namespace wickle::test;
using K = InvokeKind;

namespace {

// Tests compare images() where the content matters and the pointer where it matters which picture
// object is held.
PictureRef somePicture() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(0xff008080);
    return Picture::icon({image});
}

// The order counts: position 0 is icon1, so mid(1) in the tests below stands for icon2 to icon5.
QList<qint32> iconIds() {
    return {id::icon1, id::icon2, id::icon3, id::icon4, id::icon5};
}

// Makes the page from the second entry of the control's page list; the first is the standard
// picture page. The host is a temporary that is gone after this statement, so the page starts with
// no control selected.
std::unique_ptr<PropertyPage> general(QWidget* parent = nullptr) {
    Result<PropertyPage*> page = createPropertyPage(NimbelHost().control()->propertyPages().value(1), parent);
    // QVERIFY leaves its function with a plain return, which a function with a result cannot do,
    // so a missing page ends the run here.
    if (!page)
        qFatal("no page General: %s", qPrintable(page.error().description));
    return std::unique_ptr<PropertyPage>(*page);
}

// Expected places go through the same conversion as the page's own layout, so the comparisons hold
// at any screen resolution.
QRect twips(int left, int top, int width, int height) {
    return {screen::pixelsX(left), screen::pixelsY(top), screen::pixelsX(width), screen::pixelsY(height)};
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first, to supply the
// rows for the test of the same name. The tests build their own hosts, so no control's state
// passes from one to the next.
class TestProperties : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, since hosts and pages are created from the registered classes.
    void initTestCase() { registerWickleForTests(); }

    void aNewInstance() {
        NimbelHost h;
        QList<Picture*> seen;
        for (qint32 i : iconIds()) {
            const PictureRef p = h.get(i).picture();
            // The empty picture is an object with the handle 0, not a null reference; the next
            // test shows the other case.
            QVERIFY(p && p->isEmpty() && p->handle() == 0);
            QVERIFY(!seen.contains(p.get())); // each a picture of its own
            seen.append(p.get());
        }
        QCOMPARE(h.get(id::PopUp), Variant(qint32(0)));
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
        QVERIFY(h.changed.isEmpty());
        // nItemCount is 0: the first item bears 1.
        const qint32 menu = h.method(id::CreateMenu).int32();
        h.method(id::AddMenu, {menu, QString("first")});
        char text[8];
        // The flag 0 looks the item up by its command number. AddMenu counts up before it appends,
        // so number 1 finds "first", and the answer is its length of 5.
        QCOMPARE(platform::menus::GetMenuStringA(menu, 1, text, 8, 0), 5);
    }

    // A key missing from the store falls back to "nothing", which turns into a null picture. That
    // differs from a new instance, where the five icons hold empty picture objects.
    void aStoreWithOnlyIcon1() {
        PropertyBag store;
        store.writeProperty("icon1", somePicture(), Variant::nothing());
        NimbelHost h(NimbelHost::Start::Loaded);
        QVERIFY(h.control()->readProperties(store).ok());
        QCOMPARE(h.get(id::icon1).picture()->images(), somePicture()->images());
        for (qint32 i : iconIds().mid(1))
            QVERIFY(!h.get(i).picture()); // no picture object at all
        QCOMPARE(h.get(id::PopUp), Variant(qint32(0)));
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
        QVERIFY(h.changed.isEmpty());
        // Shown, none gives the handle 0 as the empty picture does.
        h.method(id::SetIcon, {qint16(2), QString()});
        // icon2 is null here, and the control passes the handle 0 for a null picture instead of
        // reaching through it.
        QCOMPARE(quint32(notified_.calls().last().data.hIcon), 0u);
    }

    void writeThenRead_data() {
        QTest::addColumn<qint32>("rate");
        QTest::addColumn<qint32>("popUp");
        QTest::addColumn<bool>("rateStored");
        QTest::newRow("750") << 750 << 0 << true;
        // 600 equals the default, so the key is not written and reading has to supply it again.
        // 196612 is 3 * 65536 + 4: kept in 16 bits it would come back as 4, so this row also
        // checks the full width of PopUp.
        QTest::newRow("600 left out") << 600 << 196612 << false;
    }
    void writeThenRead() {
        QFETCH(qint32, rate);
        QFETCH(qint32, popUp);
        QFETCH(bool, rateStored);
        NimbelHost saved;
        QVERIFY(saved.call(id::BlinkRate, K::PropertyLet, {rate}).ok());
        QVERIFY(saved.call(id::PopUp, K::PropertyLet, {popUp}).ok());
        const PictureRef p = somePicture();
        QVERIFY(saved.call(id::icon4, K::PropertySet, {p}).ok());
        PropertyBag store;
        saved.control()->writeProperties(store);
        QCOMPARE(store.contains("BlinkRate"), rateStored);
        QCOMPARE(store.contains("PopUp"), popUp != 0);
        // The empty pictures of a new instance are kept; they are not "none".
        QVERIFY(store.contains("icon1"));

        // The store goes through its saved bytes, so this covers the byte format as well as the
        // two property methods.
        NimbelHost loaded(NimbelHost::Start::Loaded);
        QVERIFY(loaded.control()->readProperties(PropertyBag::parse(store.save())).ok());
        QCOMPARE(loaded.get(id::BlinkRate), Variant(rate));
        QCOMPARE(loaded.get(id::PopUp), Variant(popUp));
        QCOMPARE(loaded.control()->findChild<platform::UiTimer*>("tmrBlk")->interval(), rate);
        QCOMPARE(loaded.get(id::icon4).picture()->images(), p->images());
        QVERIFY(loaded.get(id::icon1).picture()->isEmpty());
        // Reading fills the fields directly and not through the setters, so the host hears of no
        // change.
        QVERIFY(loaded.changed.isEmpty());
    }

    // The list must still hold the one entry after initialising and reading: only the setter
    // reports, the other two stay silent.
    void settersReportTheirKeys() {
        NimbelHost h;
        QVERIFY(h.call(id::BlinkRate, K::PropertyLet, {qint32(900)}).ok());
        QCOMPARE(h.changed, QStringList{"BlinkRate"});
        PropertyBag store;
        h.control()->writeProperties(store);
        h.control()->initProperties();
        QVERIFY(h.control()->readProperties(store).ok());
        QCOMPARE(h.changed, QStringList{"BlinkRate"});
    }

    void damagedStores_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("icon1Read");
        // The control reads icon1, then PopUp, then BlinkRate. The text in PopUp stops it after
        // icon1, so the valid 999 behind it is never taken over.
        PropertyBag wrongType;
        wrongType.writeProperty("icon1", somePicture(), Variant::nothing());
        wrongType.writeProperty("PopUp", QString("menu"), qint16(0));
        wrongType.writeProperty("BlinkRate", qint32(999), qint16(600));
        QTest::newRow("PopUp a text") << wrongType.save() << true;
        PropertyBag numberPicture;
        numberPicture.writeProperty("icon1", qint32(5), Variant::nothing());
        QTest::newRow("icon1 a number") << numberPicture.save() << false;
        const QByteArray whole = wrongType.save();
        // The cut falls two bytes before the key's text and after icon1's value, so icon1 can
        // still be read and the failure comes later.
        QTest::newRow("cut after icon1") << whole.left(whole.indexOf("PopUp") - 2) << true;
        QTest::newRow("random bytes") << QByteArray("\x13\x37garbage\xff\xfe", 11) << false;
    }
    void damagedStores() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, icon1Read);
        NimbelHost h;
        const Picture* before = h.get(id::icon1).picture().get();
        const Status s = h.control()->readProperties(PropertyBag::parse(bytes));
        QVERIFY(!s.ok());
        // The new picture already exists when the control lets go of the old one, so the two
        // addresses cannot be the same by chance.
        QCOMPARE(s.error().number, errc::TypeMismatch);
        // What was read before the damage keeps its new value; the rest stays.
        QCOMPARE(h.get(id::icon1).picture().get() != before, icon1Read);
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
    }

    // 100000 converts to a 32-bit number without trouble, so the error is not a type mismatch; it
    // comes from the timer turning the interval down.
    void rateThatTheTimerRefuses() {
        PropertyBag store;
        store.writeProperty("BlinkRate", qint32(100000), qint16(600));
        NimbelHost h(NimbelHost::Start::Loaded);
        QCOMPARE(h.control()->readProperties(store).error().number, errc::InvalidPropertyValue);
    }

    void form1DesignData() {
        Result<PropertyBag> store = belvor::design::form1Control("Nimbel1");
        QVERIFY(store.ok());
        QVERIFY(!store->isDamaged());
        // PopUp and BlinkRate are absent from the design data, so the values checked further down
        // are the fallbacks used in reading.
        QCOMPARE(store->names(), (QStringList{"_ExtentX", "_ExtentY", "icon1"}));
        NimbelHost h(NimbelHost::Start::Loaded);
        QVERIFY(loadControl(h.control(), *store).ok());
        QCOMPARE(h.control()->size(), QSize(screen::pixelsX(450), screen::pixelsY(480)));
        const PictureRef icon = h.get(id::icon1).picture();
        QVERIFY(icon);
        QCOMPARE(icon->kind(), Picture::Kind::Icon);
        const auto entries = iconfile::entries(icon->standardForm());
        QVERIFY(entries);
        QCOMPARE(entries->size(), 2);
        QCOMPARE((*entries)[0].width, 32);
        QCOMPARE((*entries)[0].bitCount, 4);
        QCOMPARE((*entries)[1].width, 16);
        QCOMPARE((*entries)[1].bitCount, 4);
        for (qint32 i : iconIds().mid(1))
            QVERIFY(!h.get(i).picture());
        QCOMPARE(h.get(id::PopUp), Variant(qint32(0)));
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
        // Saved again, the store is what was shipped.
        PropertyBag again;
        saveControl(h.control(), again);
        // Equal bytes need the same order of keys, the defaults left out, and no entry for the
        // four null pictures.
        QCOMPARE(again.save(), store->save());
        QCOMPARE(belvor::design::form1Control("Form9").error().number, errc::FileNotFound);
    }

    void generalPage() {
        const auto page = general();
        QCOMPARE(page->caption(), QString("General"));
        QCOMPARE(page->size(), twips(0, 0, 5925, 3495).size());
        auto* label = page->findChild<QLabel*>("lblBlinkRate");
        auto* text = page->findChild<platform::TextBox*>("txtBlinkRate");
        QVERIFY(label && text);
        QCOMPARE(label->text(), QString("BlinkRate:"));
        QCOMPARE(label->geometry(), twips(90, 120, 2700, 240));
        QCOMPARE(text->geometry(), twips(90, 370, 2700, 330));
    }

    void generalWorksOnTheFirstSelected() {
        NimbelHost first;
        NimbelHost second;
        QVERIFY(first.call(id::BlinkRate, K::PropertyLet, {qint32(450)}).ok());
        QVERIFY(second.call(id::BlinkRate, K::PropertyLet, {qint32(800)}).ok());
        const auto page = general();
        auto* text = page->findChild<platform::TextBox*>("txtBlinkRate");
        QVERIFY(page->setSelectedControls({first.control(), second.control()}).ok());
        QCOMPARE(text->text(), QString("450"));
        QVERIFY(page->changed()); // the box held another text before
        // Typing alone changes no control; the value travels in apply(), which also clears the
        // changed mark.
        text->setText("1200");
        QVERIFY(page->apply().ok());
        QVERIFY(!page->changed());
        QCOMPARE(first.get(id::BlinkRate), Variant(qint32(1200)));
        // The second control keeps its 800, because the page reads and writes the front of the
        // selection only.
        QCOMPARE(second.get(id::BlinkRate), Variant(qint32(800)));
        QCOMPARE(first.changed.last(), QString("BlinkRate"));
    }

    void showingTheSameTextMarksNothing() {
        NimbelHost h;
        const auto page = general();
        // Setting the text marks the page as changed, so the mark is cleared before the selection.
        // Showing 600 over 600 must then raise no change from the text box.
        page->findChild<platform::TextBox*>("txtBlinkRate")->setText("600");
        page->setChanged(false);
        QVERIFY(page->setSelectedControls({h.control()}).ok());
        QVERIFY(!page->changed());
    }

    void lettersAreRefused() {
        NimbelHost h;
        const auto page = general();
        QVERIFY(page->setSelectedControls({h.control()}).ok());
        // The page sends the text as it stands. The conversion to a number fails before the setter
        // runs, so the rate stays 600, nothing is reported and the page keeps its mark for another
        // attempt.
        page->findChild<platform::TextBox*>("txtBlinkRate")->setText("fast");
        const Status s = page->apply();
        QVERIFY(!s.ok());
        QCOMPARE(s.error().number, errc::TypeMismatch);
        QVERIFY(page->changed());
        QCOMPARE(h.get(id::BlinkRate), Variant(qint32(600)));
        QVERIFY(h.changed.isEmpty());
    }

    void standardPicturePage() {
        NimbelHost h;
        QCOMPARE(h.control()->propertyPages().value(0), QString("StandardPicture"));
        Result<PropertyPage*> made = createPropertyPage("StandardPicture", nullptr);
        QVERIFY(made.ok());
        std::unique_ptr<PropertyPage> page(*made);
        QVERIFY(page->setSelectedControls({h.control()}).ok());
        auto* pictures = qobject_cast<StandardPicturePage*>(page.get());
        QVERIFY(pictures);
        const PictureRef p = somePicture();
        // The choice waits in the page under the property's name until apply() sets it on the
        // control.
        pictures->choose("icon3", p);
        QVERIFY(page->changed());
        QVERIFY(page->apply().ok());
        // The pointers are compared, not the images: the control must hold the very object that
        // was chosen.
        QCOMPARE(h.get(id::icon3).picture().get(), p.get());
        QCOMPARE(h.changed, QStringList{"icon3"});
    }

private:
    // One recorder serves all the tests and may hold calls of earlier ones, so a test looks at the
    // last call.
    belvor::test::NotifyCalls notified_;
};

QTEST_MAIN(TestProperties)
#include "test_properties.moc"
