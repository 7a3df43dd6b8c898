#include "Retro.h"

#include "shared.h"

TRetroForm::TRetroForm()
    : toolkit::Form(QStringLiteral("Retrogradazione di Marte"), QSize(603, 443),
                    toolkit::Border::Single, toolkit::SystemMenu)
{
}
