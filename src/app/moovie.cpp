// SPDX-License-Identifier: GPL-3.0-or-later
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
     "Il moto di Marte secondo Tolomeo. Al centro la Terra immobile; intorno, la sfera di "
     "Marte, quelle di Giove e di Saturno e la sfera delle stelle fisse, mentre l'ordine "
     "completo delle sfere, dalla Luna alle stelle fisse, è scritto a margine. Il Sole, che "
     "gira intorno alla Terra, è segnato sul bordo del cielo soltanto come direzione, con una "
     "freccia in fondo alla linea Terra-Sole, e una legenda in basso a sinistra lo dice: la sua "
     "sfera, fra quelle di Venere e di Marte, sarebbe troppo piccola a questa scala. Marte "
     "percorre l'epiciclo, un cerchio grande circa due terzi del deferente, come nell'Almagesto; "
     "il centro dell'epiciclo gira sul deferente, il cui centro, segnato da una crocetta che la "
     "legenda in basso a destra chiama centro del deferente, non coincide con la Terra, e si "
     "muove uniforme visto dall'equante; il raggio dell'epiciclo resta parallelo alla linea "
     "Terra-Sole. Una linea rossa va dalla Terra a Marte e segna sul bordo il punto del cielo "
     "in cui lo si vede. Una traccia rossa segue il cammino di Marte intorno alla Terra: ogni "
     "volta che il pianeta si trova opposto al Sole la traccia disegna un cappio, il film "
     "rallenta e la scritta «moto diretto» diventa «moto retrogrado». Poi il giro ricomincia."},
    {"Il sistema copernicano", "moovie\\siscop.avi", false,
     "Il sistema di Copernico. Al centro il Sole; intorno, alle distanze vere, le orbite di "
     "Mercurio, Venere, della Terra e di Marte, poi quelle di Giove e di Saturno, disegnate più "
     "vicine del vero, e la sfera delle stelle fisse. La Terra, più veloce sulla sua orbita "
     "interna, raggiunge e sorpassa Marte, e le linee di vista dalla Terra a Marte, una ogni "
     "sedici giorni, ruotano per un po' all'indietro. In basso una striscia di cielo mostra "
     "Marte visto dalla Terra fra le stelle fisse, con l'oriente a sinistra e le altezze "
     "allungate perché la forma si veda: mentre la Terra lo sorpassa, il pianeta torna indietro "
     "e disegna il suo cappio, segnato come «retrogrado»."},
    {"Il sistema tyconico", "moovie\\brahe.avi", false,
     "Il sistema di Tycho Brahe. La Terra sta ferma al centro della sfera delle stelle fisse; "
     "la Luna, mostrata rallentata, e il Sole le girano attorno, e il Sole porta con sé i "
     "pianeti, che girano intorno a lui: Mercurio, Venere e Marte, e più lontano, fuori scala, "
     "Giove e Saturno. Una traccia rossa segue il cammino di Marte intorno alla Terra negli "
     "ultimi due anni, con i suoi cappi. Due piccoli cerchi rossi segnano i punti in cui "
     "l'orbita di Marte taglia quella del Sole, cosa impossibile se i pianeti fossero portati "
     "da sfere solide."},
    {"Il cosmo di Keplero", "moovie\\siskepl.avi", false,
     "Il cosmo di Keplero, in due parti. Nella prima, il modello del Mysterium cosmographicum "
     "del 1596 come lo costruì Keplero: sei sfere, una per pianeta, ciascuna spessa quanto basta "
     "a contenere l'orbita eccentrica del suo pianeta, sono tenute a distanza dai cinque solidi "
     "regolari, ciascuno inscritto in una sfera e circoscritto alla successiva: il cubo tra "
     "Saturno e Giove, il tetraedro tra Giove e Marte, il dodecaedro tra Marte e la Terra, "
     "l'icosaedro tra la Terra e Venere, l'ottaedro tra Venere e Mercurio, la cui sfera sta nel "
     "cerchio inscritto nel quadrato mediano dell'ottaedro. Il modello ruota lentamente su sé "
     "stesso, in prospettiva; poi l'immagine si avvicina alle sfere interne, da Marte a "
     "Mercurio. Una tabella mette accanto la distanza media che il modello dà a ogni pianeta e "
     "quella vera, con Saturno uguale a 1: le due colonne si avvicinano, come nel confronto di "
     "Keplero. Nella seconda parte, la guerra con Marte, scorrono gli anni dal 1580 al 1600. In "
     "una striscia di cielo Marte è segnato dove lo mettono Tolomeo, Copernico e Tycho, che lo "
     "mettono nello stesso punto, e Keplero, rispetto alla sua posizione vera, ricostruita con i "
     "calcoli moderni; quando Marte è in opposizione al Sole compare anche la posizione osservata "
     "da Tycho. Sotto, un grafico traccia man mano l'errore di ogni sistema in minuti d'arco, con "
     "le fasce di più o meno 2 minuti, la precisione di Tycho, e di più o meno 8: le curve dei "
     "sistemi fatti di cerchi escono di decine di minuti, quella di Keplero resta nella fascia "
     "più stretta. Alla fine Marte è visto dal Sole: la direzione in cui lo mette il cerchio "
     "con l'equante e quella in cui lo mette l'ellisse differiscono di pochi minuti d'arco, "
     "scritti sotto la figura, con l'angolo ingrandito perché si veda: sono gli otto minuti che "
     "Keplero non volle trascurare. Resta l'ellisse, con il Sole in uno dei fuochi."},
    {"Il canocchiale", "moovie\\tele.avi", true,
     "Giove e i suoi satelliti nelle notti di gennaio 1610 in cui Galileo li osservò al "
     "cannocchiale, dal 7 al 22, tranne il 9 e il 14, quando il cielo era coperto. Le posizioni "
     "dei satelliti sono ricostruite oggi con il calcolo, come Galileo poteva vederle all'ora "
     "della sua prima osservazione di ogni notte, e così dice anche la scritta con cui il film "
     "si apre; dove Galileo non dà l'ora, il film lo scrive e calcola per un'ora dopo il "
     "tramonto. Giove è un piccolo disco chiaro, senza segni, e accanto a lui, in fila, stanno i "
     "satelliti, fino a quattro; l'oriente è a sinistra. Ogni veduta sorge dal buio e vi "
     "ritorna, con la data in alto e sotto l'ora, contata dal tramonto. Più in basso due "
     "schizzi: quello di Galileo, con i satelliti che egli contò a oriente e a occidente di "
     "Giove, messi a passi uguali, e quello del calcolo, con le distanze vere; una scritta dice "
     "se i due conti coincidono o no. Per l'11 e il 20 gennaio c'è solo lo schizzo del "
     "calcolo. Dopo l'ultima notte il film ricomincia."},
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
