#include "moovie.h"

#include "shared.h"

TFilmForm::TFilmForm()
    : toolkit::Form(QStringLiteral("Filmato"), QSize(431, 387), toolkit::Border::Dialog,
                    toolkit::SystemMenu)
{
}
