// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include <QPainter>

namespace toolkit {

Panel::Panel(QWidget *parent) : QWidget(parent) {}

void Panel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Panel::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

void Panel::setCaptionFont(const QFont &font, const QColor &color)
{
    setFont(font);
    m_captionColor = color;
    update();
}

void Panel::setBevel(bool raised)
{
    m_bevel = raised;
    update();
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    QRect inner = rect();
    if (m_bevel) {
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(m_background.lighter(150));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(m_background.darker(160));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        inner.adjust(1, 1, -1, -1);
    }
    p.setFont(font());
    p.setPen(m_captionColor);
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

} // namespace toolkit
