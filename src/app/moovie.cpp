#include "moovie.h"

#include "Main.h"
#include "failure.h"
#include "fonts.h"
#include "mediaplayer.h"
#include "menu.h"
#include "panel.h"
#include "playerbar.h"
#include "shared.h"

#include <QKeySequence>
#include <QShortcut>

using toolkit::handler;

namespace {

struct Film
{
    const char *caption; // of the link that starts it, compared exactly
    const char *file;
    bool telescope; // shown in the inner panel on a black surround
};

const Film kFilms[] = {
    {"Il sistema aristotelico-tolemaico", "moovie\\sisArTol.avi", false},
    {"Il sistema copernicano", "moovie\\siscop.avi", false},
    {"Il sistema tyconico", "moovie\\brahe.avi", false},
    {"Il cosmo di Keplero", "moovie\\siskepl.avi", false},
    {"Il canocchiale", "moovie\\tele.avi", true},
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
        }
    }
}

void TFilmForm::FormClose()
{
    MediaPlayer1->stop();
    if (AudioWasOn) {
        Form1->Musica1->setChecked(true);
        Form1->MediaPlayer1->open();
        Form1->MediaPlayer1->play();
    }
}
