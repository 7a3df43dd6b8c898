// SPDX-License-Identifier: GPL-3.0-or-later
// A print dialog with the printer it sets up, with margins of its own; the user confirms or
// cancels it.
#pragma once

#include <QPrinter>

#include <memory>

class QWidget;

namespace toolkit {

class PrintDialog
{
public:
    explicit PrintDialog(QWidget *parent) : m_parent(parent) {}

    // The margins the printer starts with on every side, until the user changes them.
    static constexpr double kMarginMm = 15.0;

    // Shows the dialog; true when the user confirmed it.
    bool execute();
    QPrinter &printer();

private:
    QWidget *m_parent;
    // Made when first needed: a printer asks the print system for its default printer, which
    // start-up need not wait for.
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace toolkit
