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

} // namespace tramola
