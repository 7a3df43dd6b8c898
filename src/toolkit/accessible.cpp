// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible.h"

#include "label.h"
#include "picture.h"
#include "statusbar.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace toolkit {

namespace {

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label *label)
        : QAccessibleWidget(label, roleOf(label->role())), m_label(label)
    {
        if (label->role() != Label::Role::Text) {
            addControllingSignal(QStringLiteral("clicked()"));
        }
    }

    QAccessible::Role role() const override { return roleOf(m_label->role()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = m_label->accessibleName();
            return name.isEmpty() ? m_label->caption() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return m_label->role() == Label::Role::Text ? QStringList() : QStringList{pressAction()};
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            m_label->click();
    }

private:
    static QAccessible::Role roleOf(Label::Role role)
    {
        switch (role) {
        case Label::Role::Link:
            return QAccessible::Link;
        case Label::Role::Button:
            return QAccessible::Button;
        case Label::Role::Text:
            break;
        }
        return QAccessible::StaticText;
    }

    Label *m_label;
};

// A status bar reads as its text: the page's chapter, the deep-dive's title.
class StatusBarAccessible : public QAccessibleWidget
{
public:
    explicit StatusBarAccessible(StatusBar *bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar), m_bar(bar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_bar->accessibleName().isEmpty()) {
            return m_bar->text();
        }
        return QAccessibleWidget::text(t);
    }

private:
    StatusBar *m_bar;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("toolkit::Label")) {
        return new LabelAccessible(static_cast<Label *>(object));
    }
    if (className == QLatin1String("toolkit::StatusBar")) {
        return new StatusBarAccessible(static_cast<StatusBar *>(object));
    }
    if (className == QLatin1String("toolkit::Picture")) {
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        installed = true;
    }
}

} // namespace toolkit
