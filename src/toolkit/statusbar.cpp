// SPDX-License-Identifier: GPL-3.0-or-later
#include "statusbar.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOption>

namespace toolkit {

StatusBar::StatusBar(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void StatusBar::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    update();
    // A screen reader hears the new text.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect panel = rect().adjusted(0, 2, -1, -1);
    // A sunken panel, as status bars draw their simple text.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(panel.topLeft(), panel.topRight());
    p.drawLine(panel.topLeft(), panel.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(panel.bottomLeft(), panel.bottomRight());
    p.drawLine(panel.topRight(), panel.bottomRight());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(panel.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace toolkit
