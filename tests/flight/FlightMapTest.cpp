// The map and the profile, checked by their pixels: a known path drawn where the layout puts it,
// nothing of its colour elsewhere, the island's ground coloured by height from the real height
// map; the profile's speeds, its height curve and a hold where they belong.
#include "FlightBuilder.h"
#include "FlightMap.h"
#include "FlightProfile.h"
#include "IslandShape.h"

#include "support/TestPaths.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Rgb {
    int r, g, b;
};

// Decodes PNG bytes through Cairo and reads pixels.
class DecodedMap {
public:
    explicit DecodedMap(const std::string& png) : bytes(png)
    {
        surface = cairo_image_surface_create_from_png_stream(&DecodedMap::readBytes, this);
    }
    ~DecodedMap() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    Rgb at(double column, double row) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + int(row) * cairo_image_surface_get_stride(surface))[int(column)];
        return Rgb{int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
    }

private:
    static cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
    {
        DecodedMap& self = *static_cast<DecodedMap*>(closure);
        if (self.offset + length > self.bytes.size())
            return CAIRO_STATUS_READ_ERROR;
        std::copy_n(self.bytes.data() + self.offset, length, data);
        self.offset += length;
        return CAIRO_STATUS_SUCCESS;
    }
    std::string bytes;
    size_t offset = 0;
    cairo_surface_t* surface;
};

bool isPathColour(Rgb c)
{
    return c.r == kMapPathColour[0] && c.g == kMapPathColour[1] && c.b == kMapPathColour[2];
}

class FlightMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(ground.load(tovrin_test::runDir() + "/textures/level1.png", error)) << error;
    }
    HeightMap ground;
};

TEST_F(FlightMapTest, HeightMapHoldsTheIsland)
{
    // The image holds the island's height function: compared over a grid (the meadow level at
    // 1.55 among it); texels 25/512 apart on rocky slopes differ by their interpolation only.
    EXPECT_NEAR(ground.heightAt(12.5f, 12.5f), 1.55f, 0.005f);
    double largest = 0.0;
    for (float x = 0.5f; x < 25.0f; x += 1.0f)
        for (float z = 0.5f; z < 25.0f; z += 1.0f)
            largest = std::max(largest, double(std::fabs(ground.heightAt(x, z) - tovrin_tools::groundHeight(x, z))));
    EXPECT_LT(largest, 0.1);
    // Outside the square: the sea floor.
    EXPECT_EQ(ground.heightAt(-3.0f, 12.5f), -2.0f);
}

TEST_F(FlightMapTest, DrawsAKnownPathWhereTheLayoutPutsIt)
{
    // From the south-west of the island to the north-east, over the meadow, looking north.
    FlightKey from, to;
    from.time = 0.0;
    from.eye = {2, 6, 23};
    to.time = 10.0;
    to.eye = {23, 6, 2};
    to.line = from.line = 1;
    const std::vector<FlightKey> keys{from, to};
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, nullptr, nullptr);
    const MapLayout layout = MapLayout::around(samples, 400);
    std::string error;
    const DecodedMap map(drawFlightMap(samples, keys, ground, layout, 5.0, DrawingFormat::Png, error));
    ASSERT_TRUE(map.ok()) << error;
    ASSERT_EQ(map.width(), layout.width);
    ASSERT_EQ(map.height(), layout.height);
    // The island's square and a margin of 2 on every side: 29 units into 400 pixels.
    EXPECT_EQ(layout.width, 400);
    EXPECT_NEAR(layout.column(0.0), 2.0 * 400 / 29, 1e-9);

    // On the path away from the key marks and arrow heads (at 0, 5 and 10 s): its colour.
    for (double time : {1.5, 2.5, 3.5, 6.5, 7.5, 8.5}) {
        const FlightSample& s = samples[size_t(time * 100)];
        EXPECT_TRUE(isPathColour(map.at(layout.column(s.x), layout.row(s.z)))) << "at " << time << " s";
    }
    // Off the path: the ground. The meadow in the middle of the other diagonal is green, the sea blue.
    const Rgb meadow = map.at(layout.column(15.0), layout.row(15.0));
    EXPECT_GT(meadow.g, meadow.r);
    EXPECT_GT(meadow.g, meadow.b);
    const Rgb sea = map.at(layout.column(-1.0), layout.row(-1.0));
    EXPECT_GT(sea.b, sea.r);
    int pathPixels = 0;
    for (int row = 0; row < map.height(); ++row)
        for (int column = 0; column < map.width(); ++column)
            if (isPathColour(map.at(column, row))) {
                ++pathPixels;
                // Every pixel of the path's colour lies on the diagonal x + z = 25 (within the
                // line's width, its arrow heads and the anti-aliasing).
                const double x = layout.worldX(column + 0.5), z = layout.worldZ(row + 0.5);
                ASSERT_LT(std::fabs(x + z - 25.0) / std::sqrt(2.0), 16.0 / layout.scale) << column << "," << row;
            }
    // The diagonal is 29.7 units, 410 pixels: about 3 pixels wide, less the parts under key marks.
    EXPECT_GT(pathPixels, 600);
}

