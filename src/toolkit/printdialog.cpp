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
    }
    return *m_printer;
}

} // namespace toolkit
