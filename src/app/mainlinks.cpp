// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's link labels: what each caption opens, by the link tables, and the film
// link, which silences the music while the film window is up.
#include "Main.h"

#include "Approf.h"
#include "Keplero.h"
#include "Retro.h"
#include "moovie.h"
#include "shared.h"

#include "toolkit/controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"

namespace {

// A link to a deep-dive text: the label's caption, the text file and the text's title.
struct DeepDiveLink
{
    const char *caption;
    const char *file;
    const char *title;
};

const DeepDiveLink kLabel6Links[] = {
    {"Aristotele", "testi\\aristotele.rtf", "Aristotele"},
    {"L'Almagesto", "testi\\almagesto.rtf", "Tolomeo e l'Almagesto"},
    {"Niccolò Copernico", "testi\\nCopernico.rtf", "Niccolò Copernico"},
    {"Tyco Brahe", "testi\\TBrahe.rtf", "Tyco Brahe"},
    {"Keplero", "testi\\Kepler.rtf", "Johannes Kepler"},
    {"Galilei", "testi\\GalileoGalilei.rtf", "Galileo Galilei"},
};

const DeepDiveLink kLabel7Links[] = {
    {"Tolomeo", "testi\\tolomeo.rtf", "Tolomeo"},
    {"Gli Epicicli", "testi\\epicicli.rtf", "Tolomeo: gli epicicli"},
    {"Galileo e il canocchiale", "testi\\canocchiale.rtf", "Galileo e il canocchiale"},
};

// Every row whose caption is the label's loads its text; the window comes up in any case.
template <std::size_t N>
void openDeepDiveLink(const toolkit::Label *label, const DeepDiveLink (&links)[N])
{
    for (const DeepDiveLink &link : links) {
        if (label->caption() == QString::fromUtf8(link.caption)) {
            AppForm->LoadDeepDive(QString::fromUtf8(link.file), QString::fromUtf8(link.title));
        }
    }
    AppForm->showAndRaise();
}

struct TopicLink
{
    const char *caption;
    void (*open)();
};

const TopicLink kLabel9Links[] = {
    {" Il problema della retrogradazione dei pianeti", [] { RetroForm->OpenRetro(); }},
    {"De revolutionibus orbium coelesti",
     [] {
         AppForm->OpenDeepDive(QStringLiteral("testi\\teoriacopernico.rtf"),
                               QStringLiteral("Copernico: De revolutionibus orbium coelesti"));
     }},
    {"Le tre leggi di Keplero", [] { KepleroForm->OpenKepler(); }},
    {"I processi",
     [] {
         AppForm->OpenDeepDive(QStringLiteral("testi\\processi.rtf"),
                               QStringLiteral("Galileo: il processo"));
     }},
};

} // namespace

void TForm1::Label6Click()
{
    openDeepDiveLink(Label6, kLabel6Links);
}

void TForm1::Label7Click()
{
    openDeepDiveLink(Label7, kLabel7Links);
}

void TForm1::Label9Click()
{
    for (const TopicLink &link : kLabel9Links) {
        if (Label9->caption() == QString::fromUtf8(link.caption)) {
            link.open();
        }
    }
}

void TForm1::Label10Click()
{
    AppForm->OpenDeepDive(QStringLiteral("testi\\metodo.rtf"),
                          QStringLiteral("Galileo: metodo e filosofia"));
}

void TForm1::Label6MouseMove()
{
    Label6->setColor(colours::red);
}

void TForm1::Label7MouseMove()
{
    Label7->setColor(colours::red);
}

void TForm1::Label8MouseMove()
{
    Label8->setColor(colours::red);
}

void TForm1::Label9MouseMove()
{
    Label9->setColor(colours::red);
}

void TForm1::Label10MouseMove()
{
    Label10->setColor(colours::red);
}

void TForm1::Label8Click()
{
    AudioWasOn = Musica1->checked();
    if (!AudioReady) {
        return;
    }
    Musica1->setChecked(false);
    MediaPlayer1->close();
    FilmForm->showPlainArrangement();
    FilmForm->setWindowTitle(QStringLiteral("Filmato: ") + Label8->caption());
    FilmForm->chooseFilm(Label8->caption());
    FilmForm->MediaPlayer1->open();
    toolkit::showModal(FilmForm);
}
