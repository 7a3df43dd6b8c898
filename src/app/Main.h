// The main window: the page the reader reads in, with its pictures, links, arrows and menus.
#pragma once

#include "failure.h"
#include "form.h"

#include <memory>

class QMenu;
class QTimer;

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

    TForm1();
    ~TForm1() override;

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

    void Label8Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void startMusic();
    void applyMotifRule();

    toolkit::RepeatingGuard m_tickGuard;
};
