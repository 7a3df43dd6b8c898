// A menu item with an enabled state and a check mark that only the program changes
// (choosing an item never toggles its mark by itself).
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace toolkit {

class MenuItem : public QObject
{
    Q_OBJECT
public:
    MenuItem(QMenu *menu, const QString &caption);

    QString caption() const;
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    bool enabled() const;
    void setEnabled(bool enabled);
    QAction *action() const { return m_action; }

signals:
    void clicked();

private:
    QAction *m_action;
    bool m_checked = false;
};

} // namespace toolkit
