#pragma once

#include <QString>

// The names by which the program's windows are shown and unloaded.
namespace belvor::formNames {
inline const QString mainWindow = QStringLiteral("frmno_5");
inline const QString schedule = QStringLiteral("Form1");
inline const QString clock = QStringLiteral("Form3");
inline const QString about = QStringLiteral("frm5_minot");
} // namespace belvor::formNames
