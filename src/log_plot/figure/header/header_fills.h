// SPDX-License-Identifier: GPL-3.0-or-later
// The header style's fills under a track's curves: the neutron-density crossover and a caliper
// beyond its bit size.
#pragma once

#include <string>
#include <vector>

class QCPAxisRect;
class QCustomPlot;

namespace log_plot {

struct AxisEnds;
struct CurveScale;
struct FigureInput;

// What a curve is to the fills, by its mnemonic.
enum class FillRole { none, neutron, density, caliper, bit_size };
FillRole fill_role(const std::string& mnemonic);

// Adds the layer "fills" below the grid, where the fills go.
void add_fill_layer(QCustomPlot& figure);

// Adds the fills of a track of two curves: where it holds a neutron and a density curve on
// their conventional (compatible) scales, light yellow where the density lies left of the
// neutron and grey where it lies right; where it holds a caliper and a bit size, a light brown
// where the caliper is the larger. Nothing for other tracks.
void add_track_fills(QCPAxisRect& rect, const FigureInput& input,
                     const std::vector<CurveScale>& scales, const AxisEnds& depth);

}  // namespace log_plot