TEST(FlightProfile, SpeedsOfAKnownFlight)
{
    // 2 units a second along x, then 3 units a second along z after a corner, at 0.5 s a sample.
    const std::vector<FlightSample> samples{{0.0, 0, 1, 0, 0, 0}, {0.5, 1, 1, 0, 0, 0}, {1.0, 2, 1, 0, 0, 0},
                                            {1.5, 2, 1, 1.5f, 0, 0}, {2.0, 2, 1, 3, 0, 0}};
    const std::vector<double> speeds = sampleSpeeds(samples);
    const double expected[] = {2.0, 2.0, std::hypot(1.0, 1.5), 3.0, 3.0};
    for (size_t k = 0; k < samples.size(); ++k)
        EXPECT_NEAR(speeds[k], expected[k], 1e-9) << "sample " << k;
}

TEST(FlightProfile, ShowsTheHoldAndTheHeightWhereTheyHappen)
{
    // Level at y 3 over flat ground at 0.5 (2.5 above it), held 2 s at the middle key: 12 s in all.
    std::vector<FlightKey> keys(3);
    for (int k = 0; k < 3; ++k) {
        keys[k].time = 5.0 * k;
        keys[k].eye = {2.0 + 10.0 * k, 3.0, 12.0};
        keys[k].yaw = 90.0;
    }
    keys[1].hold = 2.0;
    FlightReport report;
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, nullptr, &report);
    const GroundClearance flat([](float, float) { return 0.5f; });
    std::string error;
    const DecodedMap profile(drawFlightProfile(samples, keys, report.arrivals, flat, DrawingFormat::Png, error));
    ASSERT_TRUE(profile.ok()) << error;
    ASSERT_EQ(profile.width(), kProfileWidth);
    ASSERT_EQ(profile.height(), kProfileHeight);
    // The time axis runs from 70 pixels to 24 short of the right edge over the 12 s.
    const auto column = [](double time) { return 70.0 + (kProfileWidth - 94.0) * time / 12.0; };
    const auto rowsWhere = [&](double time, bool (*test)(Rgb)) {
        std::vector<int> rows;
        for (int row = 0; row < profile.height(); ++row)
            if (test(profile.at(column(time), row)))
                rows.push_back(row);
        return rows;
    };
    const auto holdColour = [](Rgb c) {
        return c.r == kProfileHoldColour[0] && c.g == kProfileHoldColour[1] && c.b == kProfileHoldColour[2];
    };
    const auto heightColour = [](Rgb c) { return c.b > c.r + 100 && c.b > c.g + 60; };
    // The hold's band (from 5 to 7 s) through both panels, and nowhere before it.
    EXPECT_GT(rowsWhere(6.0, holdColour).size(), 300u);
    EXPECT_TRUE(rowsWhere(3.0, holdColour).empty());
    // The height is one level line in the lower panel, at every time.
    for (double time : {1.0, 6.0, 11.0}) {
        const std::vector<int> rows = rowsWhere(time, heightColour);
        ASSERT_FALSE(rows.empty()) << "at " << time;
        EXPECT_GT(rows.front(), kProfileHeight / 2) << "at " << time;
        EXPECT_LE(rows.back() - rows.front(), 3) << "at " << time;
        // (The band under it shifts the anti-aliased edge by a row at most.)
        EXPECT_NEAR(rows.front(), rowsWhere(1.0, heightColour).front(), 1) << "at " << time;
    }
}

} // namespace
