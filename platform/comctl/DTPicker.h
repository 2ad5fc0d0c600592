#pragma once

#include <QDateEdit>

namespace platform {

// A date picker: a date field with a drop-down calendar, holding one date
// between 1601-01-01 and 9999-12-31.
class DTPicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DTPicker(QWidget* parent = nullptr, const QString& name = {});

    QDate value() const { return date(); }
    void setValue(const QDate& value) { setDate(value); }

    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
};

} // namespace platform
