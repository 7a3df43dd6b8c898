#include "Keplero.h"

#include "shared.h"

TKepleroForm::TKepleroForm()
    : toolkit::Form(QStringLiteral("Le tre Leggi di Keplero"), QSize(800, 574),
                    toolkit::Border::Sizeable, toolkit::SystemMenu | toolkit::Minimize)
{
    setClientColor(colours::black);
}
