// SPDX-License-Identifier: GPL-3.0-or-later
// A menu item with an enabled state and a check mark that only the program changes
// (choosing an item never toggles its mark by itself).
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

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

// Right-clicking `area` (or its menu key) opens `menu` at the pointer; `area` reports the
// pointer in the coordinates of `origin` (a scroll area's viewport, say), else its own.
// Widgets given no popup this way offer none: Qt's own English ones are turned off where
// they would appear.
void attachPopup(QWidget *area, QMenu *menu, const QWidget *origin = nullptr);

} // namespace toolkit
