#pragma once

#include <QString>
#include <functional>

namespace belvor {

// The question every way out of the program asks before it ends.
inline const QString kExitQuestion =
    QStringLiteral("إن انهاءك البرنامج يعني توقف جميع المهام التي يقوم بها ، هل تريد الإستمرار");
inline constexpr int kExitQuestionStyle = 52; // exclamation, Yes/No, Yes the default

// Asks the question with an empty title. On No it returns and nothing has
// changed; on any other answer `beforeEnd` runs (the tray menu removes its
// icon there) and the program ends at once.
void confirmExit(const std::function<void()>& beforeEnd = {});

} // namespace belvor
