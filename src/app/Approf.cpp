// SPDX-License-Identifier: GPL-3.0-or-later
#include "Approf.h"

#include "shared.h"

#include "toolkit/failure.h"
#include "toolkit/menu.h"
#include "toolkit/printdialog.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QMenu>

using toolkit::handler;

TAppForm::TAppForm()
    : toolkit::Form(QStringLiteral("Approfondimenti"), QSize(538, 273), toolkit::Border::Single,
                    toolkit::SystemMenu | toolkit::Minimize | toolkit::Maximize)
{
    setClientColor(colours::deepDive);

    RichEdit1 = new toolkit::RichView(client());
    RichEdit1->setGeometry(0, 0, 538, 254);
    RichEdit1->setBackground(colours::deepDive);
    RichEdit1->setReadOnly(true);
    RichEdit1->setCreationText(QStringLiteral("Errore, non è stato trovato il file!"),
                               Qt::AlignRight);

    StatusBar1 = new toolkit::StatusBar(client());
    StatusBar1->setGeometry(0, 254, 538, 19);

    PopupMenu1 = new QMenu(this);
    Selezionatutto1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Seleziona tutto"));
    Copia1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Copia"));
    PopupMenu1->addSeparator();
    Stampa1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("Stam&pa"));
    RichEdit1->setPopupMenu(PopupMenu1);
    // The popup is the window's: it opens over the status bar too.
    toolkit::attachPopup(this, PopupMenu1);

    PrintDialog1 = std::make_unique<toolkit::PrintDialog>(this);

    connect(this, &toolkit::Form::activated, this, handler(this, &TAppForm::FormActivate));
    connect(Selezionatutto1, &toolkit::MenuItem::clicked, this,
            handler(this, &TAppForm::Selezionatutto1Click));
    connect(Copia1, &toolkit::MenuItem::clicked, this, handler(this, &TAppForm::Copia1Click));
    connect(Stampa1, &toolkit::MenuItem::clicked, this, handler(this, &TAppForm::Stampa1Click));
}

TAppForm::~TAppForm() = default;

void TAppForm::OpenDeepDive(const QString &textFile, const QString &title)
{
    LoadDeepDive(textFile, title);
    showAndRaise();
}

void TAppForm::LoadDeepDive(const QString &textFile, const QString &title)
{
    RichEdit1->loadFromFile(textFile);
    StatusBar1->setText(title);
}

void TAppForm::FormActivate()
{
    emit printable(true);
}

void TAppForm::Selezionatutto1Click()
{
    RichEdit1->selectAllText();
}

void TAppForm::Copia1Click()
{
    RichEdit1->copySelection();
}

void TAppForm::Stampa1Click()
{
    if (PrintDialog1->execute()) {
        RichEdit1->printDocument(PrintDialog1->printer(), windowTitle(),
                                 printFooter(StatusBar1->text()));
    }
    emit printable(false);
}
