// Poisson disc sampling: cost per accepted point on a 100 x 100 region (radius 1, 30 tries), and
// how the cost grows with four times the area, measured side by side.
#include "benchmarks/support/figure.h"
#include "common/utilities/poisson_disc_sampling.h"

namespace {

struct Run {
    double ns = 0;
    std::size_t points = 0;
};

Run Measure(float side) {
    Run run;
    std::uint64_t seed = 1;
    run.ns = bench::median_ns(
        [&] {
            eng::Random rng(seed++);
            run.points =
                game::PoissonDiscSampling::GeneratePoints(1.0f, {side, side}, 30, &rng).size();
        },
        0.5, 5);
    return run;
}

}  // namespace

int main() {
    Run base = Measure(100.0f);
    Run large = Measure(200.0f);
    bench::figure("poisson_us_per_point", base.ns / 1000.0 / static_cast<double>(base.points),
                  "us");
    bench::figure("poisson_area_ratio", large.ns / base.ns, "x");
    return 0;
}
