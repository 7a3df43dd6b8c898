// SPDX-License-Identifier: GPL-3.0-or-later
#include "label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace toolkit {

Label::Label(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    autoSize();
    update();
}

void Label::setColor(const QColor &color)
{
    m_color = color;
    autoSize();
    update();
}

void Label::setOpaque(const QColor &background)
{
    m_opaque = true;
    m_background = background;
    update();
}

void Label::setTransparent()
{
    m_opaque = false;
    update();
}

void Label::setLabelFont(const QFont &font)
{
    setFont(font);
    update();
}

void Label::setCentred(bool centred)
{
    m_centred = centred;
    update();
}

void Label::setInitialCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Label::setInitialColor(const QColor &color)
{
    m_color = color;
    update();
}

void Label::autoSize()
{
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(m_caption), fm.height());
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_opaque) {
        p.fillRect(rect(), m_background);
    }
    p.setFont(font());
    p.setPen(m_color);
    const int align =
        Qt::TextWordWrap | Qt::AlignTop | (m_centred ? Qt::AlignHCenter : Qt::AlignLeft);
    p.drawText(rect(), align, m_caption);
    if (hasFocus() && m_keyboardFocus) {
        // Where the keyboard stands, once it has moved there: a dotted frame, as around a
        // focused button. A window that gives its first link the focus when it opens shows
        // nothing new.
        QPen dots(m_color, 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void Label::setRole(Role role)
{
    m_role = role;
    setFocusPolicy(role == Role::Text ? Qt::NoFocus : Qt::TabFocus);
}

void Label::click()
{
    if (m_role != Role::Text)
        emit clicked();
}

void Label::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_role != Role::Text && event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Label::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_keyboardFocus =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void Label::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

void Label::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        emit clicked();
    }
}

void Label::mouseMoveEvent(QMouseEvent *)
{
    emit mouseMoved();
}

} // namespace toolkit
