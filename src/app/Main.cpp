#include "Main.h"

#include "Approf.h"
#include "Info.h"
#include "Keplero.h"
#include "Retro.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <iterator>
#include <utility>

using toolkit::handler;

std::int32_t PageNumber = 0;
bool AudioReady = false;
bool CreditsPending = false;
bool AudioWasOn = false;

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

void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    Stampascheda1 = new toolkit::MenuItem(file, QStringLiteral("&Stampa scheda"));
    Stampaapprofondimento1 = new toolkit::MenuItem(file, QStringLiteral("Stampa appro&fondimento"));
    Stampaapprofondimento1->setEnabled(false);
    connect(Stampascheda1, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Stampascheda1Click));
    connect(Stampaapprofondimento1, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Stampaapprofondimento1Click));
    Esci1 = new toolkit::MenuItem(file, QStringLiteral("&Esci"));
    connect(Esci1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Esci1Click));

    struct PageItem
    {
        const char *caption;
        void (TForm1::*click)();
    };
    static const PageItem pages[] = {
        {"1. L'universo degli antichi e dei medioevali.",
         &TForm1::N1Luniversodegliantichiedeimedioevali1Click},
        {"2. Inadeguatezza dell'astronomia e della fìsica tradizionali",
         &TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click},
        {"3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica",
         &TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click},
        {"4. Né Tolomeo né Copernico", &TForm1::N4NTolomeonCopernico1Click},
        {"5. Keplero e la ricerca di un sistema per salvare i fenomeni",
         &TForm1::N5Kepleroelaricercadisalvareifenomeni1Click},
        {"6. L'autonomia della scienza e il rifiuto del principio di autorità",
         &TForm1::N6GalileoGalilei1Click},
    };
    QMenu *schede = bar->addMenu(QStringLiteral("&Schede"));
    for (const PageItem &page : pages) {
        auto *item = new toolkit::MenuItem(schede, QString::fromUtf8(page.caption));
        connect(item, &toolkit::MenuItem::clicked, this, handler(this, page.click));
    }

    struct Command
    {
        const char *caption; // null: a separator
        void (TForm1::*click)();
    };
    static const Command references[] = {
        {"A&ristotele", &TForm1::Aristotele1Click},
        {"&Tolomeo", &TForm1::Tolomeo1Click},
        {"Copernico", &TForm1::Copernico1Click},
        {"Tyco Brahe", &TForm1::TycoBrahe1Click},
        {"Johannes Kepler", &TForm1::JohannesKepler1Click},
        {"Galileo Galilei", &TForm1::GalileoGalilei1Click},
        {nullptr, nullptr},
        {"L'Al&magesto", &TForm1::LAlmagesto2Click},
        {"La &retrogradazione", &TForm1::Laretrogradazione1Click},
        {"De revolutionibus orbium coelesti", &TForm1::Derivolutionibusorbiumcoelesti1Click},
        {"Le tre Leggi di Keplero", &TForm1::Le3LeggidiKeplero1Click},
        {"Galileo e il canocchiale", &TForm1::Galileoeilcanocchiale1Click},
        {"I processi a Galileo Galilei", &TForm1::IprocessiaGalileoGalilei1Click},
        {"Metodo e filosofia", &TForm1::Metodoefilosofia1Click},
    };
    static const Command films[] = {
        {"Il &Sistema aristotelico-tolemaico", &TForm1::IlSistemaaristotelicotolemaico1Click},
        {"Il Sistema &copernicano", &TForm1::IlSistemacopernicano1Click},
        {"Il Sistema &Tyconico", &TForm1::IlSistemaTyconico1Click},
        {"Il cosmo di &Keplero", &TForm1::Ilcosmodikeplero1Click},
        {"Il ca&nocchiale", &TForm1::iltelescopio1Click},
    };
    const auto addCommands = [this](QMenu *menu, const auto &commands) {
        for (const Command &command : commands) {
            if (!command.caption) {
                menu->addSeparator();
                continue;
            }
            auto *item = new toolkit::MenuItem(menu, QString::fromUtf8(command.caption));
            connect(item, &toolkit::MenuItem::clicked, this, handler(this, command.click));
        }
    };
    addCommands(bar->addMenu(QStringLiteral("&Approfondimenti")), references);
    addCommands(bar->addMenu(QStringLiteral("&Filmati")), films);

    QMenu *opzioni = bar->addMenu(QStringLiteral("&Opzioni"));
    Musica1 = new toolkit::MenuItem(opzioni, QStringLiteral("Audio"));
    Musica1->setChecked(true);
    Motivo11 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 1"));
    Motivo21 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 2"));
    Motivo31 = new toolkit::MenuItem(opzioni, QStringLiteral("Motivo 3"));
    Motivo31->setChecked(true);
    connect(Musica1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Musica1Click));
    connect(Motivo11, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo11Click));
    connect(Motivo21, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo21Click));
    connect(Motivo31, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Motivo31Click));

    QMenu *aiuto = bar->addMenu(QStringLiteral("&Aiuto"));
    auto *informazioni2 = new toolkit::MenuItem(aiuto, QStringLiteral("Informazioni"));
    connect(informazioni2, &toolkit::MenuItem::clicked, this,
            handler(this, &TForm1::Informazioni2Click));

    PopupMenu1 = new QMenu(this);
    auto *pop1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Seleziona tutto"));
    auto *copia2 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Copia negli appunti"));
    PopupMenu1->addSeparator();
    auto *stampa1 = new toolkit::MenuItem(PopupMenu1, QStringLiteral("&Stampa"));
    connect(pop1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Pop1Click));
    connect(copia2, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Copia2Click));
    connect(stampa1, &toolkit::MenuItem::clicked, this, handler(this, &TForm1::Stampa1Click));
    RichEdit1->setPopupMenu(PopupMenu1);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    CreditsPending = true;
    startMusic();
    PageNumber = 1;
    ShowPage();
}

