#pragma once

#include <QWidget>

class QToolButton;

namespace platform {

// Up-down arrows standing on their own (attached to no field): a value within
// a range that the arrows step, vertical, the up arrow on top. change() is
// raised whenever the value changes. The arrows stop at the ends of the range
// unless wrapping is switched on. The control takes the focus by Tab, not by
// a click, and then the Up and Down keys step it too.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr, const QString& name = {});

    int value() const { return value_; }
    // Values outside the range are brought to its nearer end.
    void setValue(int value);

    int min() const { return min_; }
    int max() const { return max_; }
    void setRange(int min, int max);

    int increment() const { return increment_; }
    void setIncrement(int increment);

    bool wraps() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }

    QToolButton* upArrow() const { return up_; }
    QToolButton* downArrow() const { return down_; }

    QSize sizeHint() const override;

signals:
    void change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int direction);

    QToolButton* up_;
    QToolButton* down_;
    int value_ = 0;
    int min_ = 0;
    int max_ = 10;
    int increment_ = 1;
    bool wrap_ = false;
};

} // namespace platform
