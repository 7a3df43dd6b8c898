// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, its creation and activation, leaving, and the companion
// windows it listens to. Its other parts lie beside it: the pages (mainpages.cpp), the links
// (mainlinks.cpp), the menus (mainmenus.cpp), the music (mainmusic.cpp), the prints
// (mainprint.cpp) and the descriptions for a screen reader (mainreaders.cpp).
#include "Main.h"

#include "Approf.h"
#include "Info.h"
#include "moovie.h"
#include "shared.h"

#include "builtin/quelvaro_builtin.h"
#include "toolkit/controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"
#include "toolkit/printdialog.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShortcut>
#include <QTimer>

using toolkit::handler;

TForm1 *Form1 = nullptr;
TInfoForm *InfoForm = nullptr;
TAppForm *AppForm = nullptr;
TFilmForm *FilmForm = nullptr;
TRetroForm *RetroForm = nullptr;
TKepleroForm *KepleroForm = nullptr;

namespace {

using toolkit::makeLabel;
using toolkit::makePicture;

QString builtin(const char *name)
{
    return quelvaro::builtin::path(QString::fromLatin1(name));
}

constexpr int kArrow = toolkit::Bold;
toolkit::LabelLook linkLook()
{
    return {19, toolkit::Underline, colours::blue};
}

} // namespace

TForm1::TForm1()
    : toolkit::Form(QStringLiteral("Quelvaro - Programma di Dalvenno  Lorsenna"), QSize(790, 545),
                    toolkit::Border::Single, toolkit::SystemMenu | toolkit::Minimize)
{
    setFont(toolkit::font(11));
    buildControls();
    buildMenus();
    toolkit::guard([this] { FormCreate(); });
}

