// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's descriptions for a screen reader: the roles of the links and arrows, the
// order Tab goes in, and what each picture shows.
#include "Main.h"

#include "shared.h"

#include "toolkit/controls.h"
#include "toolkit/richview.h"

namespace {
// What each page picture shows, for a screen reader.
struct PictureDescription
{
    const char *file;
    const char *description;
};
const PictureDescription kPictureDescriptions[] = {
    {"Pic\\Aristotele.bmp", "Ritratto di Aristotele in un medaglione"},
    {"Pic\\1tolom.bmp", "Ritratto di Claudio Tolomeo in un medaglione"},
    {"Pic\\Copernicov.bmp", "Ritratto di Niccolò Copernico in un medaglione"},
    {"Pic\\tbrahe.bmp", "Ritratto di Tycho Brahe in un medaglione"},
    {"Pic\\kep2 .bmp", "Ritratto di Giovanni Keplero in un medaglione"},
    {"Pic\\galilei.bmp", "Ritratto di Galileo Galilei in un medaglione"},
    {"Pic\\tolomem.bmp",
     "L'universo di Tolomeo: la Terra immobile al centro, le sfere della Luna, dei pianeti e "
     "del Sole, il cielo delle stelle fisse"},
    {"Pic\\soltolo.bmp",
     "Deferente ed epiciclo: il pianeta gira sull'epiciclo, il cui centro percorre il "
     "deferente attorno alla Terra, uniforme visto dall'equante"},
    {"Pic\\siscop.bmp",
     "Il sistema di Copernico: il Sole al centro, la Terra con la Luna e i pianeti sulle loro "
     "orbite"},
    {"Pic\\brahesis.bmp",
     "Il sistema di Tycho Brahe: la Terra immobile al centro, il Sole le gira intorno portando "
     "con sé i pianeti"},
    {"Pic\\kepsis.bmp",
     "I solidi di Keplero: i cinque poliedri regolari inscritti l'uno nell'altro tra le sfere "
     "dei pianeti"},
    {"Pic\\5galilei.bmp",
     "Le scoperte di Galileo col cannocchiale: la Luna con i suoi monti, i satelliti di Giove "
     "notte per notte, le fasi di Venere"},
};

void describe(toolkit::Picture *picture, const QString &file)
{
    for (const PictureDescription &d : kPictureDescriptions) {
        if (file == QLatin1String(d.file)) {
            picture->setAccessibleName(QString::fromUtf8(d.description));
            return;
        }
    }
    picture->setAccessibleName(QString());
}
} // namespace

void TForm1::describeForReaders()
{
    // Links and arrows are followed from the keyboard and by a screen reader as by a click.
    for (toolkit::Label *link : {Label6, Label7, Label8, Label9, Label10}) {
        link->setRole(toolkit::Label::Role::Link);
    }
    Label4->setRole(toolkit::Label::Role::Button);
    Label4->setAccessibleName(QStringLiteral("Pagina precedente"));
    Label2->setRole(toolkit::Label::Role::Button);
    Label2->setAccessibleName(QStringLiteral("Pagina successiva"));
    Label3->setAccessibleDescription(QStringLiteral("Numero della pagina"));
    setTabOrder(Label6, Label7);
    setTabOrder(Label7, Label8);
    setTabOrder(Label8, Label9);
    setTabOrder(Label9, Label10);
    setTabOrder(Label10, Label4);
    setTabOrder(Label4, Label2);
    setTabOrder(Label2, RichEdit1);
    // The page text has the keyboard first, as before the links could take it.
    RichEdit1->setFocus();

    Image3->setAccessibleName(QStringLiteral("Fotografia di un busto di marmo"));
    Image2->setAccessibleName(
        QStringLiteral("Rilievo scolpito di uno studioso seduto accanto a un globo"));
    for (toolkit::Picture *picture : {Image2, Image3}) {
        connect(picture, &toolkit::Picture::fileLoaded, this,
                [picture](const QString &file) { describe(picture, file); });
    }
}
