// SPDX-License-Identifier: GPL-3.0-or-later
// A panel: a rectangle in its own colour with a caption centred in it, optionally raised by
// a bevel. Other controls may lie inside it, and a player may draw its video over it.
#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

class Panel : public QWidget
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    void setCaptionFont(const QFont &font, const QColor &color);
    QColor captionColor() const { return m_captionColor; }
    void setBevel(bool raised);
    bool bevel() const { return m_bevel; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_caption;
    QColor m_background{0xC0, 0xC0, 0xC0};
    QColor m_captionColor{Qt::black};
    bool m_bevel = true;
};

} // namespace toolkit
