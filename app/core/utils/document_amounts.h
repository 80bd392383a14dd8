// The figures of a sales invoice, a supplier bill or an expense, to the cent as they are stored:
// each line's amount before and after its discount, the items' subtotal, the discount, the
// delivery charges, the tax on items plus delivery, and the total. The forms show what this
// computes, the repositories store it, and the detail screens and documents read the stored
// figures back through it, so every seam shows the same cents.
//
//   const DocumentAmounts a = documentAmounts({{2, 2.50}}, 0.0, 17.0);   // tax 0.85, total 5.85
//   const DocumentAmounts stored = DocumentAmounts::of(invoice, lines);
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <optional>

namespace kesto {

struct DocumentLine {
    double quantity = 0.0;
    double unitPrice = 0.0;
    double discountPct = 0.0;  // percent of quantity x unit price
};

struct LineAmounts {
    double gross = 0.0;     // quantity x unit price
    double discount = 0.0;
    double total = 0.0;     // gross less discount
};

struct DocumentAmounts {
    QList<LineAmounts> lines;
    double gross = 0.0;     // the items before their discounts
    double discount = 0.0;  // of all lines
    double subtotal = 0.0;  // the items after their discounts: the sum of the line totals
    double delivery = 0.0;
    double tax = 0.0;
    double total = 0.0;     // subtotal + delivery + tax

    // The figures an invoice or a bill was saved with (bills carry no discount or delivery).
    static DocumentAmounts of(const Invoice& invoice, const QList<InvoiceLine>& lines = {});
    static DocumentAmounts of(const Bill& bill, const QList<BillLine>& lines = {});
};

// Every amount whole cents, halves away from zero, each rounded where it arises: a line's
// gross and discount, the tax on subtotal plus delivery. A typed delivery is taken to the cent.
// Without a rate there is no tax.
DocumentAmounts documentAmounts(const QList<DocumentLine>& lines, double delivery = 0.0,
                                std::optional<double> taxRatePercent = std::nullopt);

// What an invoice asks for: its total, what was paid towards it and what is still owed. A
// document that asks for money shows all three, each labelled, when it is partly paid; an
// invoice with nothing paid (or paid in full) shows its total alone.
struct AmountOwed {
    double total = 0.0;
    double paid = 0.0;
    double due = 0.0;
    bool partlyPaid = false;
    static AmountOwed of(const Invoice& invoice);
};

// An expense is one amount: the amount that is stored and posted.
double expenseAmount(double typed);

}  // namespace kesto
