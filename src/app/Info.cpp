#include "Info.h"

#include "failure.h"
#include "fonts.h"
#include "label.h"
#include "picture.h"
#include "quelvaro_builtin.h"
#include "shared.h"

using toolkit::handler;

namespace {

toolkit::Label *makeLabel(QWidget *parent, QRect rect, const char *caption, int height, int styles)
{
    auto *label = new toolkit::Label(parent);
    label->setGeometry(rect);
    label->setLabelFont(toolkit::font(height, styles));
    label->setInitialCaption(QString::fromUtf8(caption));
    label->setInitialColor(colours::maroon);
    label->setTransparent();
    return label;
}

constexpr int kBoldItalic = toolkit::Bold | toolkit::Italic;

} // namespace

TInfoForm::TInfoForm()
    : toolkit::Form(QStringLiteral("Informazioni"), QSize(509, 351), toolkit::Border::Single,
                    toolkit::SystemMenu)
{
    setClientColor(colours::maroon);
    QWidget *c = client();

    // Drawn in this order, each over the one before.
    Image1 = new toolkit::Picture(c);
    Image1->setAccessibleName(QStringLiteral("Un libro antico aperto"));
    Image1->setGeometry(0, 0, 509, 351);
    Image1->setBuiltin(quelvaro::builtin::path(QStringLiteral("info_book")));
    Label1 = makeLabel(c, {32, 32, 429, 37}, "Lorsenna", 32, toolkit::Italic);
    Label2 = makeLabel(c, {16, 72, 478, 29}, "Esercitazione di Laboratorio di didattica", 24,
                       kBoldItalic);
    Label3 = makeLabel(c, {161, 105, 181, 29}, "della Filosofia", 24, kBoldItalic);
    Label4 = makeLabel(c, {80, 286, 376, 29}, "Specializzando Dalvenno ", 24, kBoldItalic);
    Label5 = makeLabel(c, {120, 137, 245, 20}, "Anno Accademico 2002-2003", 16, kBoldItalic);
    Label6 = makeLabel(c, {448, 313, 54, 24}, "Chiudi", 19, toolkit::Regular);
    Label6->setRole(toolkit::Label::Role::Button);

    connect(Label6, &toolkit::Label::clicked, this, handler(this, &TInfoForm::Label6Click));
    connect(Label6, &toolkit::Label::mouseMoved, this, handler(this, &TInfoForm::Label6MouseMove));
    connect(Image1, &toolkit::Picture::mouseMoved, this,
            handler(this, &TInfoForm::Image1MouseMove));
}

void TInfoForm::Label6Click()
{
    CreditsPending = false;
    close();
}

void TInfoForm::Label6MouseMove()
{
    Label6->setColor(colours::blue);
}

void TInfoForm::Image1MouseMove()
{
    Label6->setColor(colours::maroon);
}
