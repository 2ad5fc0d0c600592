#pragma once

#include <QIcon>
#include <QWidget>

namespace platform::shell {

// A notification-area icon in a small window of its own, for desktops that
// have no notification area: it shows the icon, carries the tooltip as its
// title and tooltip, and reports mouse presses, releases and double clicks
// as the notification area's mouse messages. It cannot be closed nor
// minimised by the user: the icon would be the only way back to a program
// that has hidden its windows. Reached with the keyboard (the desktop's
// window switcher), Enter or Space acts as a double click of the left button
// and the menu key or Shift+F10 as a click of the right one.
class StandInWindow : public QWidget {
    Q_OBJECT
public:
    explicit StandInWindow(int slot);

    void setIcon(const QIcon& icon);
    void setTip(const QString& tip);

signals:
    void mouseMessage(quint32 message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void report(Qt::MouseButton button, int offset);

    QIcon icon_;
};

} // namespace platform::shell
