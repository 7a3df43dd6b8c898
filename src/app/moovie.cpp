#include "moovie.h"

#include "shared.h"

#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"
#include "toolkit/panel.h"
#include "toolkit/playerbar.h"

#include <QKeySequence>
#include <QShortcut>

using toolkit::handler;

namespace {

struct Film
{
    const char *caption; // of the link that starts it, compared exactly
    const char *file;
    bool telescope;          // shown in the inner panel on a black surround
    const char *description; // what the film shows, in order, for a screen reader
};

const Film kFilms[] = {
    {"Il sistema aristotelico-tolemaico", "moovie\\sisArTol.avi", false,
     "Il moto di Marte secondo Tolomeo. Al centro la Terra immobile, intorno le sfere dei "
     "pianeti e la sfera delle stelle fisse; il Sole gira intorno alla Terra. Marte percorre "
     "un piccolo cerchio, l'epiciclo, il cui centro gira sul deferente, un cerchio eccentrico, "
     "con moto uniforme visto dall'equante; il raggio dell'epiciclo resta parallelo alla linea "
     "Terra-Sole. Una traccia rossa segue il cammino di Marte visto dalla Terra: ogni volta che "
     "il pianeta si trova opposto al Sole la traccia disegna un cappio, il film rallenta e la "
     "scritta «moto diretto» diventa «moto retrogrado». Poi il giro ricomincia."},
    {"Il sistema copernicano", "moovie\\siscop.avi", false,
     "Il sistema di Copernico. Al centro il Sole; intorno, alle distanze vere, le orbite di "
     "Mercurio, Venere, della Terra e di Marte, poi quelle di Giove e di Saturno, disegnate più "
     "vicine del vero, e la sfera delle stelle fisse. La Terra, più veloce sulla sua orbita "
     "interna, raggiunge e sorpassa Marte, e le linee di vista dalla Terra a Marte, una ogni "
     "sedici giorni, ruotano per un po' all'indietro. In basso una striscia di cielo mostra "
     "Marte visto dalla Terra fra le stelle fisse, con l'oriente a sinistra: mentre la Terra lo "
     "sorpassa, il pianeta torna indietro e disegna il suo cappio, segnato come «retrogrado»."},
    {"Il sistema tyconico", "moovie\\brahe.avi", false,
     "Il sistema di Tycho Brahe. La Terra sta ferma al centro della sfera delle stelle fisse; "
     "la Luna, mostrata rallentata, e il Sole le girano attorno, e il Sole porta con sé i "
     "pianeti, che girano intorno a lui: Mercurio, Venere e Marte, e più lontano, fuori scala, "
     "Giove e Saturno. Una traccia rossa segue il cammino di Marte intorno alla Terra negli "
     "ultimi due anni, con i suoi cappi. Due piccoli cerchi rossi segnano i punti in cui "
     "l'orbita di Marte taglia quella del Sole, cosa impossibile se i pianeti fossero portati "
     "da sfere solide."},
    {"Il cosmo di Keplero", "moovie\\siskepl.avi", false,
     "Il cosmo di Keplero, dal Mysterium cosmographicum del 1596. Sei sfere, una per pianeta, "
     "sono tenute a distanza dai cinque solidi regolari, ciascuno inscritto in una sfera e "
     "circoscritto alla successiva: il cubo tra Saturno e Giove, il tetraedro tra Giove e Marte, "
     "il dodecaedro tra Marte e la Terra, l'icosaedro tra la Terra e Venere, l'ottaedro tra "
     "Venere e Mercurio. L'intero modello compie lentamente un giro su sé stesso, in "
     "prospettiva; in un tondo in basso a destra le sfere da Marte in dentro sono ingrandite. "
     "Una tabella confronta il raggio di ogni sfera con la distanza vera del pianeta, con "
     "Saturno uguale a 1."},
    {"Il canocchiale", "moovie\\tele.avi", true,
     "Ciò che Galileo vide al cannocchiale nel gennaio 1610. Notte dopo notte, dal 7 al 22 "
     "gennaio, sempre alla stessa ora, appare Giove, un piccolo disco chiaro con due bande "
     "scure, e accanto a lui, in fila, i suoi satelliti, fino a quattro, che da una notte "
     "all'altra cambiano posto; l'oriente è a sinistra. Ogni veduta sorge dal buio e vi "
     "ritorna, con il numero della notte e la data in alto. Sotto, come in un taccuino, ogni "
     "notte viene annotata con un piccolo schizzo: la data, Giove come un cerchietto e i "
     "satelliti come stelline. Dopo l'ultima notte il taccuino svanisce e il film ricomincia."},
};

} // namespace

TFilmForm::TFilmForm()
    : toolkit::Form(QStringLiteral("Filmato"), QSize(431, 387), toolkit::Border::Dialog,
                    toolkit::SystemMenu)
{
    Panel1 = new toolkit::Panel(client());
    Panel1->setGeometry(0, 0, 431, 353);
    Panel1->setCaption(QStringLiteral("Premere play per vedere il filmato"));
    Panel1->setBackground(colours::silver);
    Panel1->setCaptionFont(toolkit::font(19), colours::black);

    Panel2 = new toolkit::Panel(Panel1);
    Panel2->setGeometry(94, 84, 241, 185);
    Panel2->setCaption(QStringLiteral("Premere Play per vedere il filmato"));
    Panel2->setCaptionFont(toolkit::font(13, toolkit::Bold), colours::black);

    using Button = toolkit::PlayerBar::Button;
    MediaPlayer1 = new toolkit::MediaPlayer(this, toolkit::MediaPlayer::Device::AviVideo);
    new toolkit::PlayerBar(client(), MediaPlayer1,
                           {Button::Play, Button::Pause, Button::Stop, Button::Next, Button::Prev,
                            Button::Step, Button::Back});
    MediaPlayer1->setGeometry({16, 352, 197, 33});
    MediaPlayer1->setDisplay(Panel1);

    // Escape closes the film window as it closes a dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    connect(this, &toolkit::Form::closing, this, handler(this, &TFilmForm::FormClose));
}

void TFilmForm::showPlainArrangement()
{
    MediaPlayer1->setDisplay(Panel1);
    Panel2->hide();
    Panel1->setBackground(colours::silver);
    MediaPlayer1->setWidth(400);
}

void TFilmForm::chooseFilm(const QString &caption)
{
    for (const Film &film : kFilms) {
        if (caption == QString::fromUtf8(film.caption)) {
            MediaPlayer1->setFileName(QString::fromUtf8(film.file));
            if (film.telescope) {
                Panel2->show();
                MediaPlayer1->setDisplay(Panel2);
                Panel1->setBackground(colours::black);
            }
            // Told in words on the panel the film plays in, and on no other.
            Panel1->setAccessibleDescription(QString());
            Panel2->setAccessibleDescription(QString());
            (film.telescope ? Panel2 : Panel1)
                ->setAccessibleDescription(QString::fromUtf8(film.description));
        }
    }
}

void TFilmForm::FormClose()
{
    MediaPlayer1->stop();
    emit closed();
}
