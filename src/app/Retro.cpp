// SPDX-License-Identifier: GPL-3.0-or-later
#include "Retro.h"

#include "shared.h"

#include "builtin/quelvaro_builtin.h"
#include "toolkit/controls.h"
#include "toolkit/richview.h"

TRetroForm::TRetroForm()
    : toolkit::Form(QStringLiteral("Retrogradazione di Marte"), QSize(603, 443),
                    toolkit::Border::Single, toolkit::SystemMenu)
{
    Image2 = toolkit::makePicture(client(), {0, 0, 603, 443},
                                  quelvaro::builtin::path(QStringLiteral("retro_parchment")), true);

    Image1 = toolkit::makePicture(client(), {352, 32, 241, 377},
                                  quelvaro::builtin::path(QStringLiteral("retro_mars")));
    Image1->setAccessibleName(QStringLiteral("Le orbite della Terra e di Marte e, sul cielo, il "
                                             "percorso apparente di Marte a forma di S"));

    RichEdit1 = new toolkit::RichView(client());
    RichEdit1->setGeometry(16, 16, 321, 409);
    RichEdit1->setBorder(true);
    RichEdit1->setBackground(palette().color(QPalette::Base));
    RichEdit1->setReadOnly(false);
    RichEdit1->setCreationText(QStringLiteral("RichEdit1"));

    connect(this, &toolkit::Form::activated, this,
            [this] { m_activationGuard.run([this] { FormActivate(); }); });
}

void TRetroForm::OpenRetro()
{
    showAndRaise();
}

void TRetroForm::FormActivate()
{
    RichEdit1->loadFromFile(QStringLiteral("testi\\retro.rtf"));
}
