// Figures of the paired A/B run: Student's t interval of a mean and the PSNR of two images.
#include "PairedStatistics.h"

#include <cmath>
#include <limits>

// Computes the two figures of the paired run: a mean with its 95 % two-sided Student's t interval,
// and the PSNR of two equal-sized 8-bit images. The 0.975 point comes from a table for 1 to 30
// degrees of freedom and from a decaying approximation beyond that; below one degree it is read as
// one.
double studentT975(int degrees)
{
    static const double table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                   2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                   2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    if (degrees < 1)
        degrees = 1;
    if (degrees <= 30)
        return table[degrees - 1];
    // Beyond the table the point falls towards the normal's 1.96; this stays within 0.005 of it.
    return 1.96 + 2.4 / double(degrees);
}

MeanInterval meanWithInterval(const std::vector<double>& samples)
{
    MeanInterval result;
    result.count = int(samples.size());
    // Count is set even for no samples, and mean, low and high then keep their defaults; with one
    // sample the interval collapses onto the mean.
    if (samples.empty())
        return result;
    double sum = 0.0;
    for (double sample : samples)
        sum += sample;
    result.mean = sum / double(samples.size());
    result.low = result.high = result.mean;
    if (samples.size() < 2)
        return result;
    double squares = 0.0;
    for (double sample : samples)
        squares += (sample - result.mean) * (sample - result.mean);
    const double standardError = std::sqrt(squares / double(samples.size() - 1) / double(samples.size()));
    // For example, with 4 samples and a sum of squared deviations of 12, the standard error is
    // sqrt(12 / 3 / 4) = 1, so the half-width is 3.182.
    const double half = studentT975(int(samples.size()) - 1) * standardError;
    result.low = result.mean - half;
    result.high = result.mean + half;
    return result;
}

double imagePsnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    // Returns NaN for sizes that differ or for empty images, and infinity when no byte differs.
    if (a.size() != b.size() || a.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double difference = double(a[i]) - double(b[i]);
        squares += difference * difference;
    }
    if (squares == 0.0)
        return std::numeric_limits<double>::infinity();
    // The mean squared error is taken over every byte; an error of 1 gives 10 * log10(65025),
    // about 48.1 dB.
    return 10.0 * std::log10(255.0 * 255.0 / (squares / double(a.size())));
}
