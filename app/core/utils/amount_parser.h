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

// What a form field accepts. Forms read their numbers through readNumber, so a text that is no
// number, a sign the field does not take or a value the books cannot keep is refused on the
// field, with the same message everywhere, before anything is written.
struct NumberRule {
    bool negativeAllowed = false;
    bool zeroAllowed = true;
    // The value an empty (or blank) field stands for; without one, an empty field is refused.
    std::optional<double> whenEmpty = std::nullopt;
    // The field's value is multiplied by this (a quantity by its price) for the books' bound.
    double scale = 1.0;
};

struct NumberReading {
    double value = 0.0;
    // The message key of a refusal: "field_not_a_number", "field_not_negative",
    // "field_above_zero" or "field_beyond_books".
    QString error;
    bool ok() const { return error.isEmpty(); }
};

//   const NumberReading price = readNumber(field->text(), {.whenEmpty = 0.0});
//   if (!price.ok()) field->setError(tx(price.error));
NumberReading readNumber(const QString& text, const NumberRule& rule = {});

// A document line (invoice or bill): a quantity above zero and a unit price of zero or more,
// each also refused when quantity x price is beyond what the books hold.
NumberReading readLineQuantity(const QString& text, double unitPrice, std::optional<double> whenEmpty = std::nullopt);
NumberReading readUnitPrice(const QString& text, double quantity, std::optional<double> whenEmpty = std::nullopt);

}  // namespace kesto
