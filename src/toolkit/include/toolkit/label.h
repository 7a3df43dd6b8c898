// SPDX-License-Identifier: GPL-3.0-or-later
// A label: a caption drawn word-wrapped inside its rectangle, opaque or transparent.
// Whenever the program changes its caption or its text colour it resizes itself to the
// caption on one line, keeping its left and top edges.
#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

class Label : public QWidget
{
    Q_OBJECT
public:
    // What a label is to the reader: text, or something to follow (a link, a button). Those
    // to follow take the keyboard focus with Tab and are followed with Enter or Space, as
    // with a click; a screen reader is told their caption and can follow them too.
    enum class Role
    {
        Text,
        Link,
        Button
    };

    explicit Label(QWidget *parent);

    Role role() const { return m_role; }
    void setRole(Role role);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // Creation settings; these do not resize the label.
    void setOpaque(const QColor &background);
    void setTransparent();
    void setLabelFont(const QFont &font);
    void setCentred(bool centred);
    void setInitialCaption(const QString &caption);
    void setInitialColor(const QColor &color);

    // Follows a label that is a link or a button, as a click does; a text label does nothing.
    void click();

signals:
    void clicked();
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void autoSize();

    QString m_caption;
    QColor m_color = Qt::black;
    QColor m_background;
    bool m_opaque = false;
    bool m_centred = false;
    bool m_pressed = false;
    Role m_role = Role::Text;
    bool m_keyboardFocus = false;
};

} // namespace toolkit
