// SPDX-License-Identifier: GPL-3.0-or-later
#include "printdialog.h"

#include "dialogs.h"

namespace toolkit {

bool PrintDialog::execute()
{
    return confirmPrint(printer(), m_parent);
}

QPrinter &PrintDialog::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>();
        // Room that a school's printer does not cut and a teacher can write in; the dialog
        // shows it, and what the user sets there holds for the rest of the run.
        m_printer->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                  QPageLayout::Millimeter);
    }
    return *m_printer;
}

} // namespace toolkit
