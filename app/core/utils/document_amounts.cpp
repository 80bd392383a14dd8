/*
 * Produces the figures of a document in two ways: documentAmounts() computes them from typed
 * lines, and the of() functions rebuild them from saved records. Computing rounds each line first
 * and sums afterwards, so the printed lines add up to the printed totals. Reading back takes the
 * stored totals as they are and derives just the figures that are not stored.
 */
#include "core/utils/document_amounts.h"

#include "core/utils/posting_rules.h"

namespace kesto {

DocumentAmounts documentAmounts(const QList<DocumentLine>& lines, double delivery,
                                std::optional<double> taxRatePercent) {
    const auto cents = PostingRules::roundToCents;
    DocumentAmounts a;
    a.lines.reserve(lines.size());
    for (const DocumentLine& line : lines) {
        LineAmounts l;
        l.gross = cents(line.quantity * line.unitPrice);
        // Taken from the rounded gross: 3 x 0.335 is 1.005 and becomes 1.01, half of it is 0.505
        // and becomes 0.51, which leaves a total of 0.50.
        l.discount = cents(line.discountPct / 100.0 * l.gross);
        l.total = cents(l.gross - l.discount);
        a.gross += l.gross;
        a.discount += l.discount;
        a.subtotal += l.total;
        a.lines.append(l);
    }
    // The sums are of whole cents; rounding again only drops the binary noise of adding them.
    a.gross = cents(a.gross);
    a.discount = cents(a.discount);
    a.subtotal = cents(a.subtotal);
    a.delivery = cents(delivery);
    // Delivery is part of the tax base.
    if (taxRatePercent) a.tax = cents((a.subtotal + a.delivery) * (*taxRatePercent / 100.0));
    // A subtotal of 100.00 with delivery 10.00 at 17 percent gives tax 18.70 and total 128.70.
    a.total = cents(a.subtotal + a.delivery + a.tax);
    return a;
}

DocumentAmounts DocumentAmounts::of(const Invoice& invoice, const QList<InvoiceLine>& lines) {
    DocumentAmounts a;
    for (const InvoiceLine& line : lines) {
        const double gross = PostingRules::roundToCents(line.quantity() * line.unitPrice());
        // The discount is what separates the recomputed gross from the stored total, so the three
        // figures agree with the saved line.
        a.lines.append({gross, PostingRules::roundToCents(gross - line.lineTotal()), line.lineTotal()});
    }
    a.subtotal = invoice.subtotal();
    a.discount = invoice.discountAmount();
    // Derived from the stored sums, not from the lines, so it is right even when the caller passes
    // no lines.
    a.gross = PostingRules::roundToCents(a.subtotal + a.discount);
    a.delivery = invoice.deliveryCharges();
    a.tax = invoice.taxAmount();
    a.total = invoice.total();
    return a;
}

DocumentAmounts DocumentAmounts::of(const Bill& bill, const QList<BillLine>& lines) {
    DocumentAmounts a;
    for (const BillLine& line : lines) a.lines.append({line.lineTotal(), 0.0, line.lineTotal()});
    a.subtotal = bill.subtotal();
    a.gross = bill.subtotal();
    a.tax = bill.taxAmount();
    a.total = bill.total();
    return a;
}

AmountOwed AmountOwed::of(const Invoice& invoice) {
    AmountOwed o;
    o.total = invoice.total();
    o.paid = PostingRules::roundToCents(invoice.amountPaid());
    o.due = PostingRules::amountDue(o.total, o.paid);
    // The status counts beside the amounts: an invoice marked "paid" is not partly paid, even if
    // its recorded payments fall short.
    o.partlyPaid = o.paid > 0 && invoice.status() != QLatin1String("paid") && !PostingRules::isPaid(o.total, o.paid);
    return o;
}

double expenseAmount(double typed) { return PostingRules::roundToCents(typed); }

}  // namespace kesto