void TForm1::buildControls()
{
    QWidget *c = client();
    // Pictures and labels in drawing order, each later one over the earlier ones.
    Image1 = makePicture(c, {0, 0, 790, 526}, builtin("main_gradient"), true);
    Image1->setVisible(false);
    Label1 =
        makeLabel(c, {336, 8, 427, 41}, QStringLiteral("Quelvaro"),
                  {32, toolkit::Bold | toolkit::Italic, colours::maroon, colours::titleBackground});
    Label1->setCentred(true);
    Image3 = makePicture(c, {336, 67, 193, 254}, builtin("main_bust"));
    Image3->setVisible(false);
    Label3 =
        makeLabel(c, {512, 493, 15, 29}, QStringLiteral("1"), {24, toolkit::Bold, colours::olive});
    Label4 = makeLabel(c, {344, 494, 41, 34}, QStringLiteral("<<"),
                       {32, kArrow, colours::olive, colours::maroon});
    Label5 = makeLabel(c, {409, 491, 96, 29}, QStringLiteral("Pagina"),
                       {24, toolkit::Bold | toolkit::Italic, colours::olive});
    Image2 = makePicture(c, {542, 144, 251, 345}, builtin("main_relief"));
    Label7 = makeLabel(c, {576, 424, 76, 24}, QStringLiteral("Tolomeo"), linkLook());
    Label6 = makeLabel(c, {336, 336, 77, 24}, QStringLiteral("Aristotele"), linkLook());
    Label8 = makeLabel(c, {538, 96, 255, 24}, QStringLiteral("Il sistema aristotelico tolemaico"),
                       linkLook());
    Label9 =
        makeLabel(c, {352, 456, 385, 33},
                  QStringLiteral(" Il problema della retrogradazione dei pianeti"), linkLook());
    Label2 = makeLabel(c, {550, 494, 41, 34}, QStringLiteral(">>"),
                       {32, kArrow, colours::olive, colours::maroon});
    Label10 = makeLabel(c, {640, 72, 146, 24}, QStringLiteral("Metodo e filosofia"), linkLook());

    // The text view and the status bar are windows of their own, above all of them.
    RichEdit1 = new toolkit::RichView(c);
    RichEdit1->setGeometry(-4, 0, 337, 525);
    RichEdit1->setBackground(colours::mainText);
    RichEdit1->setReadOnly(true);
    RichEdit1->setCreationText(QStringLiteral("RichEdit1"));

    // The music's player shows nothing.
    MediaPlayer1 = new toolkit::MediaPlayer(this);

    StatusBar1 = new toolkit::StatusBar(c);
    StatusBar1->setGeometry(0, 526, 790, 19);

    PrintDialog1 = std::make_unique<toolkit::PrintDialog>(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { m_tickGuard.run([this] { Timer1Timer(); }); });
    Timer1->start();

    connect(Label2, &toolkit::Label::clicked, this, handler(this, &TForm1::Label2Click));
    connect(Label4, &toolkit::Label::clicked, this, handler(this, &TForm1::Label4Click));
    // The arrows from the keyboard too: Alt+Left and Alt+Right turn the page as "<<" and ">>"
    // do, and Alt+Home goes back to the first page.
    struct PageKey
    {
        QKeyCombination key;
        void (TForm1::*turn)();
    };
    static const PageKey pageKeys[] = {
        {Qt::ALT | Qt::Key_Left, &TForm1::Label4Click},
        {Qt::ALT | Qt::Key_Right, &TForm1::Label2Click},
        {Qt::ALT | Qt::Key_Home, &TForm1::N1Luniversodegliantichiedeimedioevali1Click},
    };
    for (const PageKey &pageKey : pageKeys) {
        auto *shortcut = new QShortcut(QKeySequence(pageKey.key), this);
        connect(shortcut, &QShortcut::activated, this, handler(this, pageKey.turn));
    }
    connect(Label2, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label2MouseMove));
    connect(Label4, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label4MouseMove));
    connect(Image1, &toolkit::Picture::mouseMoved, this, handler(this, &TForm1::Image1MouseMove));

    connect(Label6, &toolkit::Label::clicked, this, handler(this, &TForm1::Label6Click));
    connect(Label7, &toolkit::Label::clicked, this, handler(this, &TForm1::Label7Click));
    connect(Label9, &toolkit::Label::clicked, this, handler(this, &TForm1::Label9Click));
    connect(Label10, &toolkit::Label::clicked, this, handler(this, &TForm1::Label10Click));
    connect(Label6, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label6MouseMove));
    connect(Label7, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label7MouseMove));
    connect(Label8, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label8MouseMove));
    connect(Label9, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label9MouseMove));
    connect(Label10, &toolkit::Label::mouseMoved, this, handler(this, &TForm1::Label10MouseMove));

    connect(this, &toolkit::Form::activated, this, handler(this, &TForm1::FormActivate));
    connect(Label8, &toolkit::Label::clicked, this, handler(this, &TForm1::Label8Click));
    describeForReaders();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    CreditsPending = true;
    startMusic();
    PageNumber = 1;
    ShowPage();
}

void TForm1::Esci1Click()
{
    if (toolkit::warningBox(QStringLiteral("Termino l'applicazione?"),
                            {QStringLiteral("&Yes"), QStringLiteral("&No")}, this) == 0) {
        QCoreApplication::quit();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    Form::closeEvent(event);
    QCoreApplication::quit();
}

void TForm1::Image1MouseMove()
{
    for (toolkit::Label *arrow : {Label2, Label4}) {
        if (arrow->color() == colours::red) {
            arrow->setColor(colours::olive);
        }
    }
    for (toolkit::Label *link : {Label6, Label7, Label8, Label9, Label10}) {
        if (link->color() == colours::red) {
            link->setColor(colours::blue);
        }
    }
}

void TForm1::FormActivate()
{
    // Closing the credits hands the activation back to this window: that activation does not
    // bring them up again at once; the next one from elsewhere does while they are pending.
    if (CreditsPending && !InfoForm->isVisible() && !activatedFrom(InfoForm)) {
        toolkit::showModal(InfoForm);
    }
}

void TForm1::Informazioni2Click()
{
    toolkit::showModal(InfoForm);
}

void TForm1::adopt(TInfoForm &credits)
{
    connect(&credits, &TInfoForm::read, this, [this] { CreditsPending = false; });
}

void TForm1::adopt(TAppForm &deepDive)
{
    connect(&deepDive, &TAppForm::printable, Stampaapprofondimento1,
            &toolkit::MenuItem::setEnabled);
}

void TForm1::adopt(TFilmForm &film)
{
    connect(&film, &TFilmForm::closed, this, handler(this, &TForm1::giveMusicBack));
}
