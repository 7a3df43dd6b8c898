// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace toolkit {

namespace {
const QString kLogicalFace = QStringLiteral("MS Sans Serif");
const QString kRealFace = QStringLiteral("Liberation Sans");
} // namespace

FontConfigAhead::FontConfigAhead() : m_thread([] { FcInit(); }) {}

FontConfigAhead::~FontConfigAhead()
{
    wait();
}

void FontConfigAhead::wait()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void installFonts()
{
    QFont::insertSubstitution(kLogicalFace, kRealFace);
    // Menus and message boxes too, so that they measure the same everywhere.
    QGuiApplication::setFont(font(12));
}

QFont font(int pixelHeight, int styles)
{
    QFont f(kRealFace);
    f.setPixelSize(pixelHeight);
    // The layouts were measured in a face a little narrower than ours: at 95 % of its width
    // every label's creation size holds its caption on one line, as it was drawn.
    f.setStretch(95);
    f.setBold(styles & Bold);
    f.setItalic(styles & Italic);
    f.setUnderline(styles & Underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

} // namespace toolkit
