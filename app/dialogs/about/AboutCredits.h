#pragma once

#include <QString>

namespace belvor::about {

// Who the about box credits: the lines a school that hands the program on
// changes for itself, and nothing else of the box.
struct Credits {
    QString producer; // the body that produced the program
    QString designer; // the designer's name
    QString email;    // where to write to the designer
};

inline const Credits kCredits{
    QStringLiteral("إنتاج نادي الحاسب الآلي بالمدرسة"),
    QStringLiteral("خالد عبد الله"),
    QStringLiteral("khalid.abdullah@example.org"),
};

} // namespace belvor::about
