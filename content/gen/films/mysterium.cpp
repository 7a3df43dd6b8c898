// SPDX-License-Identifier: GPL-3.0-or-later
#include "mysterium.h"

#include <cmath>

namespace films::mysterium {

using namespace astro;

double fitInside(Solid s, bool forMercury)
{
    const Polyhedron solid = polyhedron(s);
    if (!(forMercury && s == Solid::Octahedron))
        return solid.inradius;
    // The octahedron's middle square has four of its vertices as corners; the circle inscribed
    // in it touches the middle of each side.
    const auto [a, b] = solid.edges.front();
    const Vec3 mid = (solid.vertices[size_t(a)] + solid.vertices[size_t(b)]) * 0.5;
    return mid.length();
}

std::vector<Shell> nest()
{
    static constexpr Planet kOrder[] = {Planet::Saturn, Planet::Jupiter, Planet::Mars,
                                        Planet::Earth,  Planet::Venus,   Planet::Mercury};
    static constexpr Solid kSolids[] = {Solid::Cube, Solid::Tetrahedron, Solid::Dodecahedron,
                                        Solid::Icosahedron, Solid::Octahedron};
    const double saturn = elements(Planet::Saturn).semiMajorAxis;
    std::vector<Shell> shells;
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        const OrbitalElements &el = elements(kOrder[i]);
        Shell s;
        s.planet = kOrder[i];
        s.trueDistance = el.semiMajorAxis / saturn;
        s.outer = i == 0 ? 1 + el.eccentricity
                         : shells.back().inner *
                               fitInside(*shells.back().solidInside, kOrder[i] == Planet::Mercury);
        s.inner = s.outer * (1 - el.eccentricity) / (1 + el.eccentricity);
        if (i < std::size(kSolids))
            s.solidInside = kSolids[i];
        shells.push_back(s);
    }
    return shells;
}

} // namespace films::mysterium
