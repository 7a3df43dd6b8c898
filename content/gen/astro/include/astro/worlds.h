// SPDX-License-Identifier: GPL-3.0-or-later
// The four world systems as models of Mars, each fitted to the true sky of 1580-1600 and to
// Tycho's twelve oppositions, and what they predict against what the sky did: the
// computation behind the film of Kepler's war with Mars, its still and its paragraph.
//
// Angles in degrees, errors in minutes of arc (model - truth), times Julian Days in UT.
#pragma once

#include "astro/ephemeris.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace astro {

// ---------------------------------------------------------------------------------------
// Tycho's oppositions of Mars, 1580-1604, as Kepler tabulated them

struct TychoOpposition
{
    int year, month, day, hourFromNoon, minute; // Julian calendar, Uraniborg local time
    double longitudeDeg;                        // tabulated, ecliptic of date
    double latitudeDeg;                         // tabulated, negative south
};
std::span<const TychoOpposition> tychoOppositions(); // the twelve rows, in order

// The tabulated instant as UT: Julian (or, to show a calendar slip, Gregorian) date, the
// astronomical day counted from noon, Uraniborg's local time.
double oppositionInstantUT(const TychoOpposition &o, Calendar c = Calendar::Julian);

// ---------------------------------------------------------------------------------------
// The systems

enum class WorldSystem
{
    Ptolemy,    // eccentric deferent, equant, epicycle parallel to the mean Sun
    Copernicus, // eccentric with an epicyclet about the centre of the Earth's uniform circle
    Tycho,      // Copernicus' circles carried by a Sun that turns round a resting Earth
    Kepler,     // ellipses with the Sun at a focus and the area law, Mars' inclined plane
    Vicarious   // Kepler's "vicarious hypothesis": circle, equant and centre unequally distant
};
inline constexpr std::size_t kWorldSystemCount = 5;
inline constexpr std::array<WorldSystem, kWorldSystemCount> kWorldSystems = {
    WorldSystem::Ptolemy, WorldSystem::Copernicus, WorldSystem::Tycho, WorldSystem::Kepler,
    WorldSystem::Vicarious};
const char *italianName(WorldSystem s); // "Tolomeo", "Copernico", ...

// What a fit was made to.
enum class FitTarget
{
    Historical,   // the historical proportions held, only epochs, apse and motions fitted
    LeastSquares, // the true sky every 10 days over 1580-1600, least sum of squares
    Minimax,      // the same sky, the smallest worst-case error
    Oppositions   // Tycho's twelve tabulated oppositions alone, as Kepler worked
};

struct Prediction
{
    double longitudeDeg = 0;
    double latitudeDeg = 0;
    bool hasLatitude = false; // only Kepler's inclined plane gives Mars a latitude
};

struct ModelFit
{
    WorldSystem system = WorldSystem::Ptolemy;
    FitTarget target = FitTarget::LeastSquares;
    std::vector<std::string> parameterNames; // e.g. "e", "equante", "epiciclo", ...
    std::vector<double> parameters;          // in the model's own units (see worlds.cpp):
                                             // angles in degrees, motions in degrees a day
    double epochJdUT = 0;                    // the instant the mean longitudes refer to
    double worstArcmin = 0;                  // |longitude error|, true sky 1580-1600
    double rmsArcmin = 0;
    double worstLatitudeArcmin = 0;             // Kepler only; 0 elsewhere
    double worstAtOppositionsArcmin = 0;        // against Tycho's tabulated longitudes
    double worstFromSunAtOppositionsArcmin = 0; // heliocentric, against the same
    // Wall time of the fit (for the oppositions, after the sky fit it starts from).
    double fitSeconds = 0;
};

// Mars as the fitted system puts it, seen from the Earth, at an instant.
Prediction predict(const ModelFit &fit, double jdUT);
// Mars' longitude seen from the centre of its motion: the Sun (Kepler), the centre of the
// Earth's circle (Copernicus, Tycho), the direction of the epicycle's centre (Ptolemy).
double fromSunLongitude(const ModelFit &fit, double jdUT);

// ---------------------------------------------------------------------------------------
// Everything the film, the still and the text read, computed once

struct WarSample
{
    double jdUT;
    SkyPosition truth;                               // apparent Mars
    std::array<Prediction, kWorldSystemCount> model; // by kWorldSystems order
    std::array<double, kWorldSystemCount>
        errorArcmin; // longitude, model - truth, (-180*60, 180*60]
};

struct OppositionRow
{
    TychoOpposition tabulated{};
    double jdUT = 0;                 // the tabulated instant (Julian, Uraniborg)
    SkyPosition truth;               // apparent Mars at that instant
    double tableMinusTrueArcmin = 0; // Tycho's longitude - the true one
    double trueOppositionJdUT = 0;   // when Mars really stood opposite the Sun
};

// The eight minutes: a circle with an equant and the eccentricity bisected (the centre
// halfway between Sun and equant) against the ellipse of the same eccentricity, both seen
// from the Sun, over one revolution.
struct EightMinutes
{
    double eccentricity;     // Mars' ellipse, from the Kepler fit
    double maxArcmin;        // the largest |circle - ellipse|
    double atMeanAnomalyDeg; // where it is largest (an octant)
    double atHeliocentricLongitudeDeg;
    std::vector<double> differenceArcmin; // circle - ellipse at mean anomaly 0, 1, ..., 359 deg
};

struct WarOfMars
{
    double fromJdUT = 0, toJdUT = 0, stepDays = 0; // 1580 Jan 1 to 1600 Jan 1 (Julian), 10 days
    std::vector<WarSample> samples;
    std::vector<OppositionRow> oppositions;
    // The fit each system's samples are drawn from: least squares for Ptolemy,
    // Copernicus, Tycho and Kepler; the oppositions for the vicarious hypothesis.
    std::array<ModelFit, kWorldSystemCount> shown;
    std::vector<ModelFit> fits; // every system under every target it has
    EightMinutes eightMinutes;
};

// Computed on the first call (the sky and all the fits: about two seconds) and kept.
const WarOfMars &warOfMars();

// The fit of a system to a target from a fresh computation (no cache); throws
// std::invalid_argument for a combination that does not exist (Historical for Kepler).
ModelFit fitSystem(WorldSystem s, FitTarget t);

} // namespace astro
