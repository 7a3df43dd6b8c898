// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, and the reference menus' commands, each lending its caption to a
// link label for one run of that label's handler.
#include "Main.h"

#include "Retro.h"
#include "shared.h"

#include "toolkit/controls.h"
#include "toolkit/failure.h"
#include "toolkit/menu.h"
#include "toolkit/richview.h"

#include <QMenu>
#include <QMenuBar>

using toolkit::handler;

void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    Stampascheda1 = new toolkit::MenuItem(file, QStringLiteral("&Stampa scheda"));
    Stampaapprofondimento1 = new toolkit::MenuItem(file, QStringLiteral("Stampa appro&fondimento"));
    Stampaapprofondimento1->setEnabled(false);
    connect(Stampascheda1, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Stampascheda1Click));
    connect(Stampaapprofondimento1, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Stampaapprofondimento1Click));
    Esci1 = new toolkit::MenuItem(file, QStringLiteral("&Esci"));
    connect(Esci1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Esci1Click));

    struct PageItem
    {
        const char *caption;
        void (TForm1::*click)();
    };
    static const PageItem pages[] = {
        {"1. L'universo degli antichi e dei medioevali.",
         &TForm1::N1Luniversodegliantichiedeimedioevali1Click},
        {"2. Inadeguatezza dell'astronomia e della fìsica tradizionali",
         &TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click},
        {"3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica",
         &TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click},
        {"4. Né Tolomeo né Copernico", &TForm1::N4NTolomeonCopernico1Click},
        {"5. Keplero e la ricerca di un sistema per salvare i fenomeni",
         &TForm1::N5Kepleroelaricercadisalvareifenomeni1Click},
        {"6. L'autonomia della scienza e il rifiuto del principio di autorità",
         &TForm1::N6GalileoGalilei1Click},
    };
    QMenu *schede = bar->addMenu(QStringLiteral("&Schede"));
    for (const PageItem &page : pages) {
        auto *item = new toolkit::MenuItem(schede, QString::fromUtf8(page.caption));
        connect(item, &toolkit::MenuItem::clicked, this, handler(this, page.click));
    }

    struct Command
    {
        const char *caption; // null: a separator
        void (TForm1::*click)();
    };
    static const Command references[] = {
        {"A&ristotele", &TForm1::Aristotele1Click},
        {"&Tolomeo", &TForm1::Tolomeo1Click},
        {"Copernico", &TForm1::Copernico1Click},
        {"Tyco Brahe", &TForm1::TycoBrahe1Click},
        {"Johannes Kepler", &TForm1::JohannesKepler1Click},
        {"Galileo Galilei", &TForm1::GalileoGalilei1Click},
        {nullptr, nullptr},
        {"L'Al&magesto", &TForm1::LAlmagesto2Click},
        {"La &retrogradazione", &TForm1::Laretrogradazione1Click},
        {"De revolutionibus orbium coelesti", &TForm1::Derivolutionibusorbiumcoelesti1Click},
        {"Le tre Leggi di Keplero", &TForm1::Le3LeggidiKeplero1Click},
        {"Galileo e il canocchiale", &TForm1::Galileoeilcanocchiale1Click},
        {"I processi a Galileo Galilei", &TForm1::IprocessiaGalileoGalilei1Click},
        {"Metodo e filosofia", &TForm1::Metodoefilosofia1Click},
    };
    static const Command films[] = {
        {"Il &Sistema aristotelico-tolemaico", &TForm1::IlSistemaaristotelicotolemaico1Click},
        {"Il Sistema &copernicano", &TForm1::IlSistemacopernicano1Click},
        {"Il Sistema &Tyconico", &TForm1::IlSistemaTyconico1Click},
        {"Il cosmo di &Keplero", &TForm1::Ilcosmodikeplero1Click},
        {"Il ca&nocchiale", &TForm1::iltelescopio1Click},
    };
    const auto addCommands = [this](QMenu *menu, const auto &commands) {
        for (const Command &command : commands) {
            if (!command.caption) {
                menu->addSeparator();
                continue;
            }
            auto *item = new toolkit::MenuItem(menu, QString::fromUtf8(command.caption));
            connect(item, &toolkit::MenuItem::clicked, this, handler(this, command.click));
        }
    };
    addCommands(bar->addMenu(QStringLiteral("&Approfondimenti")), references);
    addCommands(bar->addMenu(QStringLiteral("&Filmati")), films);

    QMenu *opzioni = bar->addMenu(QStringLiteral("&Opzioni"));
    Musica1 = new toolkit::MenuItem(opzioni, QStringLiteral("Audio"));
    Musica1->setChecked(true);
    Motivo11 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 1"));
    Motivo21 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 2"));
    Motivo31 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 3"));
    checkStartUpMotifs();
    connect(Musica1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Musica1Click));
    connect(Motivo11, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo11Click));
    connect(Motivo21, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo21Click));
    connect(Motivo31, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo31Click));

    QMenu *aiuto = bar->addMenu(QStringLiteral("&Aiuto"));
    auto *informazioni2 = new toolkit::MenuItem(aiuto, QStringLiteral("Informazioni"));
    connect(informazioni2, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Informazioni2Click));

    PopupMenu1 = new QMenu(this);
    auto *pop1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Seleziona tutto"));
    auto *copia2 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Copia negli appunti"));
    PopupMenu1->addSeparator();
    auto *stampa1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Stampa"));
    connect(pop1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Pop1Click));
    connect(copia2, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Copia2Click));
    connect(stampa1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Stampa1Click));
    RichEdit1->setPopupMenu(PopupMenu1);
}

