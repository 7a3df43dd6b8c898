#include "printdialog.h"

#include "dialogs.h"

namespace toolkit {

bool PrintDialog::execute()
{
    return confirmPrint(m_printer, m_parent);
}

} // namespace toolkit
