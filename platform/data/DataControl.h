#pragma once

#include "platform/data/StoreTable.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace platform {

namespace data {
// What the user reads about a store that cannot be used: in full, and in a few
// words for a narrow place such as the bar.
struct StoreWords {
    QString message;
    QString brief;
};
using StoreWording = std::function<StoreWords(const StoreStatus&)>;
} // namespace data

// The data control: binds text fields to the columns of one table of a store
// file and shows itself as a bar with its caption between first / previous
// and next / last buttons. It shows one row at a time, the first after
// opening; every change of a bound field's text goes to that row at once. A
// change the store does not take (another program holds the file locked, the
// disk is full) waits: the field keeps its text, the bar says it is not yet
// saved, and the control writes it again on a timer, at the next change, at
// Refresh and when asked (writeWaiting), until the store takes it. The file is
// shared: another copy of the program may write to it, and refresh() shows
// what it wrote. When the store cannot be used, the bar says so in the host's
// words (in full in its tooltip; without words from the host it shows its
// caption alone), the fields keep what they show and nothing is written; a
// store that another program holds locked is opened again on the timer. No
// keystroke, open or Refresh waits on a locked store for more than the
// table's short patience (StoreTable::kShortPatienceMs); only closing, and a
// writeWaiting() given more, wait longer. The
// control follows the name, not the file it opened: a file put in its place (a
// restored copy) is opened afresh by Refresh and by the next keystroke, and
// while no file stands under the name nothing is read or written, the bar
// says so and the fields keep their texts.
class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr, const QString& name = {});
    ~DataControl() override;

    // The store file, relative to the working folder at the time of opening.
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    QString databaseName() const { return databaseName_; }
    // The table whose rows the control shows.
    void setRecordSource(const QString& table) { recordSource_ = table; }
    QString recordSource() const { return recordSource_; }
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    // How the bar words a store that cannot be used.
    void setWording(data::StoreWording wording);

    // Ties `field` to `column` of the table; bind before opening.
    void bind(QLineEdit* field, const QString& column);

    // Opens the file and the table and shows the first row; a field whose
    // change waits keeps it. A store that is busy is opened again later.
    data::StoreStatus open();
    // Writes what waits, then re-reads the table and shows the current row
    // again (the first, if the current one is gone); opens the store if it is
    // not open yet, or again if another file stands under its name now. When
    // the re-read fails, the fields keep what they show.
    data::StoreStatus refresh();
    // Closes the store, after one last try at what waits; the fields keep
    // their texts.
    void close();

    // Writes every change that waits now, waiting up to `patienceMs` for a
    // locked file; true when nothing waits any more.
    bool writeWaiting(int patienceMs = data::StoreTable::kShortPatienceMs);
    // Whether the store holds what `field` shows, as far as the control knows:
    // false while a change of it waits.
    bool isSaved(const QLineEdit* field) const;
    bool hasWaiting() const { return !waiting_.isEmpty(); }
    bool isOpen() const { return table_.isOpen(); }
    // The outcome of the last open, refresh or write.
    data::StoreStatus status() const { return status_; }

    int recordCount() const { return static_cast<int>(table_.rows().size()); }
    // The position of the shown row, from 0; -1 when none is shown, which is
    // also after a failed read: then typing writes nothing.
    int currentIndex() const { return current_; }
    void moveFirst() { moveTo(0); }
    void movePrevious() { moveTo(current_ - 1); }
    void moveNext() { moveTo(current_ + 1); }
    void moveLast() { moveTo(recordCount() - 1); }

    // What the bar shows between its buttons.
    QString barText() const;
    // A few words the bar adds after its own (from whoever keeps the store
    // in step with elsewhere), with more in its tooltip; empty removes them.
    void setRemark(const QString& brief, const QString& detail);

    // The first wait before asking a busy store again; it doubles up to
    // kLongestRetryMs while the store stays busy.
    static constexpr int kFirstRetryMs = 100;
    static constexpr int kLongestRetryMs = 1600;
    // How long the last try at what waits may wait for a locked file, as the
    // control closes.
    static constexpr int kClosingPatienceMs = 500;

signals:
    // The store took the text `field` shows.
    void saved(QLineEdit* field);
    // The fields show a row read from the store (after open, Refresh, a move).
    void shown();
    // A store that was busy when it was first opened is open now.
    void openedLate();

private:
    struct Binding {
        QPointer<QLineEdit> field;
        QString column;
    };

    QString path() const;
    // The row id of the current row; -1 when none.
    qint64 currentRow() const;
    // Re-reads the rows, from the file that stands under the name now; no
    // row is current afterwards, unless the file was busy and nothing changed.
    data::StoreStatus reread();
    // Before a write: opens the file that took the open one's place; false,
    // with the bar saying so, when none can be written.
    bool followFile();
    void moveTo(int index);
    void showRow(int index);
    void fieldChanged(int binding);
    // Asks again after a wait: opens a busy store, writes what waits.
    void retry();
    void retryLater();
    void setStatus(const data::StoreStatus& status);
    // What the bar tells of: the last outcome, or why a change waits.
    data::StoreStatus shownStatus() const;
    // The host's words for the current status; empty when it is fine.
    data::StoreWords words() const;
    QStringList columns() const;

    QString databaseName_;
    QString recordSource_;
    QString caption_;
    data::StoreWording wording_;
    QString remark_;
    QString remarkDetail_;
    QList<Binding> bindings_;
    data::StoreTable table_;
    data::StoreStatus status_;
    int current_ = -1;
    bool showing_ = false;
    // A change the store has not taken yet: the text, and the row id it goes
    // to (-1: the row shown once there is one, for a change made before the
    // store could be opened or read).
    struct Waiting {
        qint64 row;
        QString text;
    };
    // By binding.
    QMap<int, Waiting> waiting_;
    // Why the last write failed, for the bar while a change waits.
    data::StoreStatus writeProblem_;
    // Asks a busy store again; runs only while something waits.
    QTimer* retry_;
    int retryMs_ = kFirstRetryMs;
    // The store was busy at its open, and has not been opened since.
    bool openWaits_ = false;

    QToolButton* first_;
    QToolButton* previous_;
    QLabel* captionLabel_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace platform
