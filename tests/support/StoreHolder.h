#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace belvor::test {

// Another connection holding a store file locked, as another program's
// BEGIN EXCLUSIVE does: nothing else reads or writes it until release() or
// the holder goes. One at a time (it names its connection). Needs Qt6::Sql.
class StoreHolder {
public:
    explicit StoreHolder(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        held_ = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~StoreHolder() { release(); }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;

    bool held() const { return held_; }
    void release() {
        if (!QSqlDatabase::contains(name()))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
        held_ = false;
    }

private:
    static QString name() { return QStringLiteral("store-holder"); }

    bool held_ = false;
};

} // namespace belvor::test
