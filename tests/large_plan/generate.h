#pragma once

#include "core/project.h"

namespace tramola {

// A large plan: 60 stations on 3 lines (ids "L1".."L3", stations "S00".."S59"; lines meet at
// S20 and S40, every line station has a standard running time), one through route "route"
// made of three segments (so S20 and S40 have two stop positions each), 3 diagrams
// ("weekday", "saturday", "holiday"), 3 train types ("local", "rapid", "express") and
// trains_per_direction distinct trains per diagram and direction, each stopping at every
// station, departing every 40 s from 5:00 on.
TramolaProject make_large_project(int trains_per_direction = 1500);

// The stops of a route's master trains in both directions, and of every route of a plan.
qsizetype stop_count(const Route& route);
qsizetype stop_count(const TramolaProject& project);

// A copy shares its stop lists with the original, and its first write would pay for copying
// each of them; this gives the route lists of its own, as in an edited project.
void unshare_stops(Route& route);

} // namespace tramola
