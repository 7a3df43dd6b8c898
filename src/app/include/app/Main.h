// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the page the reader reads in, with its pictures, links, arrows and menus.
#pragma once

#include "toolkit/failure.h"
#include "toolkit/form.h"

#include <memory>

#include <cstdint>

class QMenu;
class QTimer;
class TAppForm;
class TFilmForm;
class TInfoForm;

namespace toolkit {
class Label;
class MediaPlayer;
class MenuItem;
class Picture;
class PrintDialog;
class RichView;
class StatusBar;
} // namespace toolkit

class TForm1 : public toolkit::Form
{
    Q_OBJECT
public:
    toolkit::Picture *Image1;
    toolkit::Label *Label1;
    toolkit::Picture *Image3;
    toolkit::Label *Label3;
    toolkit::Label *Label4;
    toolkit::Label *Label5;
    toolkit::Picture *Image2;
    toolkit::Label *Label7;
    toolkit::Label *Label6;
    toolkit::Label *Label8;
    toolkit::Label *Label9;
    toolkit::Label *Label2;
    toolkit::Label *Label10;
    toolkit::RichView *RichEdit1;
    toolkit::MediaPlayer *MediaPlayer1;
    toolkit::StatusBar *StatusBar1;
    QTimer *Timer1;

    toolkit::MenuItem *Stampascheda1;
    toolkit::MenuItem *Stampaapprofondimento1;
    toolkit::MenuItem *Esci1;
    toolkit::MenuItem *Musica1;
    toolkit::MenuItem *Motivo11;
    toolkit::MenuItem *Motivo21;
    toolkit::MenuItem *Motivo31;
    QMenu *PopupMenu1;
    std::unique_ptr<toolkit::PrintDialog> PrintDialog1;

    // The page shown (1 to 6 between handlers), whether the music opened at start-up, whether
    // the credits still come up at each activation, and whether the music was on when a film
    // started.
    std::int32_t PageNumber = 0;
    bool AudioReady = false;
    bool CreditsPending = false;
    bool AudioWasOn = false;

    TForm1();
    ~TForm1() override;

    // The motif the creation handler opens, as a content path.
    static QString startUpMotif();

    // Listens to a companion window the main window works with: the credits' "Chiudi", the
    // deep-dive window's activation and print, the film window's closing.
    void adopt(TInfoForm &credits);
    void adopt(TAppForm &deepDive);
    void adopt(TFilmForm &film);

    void FormCreate();
    void Esci1Click();
    void ShowPage();

    void Label2Click();
    void Label4Click();
    void N1Luniversodegliantichiedeimedioevali1Click();
    void N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click();
    void N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click();
    void N4NTolomeonCopernico1Click();
    void N5Kepleroelaricercadisalvareifenomeni1Click();
    void N6GalileoGalilei1Click();
    void Timer1Timer();
    void Musica1Click();
    void Motivo11Click();
    void Motivo21Click();
    void Motivo31Click();

    void Pop1Click();
    void Copia2Click();
    void Stampa1Click();
    void Stampascheda1Click();
    void Stampaapprofondimento1Click();

    void Label2MouseMove();
    void Label4MouseMove();
    void Image1MouseMove();

    void FormActivate();
    void Informazioni2Click();

    // The link labels: a click opens what the label's current caption names.
    void Label6Click();
    void Label7Click();
    void Label9Click();
    void Label10Click();
    void Label6MouseMove();
    void Label7MouseMove();
    void Label8MouseMove();
    void Label9MouseMove();
    void Label10MouseMove();

    // The reference menus: each command borrows a link label for one click.
    void Aristotele1Click();
    void Tolomeo1Click();
    void Copernico1Click();
    void TycoBrahe1Click();
    void JohannesKepler1Click();
    void GalileoGalilei1Click();
    void LAlmagesto2Click();
    void Laretrogradazione1Click();
    void Derivolutionibusorbiumcoelesti1Click();
    void Le3LeggidiKeplero1Click();
    void Galileoeilcanocchiale1Click();
    void IprocessiaGalileoGalilei1Click();
    void Metodoefilosofia1Click();
    void IlSistemaaristotelicotolemaico1Click();
    void IlSistemacopernicano1Click();
    void IlSistemaTyconico1Click();
    void Ilcosmodikeplero1Click();
    void iltelescopio1Click();
    void Label8Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void describeForReaders();
    void startMusic();
    void checkStartUpMotifs();
    void applyMotifRule();
    // The film window has closed: the music is given back if it was on when the film started.
    void giveMusicBack();
    // Puts `caption` on `label` for the length of one run of its click handler, then gives
    // the label its own caption back, also when the handler fails.
    void borrowLabel(toolkit::Label *label, const QString &caption, void (TForm1::*click)());

    toolkit::RepeatingGuard m_tickGuard;
};
