#include "app/bells/design/Form1Design.h"

#include <QFile>

// Resources of a static library are kept only when something refers to them.
static void initResources() {
    Q_INIT_RESOURCE(Form1);
}

namespace belvor::design {

platform::com::Result<platform::com::PropertyBag> form1Control(const QString& controlName) {
    initResources();
    QFile file(QStringLiteral(":/belvor/design/Form1/%1.bag").arg(controlName));
    if (!file.open(QIODevice::ReadOnly))
        return platform::com::Error::of(platform::com::errc::FileNotFound, file.fileName());
    return platform::com::PropertyBag::parse(file.readAll());
}

} // namespace belvor::design
