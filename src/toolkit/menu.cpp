// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace toolkit {

MenuItem::MenuItem(QMenu *menu, const QString &caption)
    : QObject(menu), m_action(menu->addAction(caption))
{
    connect(m_action, &QAction::triggered, this, [this] {
        // A checkable action has toggled itself already: the mark is the program's to set.
        setChecked(m_checked);
        emit clicked();
    });
}

QString MenuItem::caption() const
{
    return m_action->text();
}

void MenuItem::setChecked(bool checked)
{
    m_checked = checked;
    // Unchecked items show no indicator at all, so they are not checkable.
    m_action->setCheckable(checked);
    m_action->setChecked(checked);
}

bool MenuItem::enabled() const
{
    return m_action->isEnabled();
}

void MenuItem::setEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
}

void attachPopup(QWidget *area, QMenu *menu, const QWidget *origin)
{
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    const QWidget *from = origin ? origin : area;
    QObject::connect(area, &QWidget::customContextMenuRequested, menu,
                     [from, menu](const QPoint &pos) { menu->popup(from->mapToGlobal(pos)); });
}

} // namespace toolkit
