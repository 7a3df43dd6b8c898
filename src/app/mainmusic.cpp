// SPDX-License-Identifier: GPL-3.0-or-later
// The music of the main window: the start-up motif, the one-second rule that keeps it
// playing, the "Opzioni" menu, and the music given back when a film ends.
#include "Main.h"

#include "shared.h"

#include "toolkit/dialogs.h"
#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"

namespace {
struct Motif
{
    toolkit::MenuItem *TForm1::*item;
    const char *file;
    bool checkedAtStart; // in the menu as the window is made
};
const Motif kMotifs[] = {
    {&TForm1::Motivo11, "Audio\\valfior.wav", false},
    {&TForm1::Motivo21, "Audio\\a026.wav", false},
    {&TForm1::Motivo31, "Audio\\a038.wav", true},
};
} // namespace

void TForm1::checkStartUpMotifs()
{
    for (const Motif &motif : kMotifs) {
        (this->*motif.item)->setChecked(motif.checkedAtStart);
    }
}

QString TForm1::startUpMotif()
{
    // The motif rule over the menu as it is made.
    QString file;
    for (const Motif &motif : kMotifs) {
        if (motif.checkedAtStart) {
            file = QString::fromLatin1(motif.file);
        }
    }
    return file;
}

void TForm1::applyMotifRule()
{
    // The last checked motif in menu order wins; with none checked the name stays.
    for (const Motif &motif : kMotifs) {
        if ((this->*motif.item)->checked()) {
            MediaPlayer1->setFileName(QString::fromLatin1(motif.file));
        }
    }
}

void TForm1::startMusic()
{
    applyMotifRule();
    try {
        MediaPlayer1->open();
        AudioReady = true;
    } catch (const toolkit::Failure &) {
        // The one failure the program reports in its own words.
        toolkit::warningBox(QStringLiteral("File access error"), {QStringLiteral("OK")}, this);
        AudioReady = false;
    }
}

void TForm1::Timer1Timer()
{
    if (!AudioReady || !Musica1->checked()) {
        return;
    }
    applyMotifRule();
    MediaPlayer1->play();
}

void TForm1::Musica1Click()
{
    if (Musica1->checked()) {
        Musica1->setChecked(false);
        Motivo11->setEnabled(false);
        Motivo21->setEnabled(false);
        Motivo31->setEnabled(false);
        MediaPlayer1->stop();
        MediaPlayer1->close();
    } else {
        Musica1->setChecked(true);
        Motivo11->setEnabled(true);
        Motivo21->setEnabled(true);
        Motivo31->setEnabled(true);
        MediaPlayer1->open();
    }
}

void TForm1::Motivo11Click()
{
    MediaPlayer1->stop();
    MediaPlayer1->close();
    MediaPlayer1->setFileName(QStringLiteral("Audio\\valfior.wav"));
    MediaPlayer1->open();
    Motivo11->setChecked(true);
    Motivo21->setChecked(false);
    Motivo31->setChecked(false);
}

void TForm1::Motivo21Click()
{
    MediaPlayer1->close();
    MediaPlayer1->setFileName(QStringLiteral("Audio\\a026.wav"));
    MediaPlayer1->open();
    MediaPlayer1->play();
    Motivo21->setChecked(true);
    Motivo11->setChecked(false);
    Motivo31->setChecked(false);
}

void TForm1::Motivo31Click()
{
    MediaPlayer1->stop();
    MediaPlayer1->close();
    MediaPlayer1->setFileName(QStringLiteral("Audio\\a038.wav"));
    MediaPlayer1->open();
    Motivo31->setChecked(true);
    Motivo11->setChecked(false);
    Motivo21->setChecked(false);
}

void TForm1::giveMusicBack()
{
    if (AudioWasOn) {
        Musica1->setChecked(true);
        MediaPlayer1->open();
        MediaPlayer1->play();
    }
}
