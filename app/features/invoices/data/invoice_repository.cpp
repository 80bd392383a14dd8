/*
 * Carries invoices through creation, posting, payment, cancelling and deletion, writing the ledger
 * entries, stock movements and bank lines that go with each step. The calls that return a QFuture
 * copy the repository and their arguments into a database job, and the work is done there on the
 * job's connection. Creation stores the computed amounts and an income account on each line, and
 * posting later builds its journal from those stored values instead of working them out again.
 * Each writing step runs in one transaction, so the status, the entry and the movements belong
 * together. The status is the gate: posting and deleting demand a draft, and cancelling refuses a
 * paid or cancelled invoice.
 */
#include "features/invoices/data/invoice_repository.h"

#include "core/database/no_element_error.h"
#include "core/platform/platform.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/number_generator.h"
#include "core/utils/document_amounts.h"
#include "features/general_ledger/data/account_roles.h"
#include "core/utils/posting_rules.h"

#include <cmath>

namespace kesto {

namespace {

// Posting and deleting both test for this status, and posting replaces it with "sent", so a posted
// invoice can be neither posted again nor deleted.
const QString draft = QStringLiteral("draft");

// The shortest text that reads back as the same double, whole numbers with ".0" (117.0).
QString sumText(double value) {
    // FloatingPointShortest asks for as many digits as are needed to read the same double back, so
    // 0.1 stays "0.1".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 117 comes out as "117" and gains ".0", while 117.5 already has its point. Exponent forms
    // such as "1e+20" are left alone, and so are infinity and NaN, which would otherwise read
    // "inf.0" or "nan.0".
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Takes the first match in the list's own order and returns a copy of it. No match gives an empty
// optional, which the callers answer with their next choice or an exception.
std::optional<Account> firstWhere(const QList<Account>& accounts, const std::function<bool(const Account&)>& test) {
    for (const Account& a : accounts)
        if (test(a)) return a;
    return std::nullopt;
}

// Codes are compared as exact text, not as numbers. The caller passes the accounts of one company,
// so a code is looked up within that company alone.
std::optional<Account> firstWithCode(const QList<Account>& accounts, const QString& code) {
    return firstWhere(accounts, [&](const Account& a) { return a.code() == code; });
}

// The broad last resort for delivery charges, when neither a name nor a code has found an account.
std::optional<Account> firstOfType(const QList<Account>& accounts, const QString& type) {
    return firstWhere(accounts, [&](const Account& a) { return a.type() == type; });
}

// Checks the raw input before create opens its transaction, so bad input is refused before
// anything is read or written. The computed total is checked separately, once it exists.
void validate(const NewInvoice& invoice) {
    PostingRules::requireValidDate(invoice.invoiceDate, QStringLiteral("Invoice date"));
    PostingRules::requireValidDate(invoice.dueDate, QStringLiteral("Due date"));
    PostingRules::requireNotNegative(invoice.deliveryCharges, QStringLiteral("Delivery charges"));
    for (const InvoiceLineInput& line : invoice.lines) {
        PostingRules::requireQuantity(line.quantity);
        PostingRules::requireUnitPrice(line.unitPrice);
        PostingRules::requireFinite(line.discountPct, QStringLiteral("Discount"));
    }
}

}  // namespace

// The banking and inventory helpers work on the same database, so when they are handed a
// connection their writes join the transaction open on it. The database is held by reference: it
// must outlive this object and every copy captured in a job.
InvoiceRepository::InvoiceRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl)
    : m_db(database), m_gl(gl), m_banking(database, gl), m_inventory(database) {}

QFuture<QString> InvoiceRepository::create(NewInvoice invoice) {
    // The job may run after this object is gone, so it captures a copy instead of the pointer to
    // this one. The other calls that return a future do the same.
    InvoiceRepository self = *this;
    return m_db.run([self, invoice = std::move(invoice)](Connection& c) { return self.create(c, invoice); });
}

// Works out the amounts, draws a number, then stores the invoice and its lines, and returns the
// new id. Neither the ledger nor the stock is touched here: that waits for postInvoice.
QString InvoiceRepository::create(Connection& c, const NewInvoice& in) const {
    validate(in);
    const QString invoiceId = PostingRules::newId();
    // The number's year comes from the clock, not from the invoice date: an invoice dated in
    // December but entered in January takes a number of the new year.
    const int year = Platform::clock().now().date().year();
    const QString now = nowTimestampText();
    return c.transaction([&](Connection& c) {
        const auto& co = m_db.companies();
        const Company company = singleRow(Select(co).where(co.id().equals(in.companyId)), c);

        // Every computed amount is whole cents, as the form showed them, so the entry, the
        // payments and "paid" agree to the cent.
        std::optional<double> ratePercent;
        // An invoice without a tax rate leaves the percentage empty. A rate that is named but no
        // longer there stops the creation, as going on would store the invoice without its tax.
        if (in.taxRateId) {
            const auto& tr = m_db.taxRates();
            const std::optional<TaxRate> rate = Select(tr).where(tr.id().equals(*in.taxRateId)).first(c);
            if (!rate) throw AppException(missingTaxRateMessage);
            ratePercent = rate->rate();
        }
        QList<DocumentLine> amountLines;
        // Kept in the order of the input lines: the line totals are picked out by the same
        // position further down.
        for (const InvoiceLineInput& line : in.lines) amountLines.append({line.quantity, line.unitPrice, line.discountPct});
        const DocumentAmounts amounts = documentAmounts(amountLines, in.deliveryCharges, ratePercent);
        const double total = amounts.total;
        // Finite prices and quantities can still overflow once multiplied and added, so the result
        // is checked too, before a number is drawn or a row written.
        PostingRules::requireFinite(total, QStringLiteral("Invoice total"));

        // Drawn inside the transaction, so two invoices never share a number.
        const int sequence = PostingRules::nextSequence(c, "invoices", "invoice_number", in.companyId,
                                                        company.invoicePrefix(), year);
        // The status, the amount paid and the ledger entry are not given here: posting and
        // payments write them later.
        c.insert(m_db.invoices(), InvoicesCompanion::insert({.id = invoiceId,
                                                             .companyId = in.companyId,
                                                             .invoiceNumber = NumberGenerator::invoiceNumber(
                                                                 company.invoicePrefix(), year, sequence),
                                                             .customerId = in.customerId,
                                                             .bankAccountId = in.bankAccountId,
                                                             .taxRateId = in.taxRateId,
                                                             .invoiceDate = in.invoiceDate,
                                                             .dueDate = in.dueDate,
                                                             .subtotal = amounts.subtotal,
                                                             .discountAmount = amounts.discount,
                                                             .deliveryCharges = amounts.delivery,
                                                             .taxAmount = amounts.tax,
                                                             .total = total,
                                                             .currency = in.currency,
                                                             .createdBy = in.createdBy,
                                                             .createdAt = now}));

        const auto& ac = m_db.accounts();
        // Loaded once for all the lines, as any product without an income account of its own has
        // to search them.
        const QList<Account> accounts = Select(ac).where(ac.companyId().equals(in.companyId)).get(c);
        const auto& pr = m_db.products();
        for (qsizetype i = 0; i < in.lines.size(); ++i) {
            const InvoiceLineInput& line = in.lines.at(i);
            // The product is optional in the input type but required here, since the income
            // account comes from it. Throwing inside the transaction also takes back the invoice
            // row inserted above.
            if (!line.productId) throw NoElementError();
            const Product product = singleRow(Select(pr).where(pr.id().equals(*line.productId)), c);
            // The product's own income account comes first; the account list is searched only when
            // it has none.
            std::optional<QString> accountId = product.incomeAccountId();
            if (!accountId) {
                // The code follows the product type: "service" asks for 4100, "other_income" for
                // 4200 and every other type for 4000. If accountByRole finds no account for that
                // code, the whole creation stops.
                const QString code = product.type() == QStringLiteral("service")        ? QStringLiteral("4100")
                                   : product.type() == QStringLiteral("other_income") ? QStringLiteral("4200")
                                                                                      : QStringLiteral("4000");
                const std::optional<Account> income = accountByRole(accounts, code, QStringLiteral("income"));
                if (!income) throw AppException(noIncomeAccountMessage);
                accountId = income->id();
            }
            // The account is stored with the line, so posting credits it even if the product is
            // given another one in the meantime. The line total is the one computed with the
            // document's amounts. Tax is zero on the line because it is kept as one sum on the
            // invoice, which posting credits in a single journal line.
            c.insert(m_db.invoiceLines(), InvoiceLinesCompanion::insert({.id = PostingRules::newId(),
                                                                         .invoiceId = invoiceId,
                                                                         .productId = line.productId,
                                                                         .accountId = *accountId,
                                                                         .description = line.description,
                                                                         .quantity = line.quantity,
                                                                         .unitPrice = line.unitPrice,
                                                                         .discountPct = line.discountPct,
                                                                         .taxRateId = line.taxRateId,
                                                                         .lineTotal = amounts.lines.at(i).total,
                                                                         .taxAmount = 0.0}));
        }
        return invoiceId;
    });
}

QFuture<void> InvoiceRepository::postInvoice(QString invoiceId, QString receivableAccountId, QString createdBy) {
    InvoiceRepository self = *this;
    return m_db.run([self, invoiceId = std::move(invoiceId), receivableAccountId = std::move(receivableAccountId),
                     createdBy = std::move(createdBy)](Connection& c) {
        self.postInvoice(c, invoiceId, receivableAccountId, createdBy);
    });
}

// Debits the receivable account with the total and credits what the total is made of. For lines of
// 90.0, delivery of 10.0 and tax of 17.0, the debit is 117.0 and the credits are 90.0, 10.0 and
// 17.0. Once the two sides agree, it posts the entry, marks the invoice "sent" and takes the goods
// out of stock.
void InvoiceRepository::postInvoice(Connection& c, const QString& invoiceId, const QString& receivableAccountId,
                                    const QString& createdBy) const {
    const QString now = nowTimestampText();
    c.transaction([&](Connection& c) {
        // Read inside the transaction: a second post of the same draft sees "sent" and stops.
        const Invoice invoice = getById(c, invoiceId);
        const QList<InvoiceLine> lines = getLinesForInvoice(c, invoiceId);
        if (invoice.status() != draft) throw AppException(onlyDraftPostedMessage);

        const QString number = invoice.invoiceNumber();
        QList<JournalLineInput> journal;
        journal.append({.accountId = receivableAccountId,
                        .debit = invoice.total(),
                        .description = QStringLiteral("Invoice: ") + number});
        // One credit for each invoice line, to the account stored on it at creation; lines that
        // share an account are not merged.
        for (const InvoiceLine& line : lines)
            journal.append({.accountId = line.accountId(), .credit = line.lineTotal(), .description = line.description()});

        const auto& ac = m_db.accounts();
        const QList<Account> accounts = Select(ac).where(ac.companyId().equals(invoice.companyId())).get(c);
        // Without a delivery charge there is no journal line and no need for an account, so a
        // company lacking one can still post.
        if (invoice.deliveryCharges() > 0) {
            // A name containing "delivery" in any case and the code 4200 count equally: whichever
            // account comes first in the list is taken.
            std::optional<Account> delivery = firstWhere(accounts, [](const Account& a) {
                return a.name().toLower().contains(QStringLiteral("delivery")) || a.code() == QStringLiteral("4200");
            });
            if (!delivery) delivery = firstOfType(accounts, QStringLiteral("income"));
            if (!delivery) throw AppException(noDeliveryAccountMessage);
            journal.append({.accountId = delivery->id(),
                            .credit = invoice.deliveryCharges(),
                            .description = QStringLiteral("Delivery Charges: ") + number});
        }
        // Tax without a rate has no account to go to and gets no credit here. If the total
        // includes that tax, the balance check below then stops the posting.
        if (invoice.taxAmount() > 0 && invoice.taxRateId()) {
            const auto& tr = m_db.taxRates();
            // The rate is read again only for its account. The amount credited is the one stored
            // on the invoice, so a percentage changed since creation has no effect.
            const std::optional<TaxRate> rate = Select(tr).where(tr.id().equals(*invoice.taxRateId())).first(c);
            if (!rate) throw AppException(missingTaxRateMessage);
            if (rate->taxAccountId()) {
                journal.append({.accountId = *rate->taxAccountId(),
                                .credit = invoice.taxAmount(),
                                .description = QStringLiteral("Tax: ") + number});
            } else {
                // Tax collected is owed to the tax authority, never to suppliers: accounts
                // payable ("2000") is passed over.
                std::optional<Account> tax = firstWithCode(accounts, QStringLiteral("2100"));
                // Each choice is tried only when the one before found nothing: 2100, then 2200,
                // then the first liability account other than 2000.
                if (!tax) tax = firstWithCode(accounts, QStringLiteral("2200"));
                if (!tax) tax = firstWhere(accounts, [](const Account& a) {
                    return a.type() == QStringLiteral("liability") && a.code() != QStringLiteral("2000");
                });
                if (!tax) throw AppException(noTaxAccountMessage);
                journal.append({.accountId = tax->id(),
                                .credit = invoice.taxAmount(),
                                .description = QStringLiteral("Tax Collected: ") + number});
            }
        }

        // Summed from the finished journal and not from the invoice, so a credit left out above
        // shows up as a difference.
        double debits = 0.0, credits = 0.0;
        for (const JournalLineInput& l : journal) {
            debits += l.debit;
            credits += l.credit;
        }
        // Written as "not within the tolerance" so that NaN is refused as well: every comparison
        // with NaN is false, and a plain "greater than" test would let it pass. A debit of 117.0
        // against credits of 100.0 gives a message with both sums.
        if (!(std::abs(debits - credits) <= PostingRules::paidTolerance))
            throw AppException(QStringLiteral("Accounting error: Debits (") + sumText(debits)
                               + QStringLiteral(") do not equal Credits (") + sumText(credits)
                               + QStringLiteral("). Check delivery/tax accounts."));

        // Created on the same connection, so the entry belongs to this transaction. The source and
        // its id tie it to the invoice, and cancelInvoice passes the same pair when it looks for
        // the entry to reverse.
        const QString entryId = m_gl->createEntry(c, {.companyId = invoice.companyId(),
                                                      .createdBy = createdBy,
                                                      .currency = invoice.currency(),
                                                      .description = QStringLiteral("Invoice ") + number,
                                                      .entryDate = invoice.invoiceDate(),
                                                      .lines = journal,
                                                      .source = QStringLiteral("invoice"),
                                                      .sourceId = invoiceId});
        m_gl->postEntry(c, entryId);

        const auto& iv = m_db.invoices();
        // The status and the entry id change in one update. From here on the draft test above
        // refuses this invoice.
        c.update(iv, InvoicesCompanion{.status = QStringLiteral("sent"), .entryId = std::optional(entryId)},
                 iv.id().equals(invoiceId));
        for (const InvoiceLine& line : lines) {
            // A line with no product has no goods to move; it still had its credit in the journal.
            if (!line.productId()) continue;
            // returnStock finds these movements by their type, reference type and reference id, so
            // a change to any of those texts has to be made there too.
            m_inventory.recordMovement(c, {.productId = *line.productId(),
                                           .type = QStringLiteral("out"),
                                           .quantity = line.quantity(),
                                           .movementDate = invoice.invoiceDate(),
                                           .referenceType = QStringLiteral("invoice"),
                                           .referenceId = invoiceId,
                                           .notes = QStringLiteral("Sale: ") + number,
                                           .createdAt = now});
        }
    });
}

QFuture<void> InvoiceRepository::recordPayment(QString invoiceId, std::optional<QString> bankAccountId,
                                               QString receivingAccountId, QString receivableAccountId, QString method,
                                               double amount, QString createdBy) {
    InvoiceRepository self = *this;
    // The day is taken when the call is made, not when the job runs: a payment recorded just
    // before midnight keeps its day even if the job starts after it.
    return m_db.run([self, invoiceId = std::move(invoiceId), bankAccountId = std::move(bankAccountId),
                     receivingAccountId = std::move(receivingAccountId), receivableAccountId = std::move(receivableAccountId),
                     method = std::move(method), amount, createdBy = std::move(createdBy),
                     today = todayDateText()](Connection& c) {
        self.recordPayment(c, invoiceId, bankAccountId, receivingAccountId, receivableAccountId, method, amount, createdBy,
                           today);
    });
}

// Books one payment, in full or in part: a posted entry, the new paid amount and status, a payment
// row and, when a bank account is given, a line on that account. All of them share the same day
// and entry id.
void InvoiceRepository::recordPayment(Connection& c, const QString& invoiceId, const std::optional<QString>& bankAccountId,
                                      const QString& receivingAccountId, const QString& receivableAccountId,
                                      const QString& method, double amount, const QString& createdBy,
                                      const QString& today) const {
    // Refused before the transaction opens: the amount is added to the running paid sum, where a
    // NaN or an infinity would stay through every later payment.
    PostingRules::requireFinite(amount, QStringLiteral("Amount"));
    const QString now = nowTimestampText();
    c.transaction([&](Connection& c) {
        const Invoice invoice = getById(c, invoiceId);
        // Asked before anything is written, and only for a payment into a bank account; without
        // one there is no limit to ask about.
        if (bankAccountId && !m_banking.canReceive(c, *bankAccountId, amount, today))
            throw AppException(receiveLimitMessage);

        // The stored paid amount is a running sum. With a total of 117.0 and 50.0 already paid, a
        // payment of 40.0 makes 90.0 and "partial", while one of 67.0 makes 117.0 and "paid".
        const double newPaid = invoice.amountPaid() + amount;
        const QString status = PostingRules::isPaid(invoice.total(), newPaid) ? QStringLiteral("paid") : QStringLiteral("partial");
        const QString number = invoice.invoiceNumber();
        // Both lines carry the same amount, so the entry balances by itself. The credit takes down
        // what posting debited, provided the caller names the same receivable account.
        const QString entryId = m_gl->createEntry(
            c, {.companyId = invoice.companyId(),
                .createdBy = createdBy,
                .currency = invoice.currency(),
                .description = QStringLiteral("Payment received: ") + number,
                .entryDate = today,
                .lines = {{.accountId = receivingAccountId, .debit = amount, .description = QStringLiteral("Payment received")},
                          {.accountId = receivableAccountId, .credit = amount, .description = QStringLiteral("Clear AR")}},
                .source = QStringLiteral("payment"),
                .sourceId = invoiceId});
        m_gl->postEntry(c, entryId);

        const auto& iv = m_db.invoices();
        c.update(iv, InvoicesCompanion{.status = status, .amountPaid = newPaid}, iv.id().equals(invoiceId));
        // The invoice holds only the sum paid so far; this row keeps the single payment, with its
        // method and its ledger entry.
        c.insert(m_db.payments(), PaymentsCompanion::insert({.id = PostingRules::newId(),
                                                             .companyId = invoice.companyId(),
                                                             .paymentDate = today,
                                                             .type = QStringLiteral("received"),
                                                             .entityId = invoice.customerId(),
                                                             .entityType = QStringLiteral("customer"),
                                                             .invoiceId = invoiceId,
                                                             .amount = amount,
                                                             .method = method,
                                                             .bankAccountId = bankAccountId,
                                                             .entryId = entryId,
                                                             .createdBy = createdBy,
                                                             .createdAt = now}));
        if (bankAccountId) {
            // The line stores the balance after the payment: the balance read just before the
            // insert plus the amount. With 500.0 before, a payment of 67.0 is stored with 567.0.
            const double before = m_banking.getRealTimeBalance(c, *bankAccountId);
            c.insert(m_db.bankTransactions(), BankTransactionsCompanion::insert({.id = PostingRules::newId(),
                                                                                 .bankAccountId = *bankAccountId,
                                                                                 .transactionDate = today,
                                                                                 .description = QStringLiteral("Payment: ") + number,
                                                                                 .debit = amount,
                                                                                 .credit = 0.0,
                                                                                 .balance = before + amount,
                                                                                 .entryId = entryId,
                                                                                 .reconciled = false,
                                                                                 .createdAt = now}));
        }
    });
}

// Undoes a posting by a reversing entry and returning movements, and keeps the invoice under the
// status "cancelled". The checks and all the writes share one transaction.
QFuture<void> InvoiceRepository::cancelInvoice(QString invoiceId, QString createdBy) {
    InvoiceRepository self = *this;
    return m_db.transaction([self, invoiceId = std::move(invoiceId), createdBy = std::move(createdBy)](Connection& c) {
        const Invoice invoice = self.getById(c, invoiceId);
        // Refusing an invoice already cancelled matters as much as refusing a paid one: a second
        // run would bring the same goods back into stock again.
        if (invoice.status() == QStringLiteral("paid") || invoice.status() == QStringLiteral("cancelled"))
            throw AppException(cannotCancelMessage);
        // When no entry is found there is nothing to reverse, and the cancelling goes on.
        if (const std::optional<QString> entry =
                self.m_gl->entryOfDocument(c, invoice.entryId(), QStringLiteral("invoice"), invoice.id()))
            self.m_gl->reverseEntry(c, *entry, createdBy);
        // A draft has taken nothing out of stock, so for it this finds no movements and writes
        // none.
        self.returnStock(c, invoice);
        const auto& iv = self.m_db.invoices();
        c.update(iv, InvoicesCompanion{.status = QStringLiteral("cancelled")}, iv.id().equals(invoiceId));
    });
}

// Writes one "in" movement for each "out" movement of the invoice. It does not look for goods
// already returned, so it must run only once per invoice, within the transaction that also sets
// the status.
void InvoiceRepository::returnStock(Connection& c, const Invoice& invoice) const {
    // What the posting took out, as written then: the lines or the products may have changed since.
    const auto& sm = m_db.stockMovements();
    // The returning movements carry the same reference as the outgoing ones, so the type is what
    // tells the two apart.
    const QList<StockMovement> taken = Select(sm)
                                           .where(sm.referenceType().equals(QStringLiteral("invoice"))
                                                  && sm.referenceId().equals(invoice.id()) && sm.type().equals(QStringLiteral("out")))
                                           .get(c);
    const QString today = todayDateText();
    const QString now = nowTimestampText();
    // Quantity and unit cost are copied from the outgoing movement, so 3 pieces come back as 3 at
    // the cost recorded then. The date is today's, as the goods return now and not on the invoice
    // date.
    for (const StockMovement& out : taken)
        m_inventory.recordMovement(c, {.productId = out.productId(),
                                       .type = QStringLiteral("in"),
                                       .quantity = out.quantity(),
                                       .unitCost = out.unitCost(),
                                       .movementDate = today,
                                       .referenceType = QStringLiteral("invoice"),
                                       .referenceId = invoice.id(),
                                       .notes = QStringLiteral("Cancelled: ") + invoice.invoiceNumber(),
                                       .createdAt = now});
}

// Removes a draft for good. Any later status is refused, because ledger entries and stock
// movements may refer to the invoice by its id; such an invoice is cancelled instead.
QFuture<void> InvoiceRepository::deleteInvoice(QString invoiceId) {
    InvoiceRepository self = *this;
    return m_db.transaction([self, invoiceId = std::move(invoiceId)](Connection& c) {
        const Invoice invoice = self.getById(c, invoiceId);
        if (invoice.status() != draft) throw AppException(onlyDraftDeletedMessage);
        // The lines go before the invoice, so that no line is left pointing at an invoice that is
        // gone.
        c.deleteWhere(self.m_db.invoiceLines(), self.m_db.invoiceLines().invoiceId().equals(invoiceId));
        c.deleteWhere(self.m_db.invoices(), self.m_db.invoices().id().equals(invoiceId));
    });
}

// Reads on the caller's connection, so inside a transaction it sees that transaction's own state.
// The status checks of posting and cancelling rely on this.
Invoice InvoiceRepository::getById(Connection& c, const QString& invoiceId) const {
    return singleRow(Select(m_db.invoices()).where(m_db.invoices().id().equals(invoiceId)), c);
}

QFuture<Invoice> InvoiceRepository::getById(QString invoiceId) {
    InvoiceRepository self = *this;
    return m_db.run([self, invoiceId = std::move(invoiceId)](Connection& c) { return self.getById(c, invoiceId); });
}

// An id without lines gives an empty list, not an error.
QList<InvoiceLine> InvoiceRepository::getLinesForInvoice(Connection& c, const QString& invoiceId) const {
    return Select(m_db.invoiceLines()).where(m_db.invoiceLines().invoiceId().equals(invoiceId)).get(c);
}

QFuture<QList<InvoiceLine>> InvoiceRepository::getLinesForInvoice(QString invoiceId) {
    InvoiceRepository self = *this;
    return m_db.run([self, invoiceId = std::move(invoiceId)](Connection& c) { return self.getLinesForInvoice(c, invoiceId); });
}

// Works only on the invoice passed in, without reading the database, so the result is as current
// as that object.
double InvoiceRepository::amountDue(const Invoice& invoice) {
    return PostingRules::amountDue(invoice.total(), invoice.amountPaid());
}

Subscription InvoiceRepository::watchAll(const QString& companyId, QObject* receiver,
                                         std::function<void(const QList<Invoice>&)> onRows,
                                         std::function<void(std::exception_ptr)> onError) const {
    const auto& iv = m_db.invoices();
    // The dates are year-first text, so sorting them downwards as text puts the newest invoice
    // first.
    return m_db.watch(Select(iv).where(iv.companyId().equals(companyId)).orderBy({iv.invoiceDate().desc()}), receiver,
                      std::move(onRows), std::move(onError));
}

Subscription InvoiceRepository::watchByCustomer(const QString& customerId, QObject* receiver,
                                                std::function<void(const QList<Invoice>&)> onRows,
                                                std::function<void(std::exception_ptr)> onError) const {
    // Selected by the customer's id alone; the company is not part of the condition.
    const auto& iv = m_db.invoices();
    return m_db.watch(Select(iv).where(iv.customerId().equals(customerId)).orderBy({iv.invoiceDate().desc()}), receiver,
                      std::move(onRows), std::move(onError));
}

}  // namespace kesto
