// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include "builtin.h"
#include "cosmos.h"

namespace quelvaro::pictures {

std::vector<Picture> pagePictures()
{
    const QSize portrait(193, 254);
    return {
        {QStringLiteral("Aristotele.bmp"), portrait, portraitAristotle},
        {QStringLiteral("1tolom.bmp"), portrait, portraitPtolemy},
        {QStringLiteral("Copernicov.bmp"), portrait, portraitCopernicus},
        {QStringLiteral("tbrahe.bmp"), portrait, portraitTycho},
        {QStringLiteral("kep2 .bmp"), portrait, portraitKepler},
        {QStringLiteral("galilei.bmp"), portrait, portraitGalileo},
        {QStringLiteral("tolomem.bmp"), QSize(214, 345), ptolemaicUniverse},
        {QStringLiteral("soltolo.bmp"), QSize(251, 345), epicycleDiagram},
        {QStringLiteral("siscop.bmp"), QSize(251, 345), copernicanSystem},
        {QStringLiteral("brahesis.bmp"), QSize(320, 345), tychonicSystem},
        {QStringLiteral("kepsis.bmp"), QSize(320, 256), keplerNestedSolids},
        {QStringLiteral("5galilei.bmp"), QSize(370, 266), galileoDiscoveries},
    };
}

std::vector<Picture> builtinPictures()
{
    return {
        {QStringLiteral("main_gradient"), QSize(800, 100), mainGradient},
        {QStringLiteral("main_bust"), QSize(192, 240), marbleBust},
        {QStringLiteral("main_relief"), QSize(174, 248), scholarRelief},
        {QStringLiteral("kepler_first"), QSize(200, 150), keplerFirstLaw},
        {QStringLiteral("kepler_second"), QSize(400, 211), keplerSecondLaw},
        {QStringLiteral("kepler_third"), QSize(62, 47), keplerThirdLaw},
        {QStringLiteral("retro_parchment"), QSize(128, 128), parchmentTile},
        {QStringLiteral("retro_mars"), QSize(231, 372), retrogradeMars},
        {QStringLiteral("info_book"), QSize(530, 356), infoBook},
    };
}

std::vector<int> iconSizes()
{
    return {16, 22, 32, 48, 64, 128, 256};
}

} // namespace quelvaro::pictures
