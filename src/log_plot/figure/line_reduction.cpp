// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace log_plot {

namespace {

class Reducer {
  public:
    Reducer(std::span<const double> depth, std::span<const double> values, double lower,
            double upper, int rows, std::vector<LinePoint>* lone)
        : depth_(depth), values_(values), lower_(lower), upper_(upper), rows_(rows), lone_(lone) {}

    // With FindIsolated, also the rows that isolated_samples finds, read in the same pass: a
    // sample is inside the window when its row is one of the `rows`, which is known for a
    // whole run at once (only a window of no height needs each depth compared).
    template <bool FindIsolated>
    std::vector<LinePoint> run(std::vector<std::size_t>* isolated = nullptr) {
        const std::size_t count = std::min(depth_.size(), values_.size());
        bool broken = false;  // a missing sample since the last one read
        [[maybe_unused]] const bool flat = !(upper_ > lower_);
        [[maybe_unused]] const double low = std::min(lower_, upper_),
                                      high = std::max(lower_, upper_);
        bool run_inside = false;  // the current run's row lies inside the window
        bool one_back = false;    // the sample before is inside the window
        bool alone = false;       // ... and the one before it is not
        [[maybe_unused]] const auto note = [&](std::size_t i, bool inside) {
            if (!inside && alone) isolated->push_back(i - 1);
            alone = inside && !one_back;
            one_back = inside;
        };
        for (std::size_t i = 0; i < count; ++i) {
            if (!std::isfinite(depth_[i]) || !std::isfinite(values_[i])) {
                broken = true;
                if constexpr (FindIsolated) note(i, false);
                continue;
            }
            const long row = row_of(depth_[i]);
            if (!in_run_ || row != row_) {
                flush_run();
                if (broken) end_piece();
                in_run_ = true;
                row_ = row;
                first_ = min_ = max_ = i;
                run_inside = row >= 0 && row < rows_;
            }
            if constexpr (FindIsolated) {
                note(i, flat ? low <= depth_[i] && depth_[i] <= high : run_inside);
            }
            if (values_[i] < values_[min_]) min_ = i;
            if (values_[i] > values_[max_]) max_ = i;
            last_ = i;
            ++piece_samples_;
            broken = false;
        }
        if constexpr (FindIsolated) {
            if (alone) isolated->push_back(count - 1);
        }
        flush_run();
        end_piece();
        if (!points_.empty() && std::isnan(points_.back().value)) points_.pop_back();
        return std::move(points_);
    }

  private:
    long row_of(double d) const {
        if (!(upper_ > lower_)) return 0;
        if (d < lower_) return -1;
        if (d > upper_) return rows_;
        const auto row = static_cast<long>((d - lower_) / (upper_ - lower_) * rows_);
        return std::min<long>(row, rows_ - 1);
    }

    void flush_run() {
        if (!in_run_) return;
        std::array<std::size_t, 4> picked{first_, min_, max_, last_};
        std::sort(picked.begin(), picked.end());
        const auto end = std::unique(picked.begin(), picked.end());
        for (auto it = picked.begin(); it != end; ++it) {
            points_.push_back({depth_[*it], values_[*it]});
        }
        in_run_ = false;
    }

    void end_piece() {
        if (piece_samples_ == 1) {
            if (lone_ != nullptr) lone_->push_back(points_.back());
            points_.pop_back();
        } else if (piece_samples_ > 1) {
            constexpr double nan = std::numeric_limits<double>::quiet_NaN();
            points_.push_back({nan, nan});
        }
        piece_samples_ = 0;
    }

    std::span<const double> depth_;
    std::span<const double> values_;
    double lower_;
    double upper_;
    int rows_;
    std::vector<LinePoint>* lone_;

    std::vector<LinePoint> points_;
    std::size_t piece_samples_ = 0;  // samples in the unbroken piece of line being read
    bool in_run_ = false;
    long row_ = 0;  // the row of the current run
    std::size_t first_ = 0, min_ = 0, max_ = 0, last_ = 0;
};

}  // namespace

std::vector<LinePoint> reduce_line(std::span<const double> depth, std::span<const double> values,
                                   double depth_lower, double depth_upper, int rows,
                                   std::vector<LinePoint>* lone) {
    return Reducer(depth, values, depth_lower, depth_upper, std::max(rows, 1), lone).run<false>();
}

std::vector<LinePoint> reduce_line_and_isolated(std::span<const double> depth,
                                                std::span<const double> values, double depth_lower,
                                                double depth_upper, int rows,
                                                std::vector<std::size_t>& isolated) {
    isolated.clear();
    return Reducer(depth, values, depth_lower, depth_upper, std::max(rows, 1), nullptr)
        .run<true>(&isolated);
}

}  // namespace log_plot