void TForm1::borrowLabel(toolkit::Label *label, const QString &caption, void (TForm1::*click)())
{
    struct GiveBack
    {
        toolkit::Label *label;
        QString saved;
        ~GiveBack() { label->setCaption(saved); }
    } giveBack{label, label->caption()};
    label->setCaption(caption);
    (this->*click)();
}

void TForm1::Aristotele1Click()
{
    borrowLabel(Label6, QStringLiteral("Aristotele"), &TForm1::Label6Click);
}

void TForm1::Tolomeo1Click()
{
    borrowLabel(Label7, QStringLiteral("Tolomeo"), &TForm1::Label7Click);
}

void TForm1::Copernico1Click()
{
    borrowLabel(Label6, QStringLiteral("Niccolò Copernico"), &TForm1::Label6Click);
}

void TForm1::TycoBrahe1Click()
{
    borrowLabel(Label6, QStringLiteral("Tyco Brahe"), &TForm1::Label6Click);
}

void TForm1::JohannesKepler1Click()
{
    borrowLabel(Label6, QStringLiteral("Keplero"), &TForm1::Label6Click);
}

void TForm1::GalileoGalilei1Click()
{
    borrowLabel(Label6, QStringLiteral("Galilei"), &TForm1::Label6Click);
}

void TForm1::LAlmagesto2Click()
{
    borrowLabel(Label6, QStringLiteral("L'Almagesto"), &TForm1::Label6Click);
}

void TForm1::Laretrogradazione1Click()
{
    RetroForm->OpenRetro();
}

void TForm1::Derivolutionibusorbiumcoelesti1Click()
{
    borrowLabel(Label9, QStringLiteral("De revolutionibus orbium coelesti"), &TForm1::Label9Click);
}

void TForm1::Le3LeggidiKeplero1Click()
{
    borrowLabel(Label9, QStringLiteral("Le tre leggi di Keplero"), &TForm1::Label9Click);
}

void TForm1::Galileoeilcanocchiale1Click()
{
    borrowLabel(Label7, QStringLiteral("Galileo e il canocchiale"), &TForm1::Label7Click);
}

void TForm1::IprocessiaGalileoGalilei1Click()
{
    borrowLabel(Label9, QStringLiteral("I processi"), &TForm1::Label9Click);
}

void TForm1::Metodoefilosofia1Click()
{
    Label10Click();
}

void TForm1::IlSistemaaristotelicotolemaico1Click()
{
    borrowLabel(Label8, QStringLiteral("Il sistema aristotelico-tolemaico"), &TForm1::Label8Click);
}

void TForm1::IlSistemacopernicano1Click()
{
    borrowLabel(Label8, QStringLiteral("Il sistema copernicano"), &TForm1::Label8Click);
}

void TForm1::IlSistemaTyconico1Click()
{
    borrowLabel(Label8, QStringLiteral("Il sistema tyconico"), &TForm1::Label8Click);
}

void TForm1::Ilcosmodikeplero1Click()
{
    borrowLabel(Label8, QStringLiteral("Il cosmo di Keplero"), &TForm1::Label8Click);
}

void TForm1::iltelescopio1Click()
{
    borrowLabel(Label8, QStringLiteral("Il canocchiale"), &TForm1::Label8Click);
}
