// SPDX-License-Identifier: GPL-3.0-or-later
// A status bar with one simple panel showing a single text.
#pragma once

#include <QWidget>

namespace toolkit {

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent);

    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

} // namespace toolkit
