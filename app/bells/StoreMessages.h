#pragma once

#include "platform/access/AccessImport.h"
#include "platform/data/DataControl.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace belvor::bells {

// What the user reads about carrying the store at `storePath` over from
// Access format; empty when nothing was done.
QString importMessage(const QString& storePath, const platform::access::ImportOutcome& outcome);

// What the user reads about a store that cannot be used: the file, its
// folder and the table named, and what is wrong; empty when it can be used.
platform::data::StoreWords storeWords(const platform::data::StoreStatus& status);

// What the journal reads when a store that another program held at the start
// could be opened at last: its table's times are the bells' from now on.
QString openedLateMessage(const QString& storeFile, const QString& table);

// What the data bars say of armed bells whose time can never ring: the bells
// in brief, and in detail each bell's text as `time` gives it; empty for none.
std::pair<QString, QString> unringableWords(const QList<int>& bells, const std::function<QString(int)>& time);

} // namespace belvor::bells
