// SPDX-License-Identifier: GPL-3.0-or-later
#include "Info.h"

#include "shared.h"

#include "builtin/quelvaro_builtin.h"
#include "toolkit/controls.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"

using toolkit::handler;

namespace {

// Maroon, on the picture of the book.
toolkit::Label *creditLabel(QWidget *parent, QRect rect, const char *caption, int height,
                            int styles)
{
    return toolkit::makeLabel(parent, rect, QString::fromUtf8(caption),
                              {height, styles, colours::maroon});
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
    Image1 = toolkit::makePicture(c, {0, 0, 509, 351},
                                  quelvaro::builtin::path(QStringLiteral("info_book")));
    Image1->setAccessibleName(QStringLiteral("Un libro antico aperto"));
    Label1 = creditLabel(c, {32, 32, 429, 37}, "Lorsenna", 32, toolkit::Italic);
    Label2 = creditLabel(c, {16, 72, 478, 29}, "Esercitazione di Laboratorio di didattica", 24,
                         kBoldItalic);
    Label3 = creditLabel(c, {161, 105, 181, 29}, "della Filosofia", 24, kBoldItalic);
    Label4 = creditLabel(c, {80, 286, 376, 29}, "Specializzando Dalvenno ", 24, kBoldItalic);
    Label5 = creditLabel(c, {120, 137, 245, 20}, "Anno Accademico 2002-2003", 16, kBoldItalic);
    Label6 = creditLabel(c, {448, 313, 54, 24}, "Chiudi", 19, toolkit::Regular);
    Label6->setRole(toolkit::Label::Role::Button);

    connect(Label6, &toolkit::Label::clicked, this, handler(this, &TInfoForm::Label6Click));
    connect(Label6, &toolkit::Label::mouseMoved, this, handler(this, &TInfoForm::Label6MouseMove));
    connect(Image1, &toolkit::Picture::mouseMoved, this,
            handler(this, &TInfoForm::Image1MouseMove));
}

void TInfoForm::Label6Click()
{
    emit read();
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
