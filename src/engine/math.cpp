#include "engine/math.h"

#include <cmath>
#include <limits>

namespace bg::Mathf {
namespace {

// Only +, -, *, / and exact roundings from here on: IEEE 754 gives those the same result on every
// machine, where the C library's functions are each library's own approximation.

// The quarter turn in two parts, the first with its low bits clear, so that k * kHalfPiHi is exact
// and the remainder keeps its precision for any angle the drawing meets.
constexpr double kHalfPiHi = 1.57079631090164184570e+00;
constexpr double kHalfPiLo = 1.58932547735281966916e-08;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Minimax polynomials of sin and cos on [-pi/4, pi/4], near double precision, far finer than the
// float the caller keeps.
double SinKernel(double r) {
  const double z = r * r;
  const double p =
      -1.66666666666666324348e-01 +
      z * (8.33333333332248946124e-03 +
           z * (-1.98412698298579493134e-04 +
                z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  const double p =
      4.16666666666666019037e-02 +
      z * (-1.38888888888741095749e-03 +
           z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 +
                                                  z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
  return 1.0 - 0.5 * z + z * z * p;
}

// sin (or cos, with `shift` 1) of x, reduced to the nearest quarter turn.
float SinQuadrant(float x, int shift) {
  if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  const double xd = x;
  const double k = std::nearbyint(xd * kTwoOverPi);
  const double r = (xd - k * kHalfPiHi) - k * kHalfPiLo;
  const int quadrant = (static_cast<int>(std::fmod(k, 4.0)) + 4 + shift) & 3;
  switch (quadrant) {
    case 0: return static_cast<float>(SinKernel(r));
    case 1: return static_cast<float>(CosKernel(r));
    case 2: return static_cast<float>(-SinKernel(r));
    default: return static_cast<float>(-CosKernel(r));
  }
}

// atan of t in [0, 1]: reduced by atan(t) = pi/6 + atan((t*sqrt3 - 1) / (sqrt3 + t)) to at most
// tan(pi/12), where the series has shrunk below double precision by its 15th term.
double AtanUnit(double t) {
  constexpr double kSqrt3 = 1.73205080756887719318e+00;
  constexpr double kTanPi12 = 2.67949192431122696e-01;
  constexpr double kPi6 = 5.23598775598298815659e-01;
  double base = 0;
  if (t > kTanPi12) {
    t = (t * kSqrt3 - 1.0) / (kSqrt3 + t);
    base = kPi6;
  }
  const double z = t * t;
  double sum = 0;
  for (int n = 29; n >= 3; n -= 2) sum = z * ((n % 4 == 1 ? 1.0 : -1.0) / n + sum);
  return base + t + t * sum;
}

// e^x, for x within the doubles' range of the floats' exponentials.
double ExpOf(double x) {
  constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
  constexpr double kLog2e = 1.44269504088896338700e+00;
  const double k = std::nearbyint(x * kLog2e);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2 / 2
  // Taylor to r^13: its remainder is below 1e-17 of the result.
  double sum = 1;
  for (int n = 13; n >= 1; --n) sum = 1 + r * sum / n;
  return std::ldexp(sum, static_cast<int>(k));
}

}  // namespace

// Zero keeps its sign, as the library keeps it.
float Sin(float radians) { return radians == 0 ? radians : SinQuadrant(radians, 0); }

float Cos(float radians) { return SinQuadrant(radians, 1); }

float Atan2(float y, float x) {
  constexpr double kPi = 3.14159265358979311600e+00;
  constexpr double kHalfPi = 1.57079632679489655800e+00;
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
  const double ax = std::fabs(static_cast<double>(x)), ay = std::fabs(static_cast<double>(y));
  double a;
  if (ax == 0 && ay == 0) {
    a = 0;
  } else if (std::isinf(ax) || std::isinf(ay)) {
    // Only the directions matter between infinities.
    a = std::isinf(ax) ? (std::isinf(ay) ? kHalfPi / 2 : 0.0) : kHalfPi;
  } else {
    a = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
  }
  if (std::signbit(x)) a = kPi - a;
  return static_cast<float>(std::signbit(y) ? -a : a);
}

float Exp(float x) {
  if (std::isnan(x)) return x;
  if (x > 89) return std::numeric_limits<float>::infinity();
  if (x < -104) return 0.0f;
  return static_cast<float>(ExpOf(x));
}

float Erfc(float x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(static_cast<double>(x));
  double tail;  // erfc(|x|)
  if (a < 2.5) {
    // 1 - erf by its series; its largest terms stay near e^(x^2) < 520, so the sum keeps 13 digits.
    constexpr double kTwoOverSqrtPi = 1.12837916709551255856e+00;
    const double z = a * a;
    double term = a, sum = a;
    for (int n = 1; n < 60; ++n) {
      term *= -z / n;
      sum += term / (2 * n + 1);
    }
    tail = 1.0 - kTwoOverSqrtPi * sum;
  } else if (a > 10.1) {
    tail = 0;  // below the smallest float
  } else {
    // The continued fraction e^(-x^2) / sqrt(pi) / (x + (1/2) / (x + 1 / (x + (3/2) / (x + ...)))),
    // taken from deep enough that it has settled for every x from 2.5 on.
    constexpr double kOneOverSqrtPi = 5.64189583547756279280e-01;
    double t = a;
    for (int k = 80; k >= 1; --k) t = a + (k * 0.5) / t;
    tail = ExpOf(-a * a) * kOneOverSqrtPi / t;
  }
  return static_cast<float>(std::signbit(x) ? 2.0 - tail : tail);
}

}  // namespace bg::Mathf
