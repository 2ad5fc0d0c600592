// The recipe of Form1's stored design data: writes the store of Nimbel1 (its
// size and "icon1", the clock face at 32 x 32 and 16 x 16 in 16 colours) to
// the file given, as app/bells/design/Form1/Nimbel1.bag holds it.
//   ninja belvor-make-form1-design && bin/belvor-make-form1-design app/bells/design/Form1/Nimbel1.bag
#include "app/common/ProgramIcon.h"
#include "platform/com/Picture.h"
#include "platform/com/PropertyBag.h"

#include <QFile>
#include <QGuiApplication>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    using namespace platform::com;
    PropertyBag store;
    // The size of the control's surface, 450 x 480 twips, in 1/100 mm.
    store.writeProperty(QStringLiteral("_ExtentX"), qint32(794), Variant());
    store.writeProperty(QStringLiteral("_ExtentY"), qint32(847), Variant());
    store.writeProperty(QStringLiteral("icon1"),
                        Picture::icon({belvor::programIconImage(32), belvor::programIconImage(16)}),
                        Variant::nothing());
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(store.save()) < 0)
        return 1;
    return 0;
}
