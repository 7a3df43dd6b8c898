#include "Approf.h"

#include "shared.h"

TAppForm::TAppForm()
    : toolkit::Form(QStringLiteral("Approfondimenti"), QSize(538, 273), toolkit::Border::Single, toolkit::SystemMenu | toolkit::Minimize | toolkit::Maximize)
{
    setClientColor(colours::deepDive);
}
