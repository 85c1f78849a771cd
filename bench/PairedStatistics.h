// Figures of the paired A/B run: the mean of paired differences with its 95 % interval, and the
// PSNR between the two images drawn at one flight time.
#pragma once

#include <vector>

// A mean and its two-sided 95 % interval (Student's t over the samples).
struct MeanInterval {
    double mean = 0.0;
    double low = 0.0;       // equal to mean when there are fewer than two samples
    double high = 0.0;
    int count = 0;          // samples behind it
};

// The mean of `samples` with its 95 % interval.
MeanInterval meanWithInterval(const std::vector<double>& samples);
// Upper 2.5 % point of Student's t with `degrees` degrees of freedom (at least 1).
double studentT975(int degrees);
// PSNR in dB of two images of 8-bit channels of the same size (infinity when equal; NaN when the
// sizes differ or they are empty).
double imagePsnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
