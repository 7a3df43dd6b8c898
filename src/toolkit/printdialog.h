// A print dialog with the printer it sets up; the user confirms or cancels it.
#pragma once

#include <QPrinter>

class QWidget;

namespace toolkit {

class PrintDialog
{
public:
    explicit PrintDialog(QWidget *parent) : m_parent(parent) {}

    // Shows the dialog; true when the user confirmed it.
    bool execute();
    QPrinter &printer() { return m_printer; }

private:
    QWidget *m_parent;
    QPrinter m_printer;
};

} // namespace toolkit
