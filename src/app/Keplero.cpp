// SPDX-License-Identifier: GPL-3.0-or-later
#include "Keplero.h"

#include "shared.h"

#include "builtin/quelvaro_builtin.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/panel.h"

#include <QTimer>

namespace {

constexpr int kTextHeight = 19;
constexpr int kHeading = toolkit::Underline;
constexpr int kBody = toolkit::Regular;

// Red on the window's black, wrapped at word boundaries inside its rectangle.
toolkit::Label *redLabel(QWidget *parent, QRect rect, const QString &caption, int styles)
{
    return toolkit::makeLabel(parent, rect, caption,
                              {kTextHeight, styles, colours::red, colours::black});
}

// At its natural size from the top-left corner.
toolkit::Picture *builtinPicture(QWidget *parent, QRect rect, const char *builtin)
{
    return toolkit::makePicture(parent, rect,
                                quelvaro::builtin::path(QString::fromLatin1(builtin)));
}

// Flat and black, its own caption black on black: only the film drawn into it shows.
toolkit::Panel *makePanel(QWidget *parent, QRect rect, const QString &caption)
{
    auto *panel = new toolkit::Panel(parent);
    panel->setGeometry(rect);
    panel->setBevel(false);
    panel->setBackground(colours::black);
    panel->setCaptionFont(toolkit::font(kTextHeight), colours::black);
    panel->setCaption(caption);
    return panel;
}

// A player without buttons that draws its film into `display`.
toolkit::MediaPlayer *makePlayer(QObject *owner, toolkit::Panel *display)
{
    auto *player = new toolkit::MediaPlayer(owner, toolkit::MediaPlayer::Device::AviVideo);
    player->setDisplay(display);
    return player;
}

} // namespace

TKepleroForm::TKepleroForm()
    : toolkit::Form(QStringLiteral("Le tre Leggi di Keplero"), QSize(800, 574),
                    toolkit::Border::Sizeable, toolkit::SystemMenu | toolkit::Minimize)
{
    setClientColor(colours::black);
    // 808 × 608 with its frame, once a window manager has framed it; without one the client
    // keeps the 800 × 574 it was made with.
    setOuterSize(QSize(808, 608));

    QWidget *c = client();
    // In drawing order, each control over the earlier ones; the panels lie over the labels
    // and pictures of the window, and a film over the controls of its panel.
    Label1 = redLabel(c, {19, 8, 203, 24}, QStringLiteral("Prima Legge di Keplero:"), kHeading);
    Label2 = redLabel(
        c, {19, 37, 473, 24},
        QStringLiteral("Le orbite dei pianeti sono elittiche con il sole su un fuoco"), kBody);
    Image1 = builtinPicture(c, {552, 8, 313, 169}, "kepler_first");
    Image1->setAccessibleName(QStringLiteral(
        "Un'orbita ellittica con il Sole in uno dei fuochi e un pianeta sull'orbita"));
    Image2 = builtinPicture(c, {415, 160, 434, 217}, "kepler_second");
    Image2->setAccessibleName(QStringLiteral(
        "Un'orbita con due settori di area uguale, uno al perielio e uno all'afelio"));
    Label3 = redLabel(c, {16, 96, 231, 23}, QStringLiteral("Seconda Legge di Keplero:"), kHeading);
    Label4 = redLabel(c, {16, 127, 417, 82},
                      QStringLiteral("La linea che congiunge il sole con un pianeta copre, in "
                                     "eguali intervalli di tempo, uguali porzioni di superficie "
                                     "dell'elisse "),
                      kBody);
    Label5 = redLabel(c, {16, 208, 401, 84},
                      QStringLiteral("ne consegue che la velocità orbitale di ciascun pianeta "
                                     "varia al variare della distanza dal pianeta dal sole"),
                      kBody);

    Panel1 = makePanel(c, {0, 280, 497, 297}, QStringLiteral("Panel1"));
    Label6 =
        redLabel(Panel1, {16, 162, 203, 24}, QStringLiteral("Terza Legge di Keplero:"), kHeading);
    Label7 = redLabel(Panel1, {16, 189, 473, 84},
                      QStringLiteral("I quadrati dei periodi di rivoluzione dei pianeti sono "
                                     "nello stesso rapporto dei cubi delle rispettive distanze "
                                     "dal Sole"),
                      kBody);
    Image3 = builtinPicture(Panel1, {408, 240, 105, 105}, "kepler_third");
    Image3->setAccessibleName(QStringLiteral("La formula P1²/A1³ = P2²/A2³"));
    MediaPlayer1 = makePlayer(this, Panel1);
    Panel1->setAccessibleDescription(QStringLiteral(
        "La seconda legge di Keplero. Un pianeta percorre un'ellisse molto allungata, con il Sole "
        "in uno dei fuochi, e una scritta avverte che nessun pianeta ha un'orbita così allungata: "
        "quelle vere sono quasi circolari, e questa è esagerata perché la legge si veda. Sono "
        "segnati anche l'altro fuoco, vuoto, il perielio e l'afelio. Il "
        "film comincia all'afelio. Il raggio dal Sole al pianeta spazza settori colorati, uno per "
        "ogni dodicesimo del periodo: vicino al Sole sono corti e larghi, lontano lunghi e "
        "stretti, ma hanno tutti la stessa area, come mostrano accanto dodici barre uguali, "
        "ciascuna all'8,3 per cento dell'ellisse. Una freccia dà la velocità del pianeta, più "
        "lunga vicino al perielio, e una scritta ne dice il valore rispetto alla media. Dopo un "
        "giro completo il film ricomincia."));

    Panel2 = makePanel(c, {496, 376, 305, 185}, QStringLiteral("Panel2"));
    MediaPlayer2 = makePlayer(this, Panel2);
    Panel2->setAccessibleDescription(QStringLiteral(
        "La terza legge di Keplero. Intorno al Sole girano, alle distanze vere, Mercurio, Venere, "
        "la Terra e Marte, ciascuno con il suo periodo: più il pianeta è lontano, più è lento. "
        "Accanto, una tabella dà per ogni pianeta, da Mercurio a Saturno, la distanza media dal "
        "Sole in unità astronomiche, il periodo in anni e il quadrato del periodo diviso per il "
        "cubo della distanza, che vale 1,00 per tutti; Giove e Saturno compaiono solo nella "
        "tabella."));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TKepleroForm::tick);
    Timer1->start();
}

void TKepleroForm::OpenKepler()
{
    MediaPlayer1->setFileName(QStringLiteral("moovie\\2Legge.avi"));
    MediaPlayer2->setFileName(QStringLiteral("moovie\\3Legge.avi"));
    MediaPlayer2->open();
    MediaPlayer1->open();
    showAndRaise();
}

void TKepleroForm::Timer1Timer()
{
    // A minimized window is still shown.
    if (!isVisible()) {
        return;
    }
    MediaPlayer1->play();
    MediaPlayer2->play();
}

void TKepleroForm::tick()
{
    m_tickGuard.run([this] { Timer1Timer(); });
}
