#include "Info.h"

#include "shared.h"

TInfoForm::TInfoForm()
    : toolkit::Form(QStringLiteral("Informazioni"), QSize(509, 351), toolkit::Border::Single,
                    toolkit::SystemMenu)
{
    setClientColor(colours::maroon);
}
