// The pieces of the tool's CSV line that are remembered or estimated rather
// than written afresh: they must give the very text written afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cli/band_fields.h"
#include "cli/fixed_text.h"
#include "cli/percentile_text.h"
#include "core/number_text.h"
#include "reference/lms.h"

namespace tovrenal::cli {
namespace {

std::string exact_percentile(double z) {
    char text[64];
    return {text, put_fixed<1>(text, percentile_of(z))};
}

std::string table_percentile(const PercentileText& percentiles, double z) {
    char text[64];
    return {text, percentiles.put(text, z)};
}

TEST(PercentileText, WritesTheExactPercentilesText) {
    const PercentileText percentiles;
    std::vector<double> zs;
    // Densely over the table and past its ends, off the table's points.
    for (double z = -9; z <= 9; z += 1.0 / 4099) zs.push_back(z);
    // Points of the table themselves and their neighbours.
    for (int k = -8 * 64; k <= 8 * 64; ++k) {
        const double z = k / 64.0;
        zs.insert(zs.end(), {z, std::nextafter(z, -10.0), std::nextafter(z, 10.0), z + 1.0 / 128, z - 1.0 / 128});
    }
    // Every rounding edge: the z whose percentile is a half tenth, and z a
    // hair to either side, where an estimate alone would round wrongly.
    for (int tenths = 0; tenths < 1000; ++tenths) {
        const double edge = tenths / 10.0 + 0.05;
        double low = -9;
        double high = 9;
        for (int i = 0; i < 200; ++i) {
            const double mid = (low + high) / 2;
            (percentile_of(mid) < edge ? low : high) = mid;
        }
        for (const double step : {0.0, 1e-15, 1e-13, 1e-11, 1e-9, 1e-8, 1e-7})
            zs.insert(zs.end(), {low - step, high + step, std::nextafter(low, -10.0), std::nextafter(high, 10.0)});
    }
    std::mt19937_64 random(19);
    std::normal_distribution<double> spread(0, 2.5);
    for (int i = 0; i < 300'000; ++i) zs.push_back(spread(random));
    zs.insert(zs.end(), {0.0, -0.0, 8.0, -8.0, 8.000001, -8.000001, 40.0, -40.0,
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});

    for (const double z : zs) ASSERT_EQ(table_percentile(percentiles, z), exact_percentile(z)) << z;
    // A z no percentile has writes what the exact path writes for it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(table_percentile(percentiles, nan), exact_percentile(nan));
}

std::string fresh_bands(const BandFields::Bands& bands) {
    std::string text;
    for (const std::optional<Single>& band : bands) {
        char number[kNumberTextRoom];
        text += ',';
        if (band) text.append(number, put_number_text(number, *band, false));
    }
    return text;
}

TEST(BandFields, WriteWhatTheNumbersWriteWhetherRememberedOrNot) {
    // Rows a class meets again and again, rows only once, rows that share
    // a slot, blank bands, -0 beside 0, and long exponent forms.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> tenths(0, 2000);
    std::vector<BandFields::Bands> common(300);
    for (BandFields::Bands& bands : common)
        for (std::optional<Single>& band : bands) band = static_cast<Single>(tenths(random)) / 10;
    const std::vector<BandFields::Bands> odd{
        {},
        {0.0F, -0.0F, 1.0F, std::nullopt, 2.5F},
        {-0.0F, 0.0F, 1.0F, std::nullopt, 2.5F},
        {1.5e-30F, 3.4e38F, -1.25e-7F, 123456.7F, std::numeric_limits<Single>::infinity()},
        {std::nullopt, std::nullopt, std::numeric_limits<Single>::quiet_NaN(), std::nullopt, 9.9F},
        {1.1F, 2.2F, 3.3F, 4.4F, 5.5F},
        {1.1F, 2.2F, 3.3F, 4.4F, std::nullopt},
    };
    BandFields fields;
    std::uniform_int_distribution<int> pick(0, 99);
    for (int i = 0; i < 200'000; ++i) {
        BandFields::Bands bands;
        const int kind = pick(random);
        if (kind < 80) {
            bands = common[static_cast<std::size_t>(i) % common.size()];
        } else if (kind < 95) {
            for (std::optional<Single>& band : bands) band = static_cast<Single>(tenths(random)) / 7;
        } else {
            bands = odd[static_cast<std::size_t>(i) % odd.size()];
        }
        std::string written(BandFields::kRoom, '#');
        written.resize(static_cast<std::size_t>(fields.put(written.data(), bands) - written.data()));
        ASSERT_EQ(written, fresh_bands(bands)) << i;
    }
}

}  // namespace
}  // namespace tovrenal::cli
