// The one parser for amounts, prices, quantities, rates and limits typed by users. Every screen
// reads numeric input through it, never through QString::toDouble or std::stod directly: those
// accept "nan", "inf" and overflowing exponents, and a NaN saved into a document silently breaks
// every total and every balance check that compares against it.
//
// Accepted, after trimming surrounding white space:
//   an optional sign, then digits with at most one decimal point ("12", "-3.5", ".5", "7."),
//   optionally followed by a decimal exponent ("1.5e3"), written with ASCII digits and "."
//   (English (United States) conventions, whatever the interface language).
// Rejected (nothing is returned):
//   empty or blank text; "nan", "inf", "infinity" in any case and sign; any value that does
//   not fit a finite double ("1e400"); thousands separators ("1,000"); decimal commas ("1,5");
//   more than one point; hexadecimal; and any trailing or embedded garbage ("12abc", "1 2").
// Negative zero comes back as 0. The sign is the caller's to judge: a field that needs a
// positive amount checks the returned value.
#pragma once

#include <QString>
#include <optional>

namespace kesto {

std::optional<double> parseAmount(const QString& text);

}  // namespace kesto