namespace {
struct Motif
{
    toolkit::MenuItem *TForm1::*item;
    const char *file;
};
const Motif kMotifs[] = {
    {&TForm1::Motivo11, "Audio\\valfior.wav"},
    {&TForm1::Motivo21, "Audio\\a026.wav"},
    {&TForm1::Motivo31, "Audio\\a038.wav"},
};
} // namespace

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

void TForm1::ShowPage()
{
    Label3->setCaption(QString::number(PageNumber));
    Image2->move(576, 152);
    Image3->move(336, 67);
    Label8->move(Label8->x(), 96);
    Label6->move(Label6->x(), 336);
    Label7->move(576, 424);
    Label9->move(352, 456);
    Label10->hide();

    switch (PageNumber) {
    case 1:
        StatusBar1->setText(QStringLiteral("1. L'universo degli antichi e dei medioevali."));
        Label7->show();
        Label8->hide();
        Label9->hide();
        Image1->show();
        Image2->show();
        Image3->show();
        Image2->loadFromFile(QStringLiteral("Pic\\tolomem.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\Aristotele.bmp"));
        if (Label4->color() == colours::red) {
            Label4->setColor(colours::olive);
        }
        Label6->setCaption(QStringLiteral("Aristotele"));
        Label7->setCaption(QStringLiteral("Tolomeo"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\1.rtf"));
        break;
    case 2:
        StatusBar1->setText(
            QStringLiteral("2. Inadeguatezza dell'astronomia e della fìsica tradizionali"));
        Label6->setCaption(QStringLiteral("L'Almagesto"));
        Label7->setCaption(QStringLiteral("Gli Epicicli"));
        Label7->show();
        Label8->show();
        Label8->setCaption(QStringLiteral("Il sistema aristotelico-tolemaico"));
        Label9->show();
        Label9->setCaption(QStringLiteral(" Il problema della retrogradazione dei pianeti"));
        Image3->loadFromFile(QStringLiteral("Pic\\1tolom.bmp"));
        Image2->loadFromFile(QStringLiteral("Pic\\soltolo.bmp"));
        Image2->resize(251, Image2->height());
        Image2->move(530, 144);
        Label8->move(Label8->x(), 96);
        RichEdit1->loadFromFile(QStringLiteral("testi\\Inadeguatezza.rtf"));
        break;
    case 3:
        StatusBar1->setText(QStringLiteral(
            "3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica"));
        Label6->setCaption(QStringLiteral("Niccolò Copernico"));
        Label7->hide();
        Label8->show();
        Label9->show();
        Label9->setCaption(QStringLiteral("De revolutionibus orbium coelesti"));
        Label8->setCaption(QStringLiteral("Il sistema copernicano"));
        Image2->move(535, 150);
        Image2->loadFromFile(QStringLiteral("Pic\\siscop.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\Copernicov.bmp"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\copernico.rtf"));
        break;
    case 4:
        StatusBar1->setText(QStringLiteral("4. Né Tolomeo né Copernico"));
        Label6->setCaption(QStringLiteral("Tyco Brahe"));
        Label7->hide();
        Label8->show();
        Label9->hide();
        Label8->setCaption(QStringLiteral("Il sistema tyconico"));
        Image3->move(Image3->x(), 135);
        Image3->loadFromFile(QStringLiteral("Pic\\tbrahe.bmp"));
        Image2->resize(320, Image2->height());
        Image2->move(470, 130);
        Image2->loadFromFile(QStringLiteral("Pic\\brahesis.bmp"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\brahe.rtf"));
        break;
    case 5:
        StatusBar1->setText(
            QStringLiteral("5. Keplero e la ricerca di un sistema per salvare i fenomeni"));
        Label6->move(Label6->x(), 236);
        Label6->setCaption(QStringLiteral("Keplero"));
        Label7->hide();
        Label8->show();
        Label9->move(580, 100);
        Label9->show();
        Label9->setCaption(QStringLiteral("Le tre leggi di Keplero"));
        Label8->setCaption(QStringLiteral("Il cosmo di Keplero"));
        Image2->resize(320, Image2->height());
        Image2->move(Image2->x(), 270);
        Image2->move(470, Image2->y());
        Image2->loadFromFile(QStringLiteral("Pic\\kepsis.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\kep2 .bmp"));
        Label8->move(Label8->x(), 240);
        Label8->setCaption(QStringLiteral("Il cosmo di Keplero"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\keplero.rtf"));
        break;
    case 6:
        StatusBar1->setText(
            QStringLiteral("6. L'autonomia della scienza e il rifiuto del principio di autorità."));
        Image3->move(Image3->x(), 55);
        Image2->move(420, 260);
        Image2->resize(520, Image2->height());
        Image2->loadFromFile(QStringLiteral("Pic\\5galilei.bmp"));
        Image3->loadFromFile(QStringLiteral("Pic\\galilei.bmp"));
        Label6->move(Label6->x(), 258);
        Label6->setCaption(QStringLiteral("Galilei"));
        Label8->show();
        Label8->move(Label8->x(), 230);
        Label8->setCaption(QStringLiteral("Il canocchiale"));
        Label9->hide();
        Label7->show();
        Label7->move(550, 130);
        Label7->setCaption(QStringLiteral("Galileo e il canocchiale"));
        RichEdit1->loadFromFile(QStringLiteral("testi\\fedescienza.rtf"));
        Label9->show();
        Label9->setCaption(QStringLiteral("I processi"));
        Label9->move(340, Label9->y());
        Label10->show();
        break;
    case 7:
        PageNumber = 6;
        ShowPage();
        break;
    default:
        // Only 1 to 7 ever arrive; anything else leaves the page as the prologue set it.
        break;
    }
}

void TForm1::Label2Click()
{
    PageNumber = PageNumber + 1;
    ShowPage();
}

void TForm1::Label4Click()
{
    if (PageNumber != 1) {
        PageNumber = PageNumber - 1;
        ShowPage();
    }
}

void TForm1::N1Luniversodegliantichiedeimedioevali1Click()
{
    PageNumber = 1;
    ShowPage();
}

void TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click()
{
    PageNumber = 2;
    ShowPage();
}

void TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click()
{
    PageNumber = 3;
    ShowPage();
}

void TForm1::N4NTolomeonCopernico1Click()
{
    PageNumber = 4;
    ShowPage();
}

void TForm1::N5Kepleroelaricercadisalvareifenomeni1Click()
{
    PageNumber = 5;
    ShowPage();
}

void TForm1::N6GalileoGalilei1Click()
{
    PageNumber = 6;
    ShowPage();
}

void TForm1::Pop1Click()
{
    RichEdit1->selectAllText();
}

void TForm1::Copia2Click()
{
    RichEdit1->copySelection();
}

void TForm1::Stampa1Click()
{
    // The page print: the whole text, whatever is selected, as one job named by the window.
    if (PrintDialog1->execute()) {
        RichEdit1->printDocument(PrintDialog1->printer(), windowTitle());
    }
}

void TForm1::Stampascheda1Click()
{
    Stampa1Click();
}

void TForm1::Stampaapprofondimento1Click()
{
    AppForm->Stampa1Click();
}

void TForm1::Label2MouseMove()
{
    if (Label2->color() == colours::olive) {
        Label2->setColor(colours::red);
    }
}

void TForm1::Label4MouseMove()
{
    if (Label4->color() == colours::olive && PageNumber != 1) {
        Label4->setColor(colours::red);
    }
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

void TForm1::borrowLabel(toolkit::Label *label, const QString &caption, void (TForm1::*click)())
{
    struct GiveBack
    {
        toolkit::Label *label;
        QString saved;
        ~GiveBack() { label->setCaption(saved); }
    } giveBack{label, label->caption()};
    label->setCaption(caption);
    (this->*click)();
}

void TForm1::Aristotele1Click()
{
    borrowLabel(Label6, QStringLiteral("Aristotele"), &TForm1::Label6Click);
}

void TForm1::Tolomeo1Click()
{
    borrowLabel(Label7, QStringLiteral("Tolomeo"), &TForm1::Label7Click);
}

void TForm1::Copernico1Click()
{
    borrowLabel(Label6, QStringLiteral("Niccolò Copernico"), &TForm1::Label6Click);
}

void TForm1::TycoBrahe1Click()
{
    borrowLabel(Label6, QStringLiteral("Tyco Brahe"), &TForm1::Label6Click);
}

void TForm1::JohannesKepler1Click()
{
    borrowLabel(Label6, QStringLiteral("Keplero"), &TForm1::Label6Click);
}

void TForm1::GalileoGalilei1Click()
{
    borrowLabel(Label6, QStringLiteral("Galilei"), &TForm1::Label6Click);
}

void TForm1::LAlmagesto2Click()
{
    borrowLabel(Label6, QStringLiteral("L'Almagesto"), &TForm1::Label6Click);
}

void TForm1::Laretrogradazione1Click()
{
    RetroForm->OpenRetro();
}

void TForm1::Derivolutionibusorbiumcoelesti1Click()
{
    borrowLabel(Label9, QStringLiteral("De revolutionibus orbium coelesti"), &TForm1::Label9Click);
}

void TForm1::Le3LeggidiKeplero1Click()
{
    borrowLabel(Label9, QStringLiteral("Le tre leggi di Keplero"), &TForm1::Label9Click);
}

void TForm1::Galileoeilcanocchiale1Click()
{
    borrowLabel(Label7, QStringLiteral("Galileo e il canocchiale"), &TForm1::Label7Click);
}

void TForm1::IprocessiaGalileoGalilei1Click()
{
    borrowLabel(Label9, QStringLiteral("I processi"), &TForm1::Label9Click);
}

void TForm1::Metodoefilosofia1Click()
{
    Label10Click();
}

void TForm1::IlSistemaaristotelicotolemaico1Click()
{
    borrowLabel(Label8, QStringLiteral("Il sistema aristotelico-tolemaico"), &TForm1::Label8Click);
}

void TForm1::IlSistemacopernicano1Click()
{
    borrowLabel(Label8, QStringLiteral("Il sistema copernicano"), &TForm1::Label8Click);
}

void TForm1::IlSistemaTyconico1Click()
{
    borrowLabel(Label8, QStringLiteral("Il sistema tyconico"), &TForm1::Label8Click);
}

void TForm1::Ilcosmodikeplero1Click()
{
    borrowLabel(Label8, QStringLiteral("Il cosmo di Keplero"), &TForm1::Label8Click);
}

void TForm1::iltelescopio1Click()
{
    borrowLabel(Label8, QStringLiteral("Il canocchiale"), &TForm1::Label8Click);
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
