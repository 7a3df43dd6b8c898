// SPDX-License-Identifier: GPL-3.0-or-later
// The references to the program's six windows, valid for the whole run, and its colours.
#pragma once

#include <QColor>
#include <QString>

class TForm1;
class TInfoForm;
class TAppForm;
class TFilmForm;
class TRetroForm;
class TKepleroForm;

extern TForm1 *Form1;
extern TInfoForm *InfoForm;
extern TAppForm *AppForm;
extern TFilmForm *FilmForm;
extern TRetroForm *RetroForm;
extern TKepleroForm *KepleroForm;

// The foot of a printed sheet: the program's name and the title of the text printed.
inline QString printFooter(const QString &textTitle)
{
    const QString program = QStringLiteral("Quelvaro");
    return textTitle.isEmpty() ? program : program + QStringLiteral(" \u2014 ") + textTitle;
}

namespace colours {
inline const QColor olive{0x80, 0x80, 0x00};
inline const QColor red{0xFF, 0x00, 0x00};
inline const QColor blue{0x00, 0x00, 0xFF};
inline const QColor maroon{0x80, 0x00, 0x00};
inline const QColor silver{0xC0, 0xC0, 0xC0};
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor titleBackground{0xF7, 0xE3, 0x88};
inline const QColor mainText{0xE1, 0xAF, 0x64};
inline const QColor deepDive{0xDC, 0xEA, 0xF5};
} // namespace colours
