/*
 * Stores supplier bills and their payments, and keeps stock, ledger and bank records in step with
 * them. Operations come in pairs: a public form that queues a job on the database, and one that
 * takes a Connection and does the work, so it can also run inside a larger job. Creating a bill
 * debits the account of each line and credits payables; paying it debits payables and credits the
 * bank. Each of the two runs in one transaction, so its rows stand or fall together.
 */
#include "features/purchases/data/purchases_repository.h"

#include "core/database/no_element_error.h"
#include "core/platform/platform.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/number_generator.h"
#include "core/utils/document_amounts.h"
#include "core/utils/posting_rules.h"

namespace kesto {

// The amounts come from documentAmounts, fed with the lines in their given order. create() relies
// on that order when it pairs line i with amounts.lines[i].
DocumentAmounts billAmounts(const QList<BillLineInput>& lines) {
    QList<DocumentLine> amountLines;
    amountLines.reserve(lines.size());
    for (const BillLineInput& line : lines) amountLines.append({line.quantity, line.unitPrice});
    return documentAmounts(amountLines);
}

namespace {

// Runs before the transaction opens, so a bad date, quantity or price is refused before anything
// is read or written.
void validate(const NewBill& bill) {
    PostingRules::requireValidDate(bill.billDate, QStringLiteral("Bill date"));
    PostingRules::requireValidDate(bill.dueDate, QStringLiteral("Due date"));
    for (const BillLineInput& line : bill.lines) {
        PostingRules::requireQuantity(line.quantity);
        PostingRules::requireUnitPrice(line.unitPrice);
    }
}

}  // namespace

// The ledger may be null, and the two writers treat that differently: create() stores the bill
// without an entry, while recordPayment() refuses.
PurchasesRepository::PurchasesRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl)
    : m_db(database), m_gl(gl), m_banking(database, gl), m_inventory(database) {}

QFuture<void> PurchasesRepository::create(NewBill bill) {
    // The job may run after this object is gone, so it works on a copy. The copy shares the ledger
    // but only refers to the database, which has to be kept alive elsewhere.
    PurchasesRepository self = *this;
    return m_db.run([self, bill = std::move(bill)](Connection& c) { self.create(c, bill); });
}

// Writes the bill, its lines, the stock movements and the ledger entry, in that order, and returns
// the new bill's id. The queued overload drops that id and reports only success or failure.
QString PurchasesRepository::create(Connection& c, const NewBill& in) const {
    validate(in);
    const QString billId = PostingRules::newId();
    // The number's year comes from the clock and not from the bill date: a bill dated in December
    // but entered in January is numbered in the new year.
    const int year = Platform::clock().now().date().year();
    const QString now = nowTimestampText();
    return c.transaction([&](Connection& c) {
        const auto& co = m_db.companies();
        const Company company = singleRow(Select(co).where(co.id().equals(in.companyId)), c);
        // Line totals and the total are whole cents, as the form showed them, so the entry and
        // the payments agree to the cent.
        const DocumentAmounts amounts = billAmounts(in.lines);
        const double total = amounts.total;
        // Checked in addition to the single lines because finite factors can still overflow a
        // double: 1e200 times 1e200 is infinity.
        PostingRules::requireFinite(total, QStringLiteral("Bill total"));

        // Read in the same transaction as the insert that uses it, so the number is not taken by
        // another bill in between.
        const int sequence =
            PostingRules::nextSequence(c, "bills", "bill_number", in.companyId, company.billPrefix(), year);
        // No tax is recorded, so subtotal and total are equal. The entry id is left out because
        // the ledger entry does not exist yet; it is filled in at the end.
        c.insert(m_db.bills(), BillsCompanion::insert({.id = billId,
                                                       .companyId = in.companyId,
                                                       .billNumber = NumberGenerator::billNumber(company.billPrefix(), year, sequence),
                                                       .supplierId = in.supplierId,
                                                       .billDate = in.billDate,
                                                       .dueDate = in.dueDate,
                                                       .status = QStringLiteral("unpaid"),
                                                       .subtotal = total,
                                                       .taxAmount = 0.0,
                                                       .total = total,
                                                       .amountPaid = 0.0,
                                                       .currency = in.currency,
                                                       .createdBy = in.createdBy,
                                                       .createdAt = now}));
        // Collects the debit side while the lines are stored. A line of 3 at 2.50 adds a debit of
        // 7.50 to the line's own account, and the payables credit is appended once the loop is
        // done.
        QList<JournalLineInput> journal;
        for (qsizetype i = 0; i < in.lines.size(); ++i) {
            const BillLineInput& line = in.lines.at(i);
            const double lineTotal = amounts.lines.at(i).total;
            c.insert(m_db.billLines(), BillLinesCompanion::insert({.id = PostingRules::newId(),
                                                                   .billId = billId,
                                                                   .productId = line.productId,
                                                                   .accountId = line.accountId,
                                                                   .description = line.description,
                                                                   .quantity = line.quantity,
                                                                   .unitPrice = line.unitPrice,
                                                                   .lineTotal = lineTotal,
                                                                   .taxAmount = 0.0}));
            journal.append({.accountId = line.accountId, .debit = lineTotal, .description = line.description});
            // Only a line that names a product moves stock. The movement takes the bill's unit
            // price as its cost and the bill date as its date, and refers back to the bill.
            if (line.productId)
                m_inventory.recordMovement(c, {.productId = *line.productId,
                                               .type = QStringLiteral("in"),
                                               .quantity = line.quantity,
                                               .unitCost = line.unitPrice,
                                               .movementDate = in.billDate,
                                               .referenceType = QStringLiteral("bill"),
                                               .referenceId = billId,
                                               .createdAt = now});
        }

        const auto& ac = m_db.accounts();
        const QList<Account> accounts = Select(ac).where(ac.companyId().equals(in.companyId)).get(c);
        // Code "2000" wins wherever it stands in the list. Only without it does the first
        // liability account serve, in whatever order the query returned the rows.
        std::optional<Account> payables;
        for (const Account& a : accounts)
            if (a.code() == QStringLiteral("2000")) {
                payables = a;
                break;
            }
        if (!payables)
            for (const Account& a : accounts)
                if (a.type() == QStringLiteral("liability")) {
                    payables = a;
                    break;
                }
        // Thrown inside the transaction, so the bill and lines already inserted do not remain. It
        // applies without a ledger too, since the search comes before that check.
        if (!payables) throw NoElementError();
        // One credit for the whole bill balances the debits of its lines: debits of 10.00 and 5.25
        // meet a credit of 15.25.
        journal.append({.accountId = payables->id(), .credit = total, .description = QStringLiteral("Bill from ") + in.supplierId});

        // Without a ledger the bill, its lines and the stock movements are still stored, and the
        // bill simply has no entry id.
        if (m_gl) {
            const QString entryId = m_gl->createEntry(c, {.companyId = in.companyId,
                                                          .createdBy = in.createdBy,
                                                          .currency = in.currency,
                                                          .description = QStringLiteral("Purchase Bill: ") + billId,
                                                          .entryDate = in.billDate,
                                                          .lines = journal,
                                                          .source = QStringLiteral("bill"),
                                                          .sourceId = billId});
            m_gl->postEntry(c, entryId);
            // The link runs both ways: the entry carries the bill's id as its source, and the bill
            // now gets the entry's id. The companion sets that one column.
            const auto& bl = m_db.bills();
            c.update(bl, BillsCompanion{.entryId = std::optional(entryId)}, bl.id().equals(billId));
        }
        return billId;
    });
}

// Today's date is taken when the payment is requested, not when the job runs, so a payment queued
// just before midnight keeps its day.
QFuture<void> PurchasesRepository::recordPayment(QString bankAccountId, QString billId, QString payablesAccountId,
                                                 QString createdBy, double amount) {
    PurchasesRepository self = *this;
    return m_db.run([self, bankAccountId = std::move(bankAccountId), billId = std::move(billId),
                     payablesAccountId = std::move(payablesAccountId), createdBy = std::move(createdBy), amount,
                     today = todayDateText()](Connection& c) {
        self.recordPayment(c, bankAccountId, billId, payablesAccountId, createdBy, amount, today);
    });
}

// Books one payment from a bank account against a bill. The ledger entry is made first, because
// the payment row and the bank transaction both store its id.
void PurchasesRepository::recordPayment(Connection& c, const QString& bankAccountId, const QString& billId,
                                        const QString& payablesAccountId, const QString& createdBy, double amount,
                                        const QString& today) const {
    PostingRules::requireFinite(amount, QStringLiteral("Amount"));
    const QString now = nowTimestampText();
    c.transaction([&](Connection& c) {
        const Bill bill = getById(c, billId);
        const auto& ba = m_db.bankAccounts();
        const BankAccount bank = singleRow(Select(ba).where(ba.id().equals(bankAccountId)), c);
        // Both refusals come before the first write. The limit is tested on the job's own
        // connection, inside the transaction, so it sees the state the payment will be booked on.
        if (!m_banking.canSend(c, bankAccountId, amount, today)) throw AppException(sendLimitMessage);
        if (!m_gl) throw AppException(noLedgerMessage);

        // The payment is added to what was paid before. On a bill of 100 with 40 paid, another 60
        // gives 100 and the status "paid", while another 30 gives 70 and "partial".
        const double newPaid = bill.amountPaid() + amount;
        const QString status = PostingRules::isPaid(bill.total(), newPaid) ? QStringLiteral("paid") : QStringLiteral("partial");
        const QString number = bill.billNumber();
        // Debiting payables lowers what is owed to the supplier, and crediting the bank's ledger
        // account lowers the money held. Both lines carry the same amount, so the entry balances.
        const QString entryId = m_gl->createEntry(
            c, {.companyId = bill.companyId(),
                .createdBy = createdBy,
                .currency = bill.currency(),
                .description = QStringLiteral("Payment for Bill: ") + number,
                .entryDate = today,
                .lines = {{.accountId = payablesAccountId, .debit = amount, .description = QStringLiteral("Payment for Bill ") + number},
                          {.accountId = bank.accountId(), .credit = amount, .description = QStringLiteral("Paid from ") + bank.bankName()}},
                .source = QStringLiteral("payment"),
                .sourceId = billId});
        m_gl->postEntry(c, entryId);

        const auto& bl = m_db.bills();
        // Status and paid amount are written together, since the status is derived from that
        // amount.
        c.update(bl, BillsCompanion{.status = status, .amountPaid = newPaid}, bl.id().equals(billId));
        // Ties the payment to its supplier, bill, bank account and ledger entry, so it can be
        // traced from each of them.
        c.insert(m_db.payments(), PaymentsCompanion::insert({.id = PostingRules::newId(),
                                                             .companyId = bill.companyId(),
                                                             .paymentDate = today,
                                                             .type = QStringLiteral("made"),
                                                             .entityId = bill.supplierId(),
                                                             .entityType = QStringLiteral("supplier"),
                                                             .billId = billId,
                                                             .amount = amount,
                                                             .method = QStringLiteral("bank_transfer"),
                                                             .bankAccountId = bankAccountId,
                                                             .entryId = entryId,
                                                             .createdBy = createdBy,
                                                             .createdAt = now}));
        const double before = m_banking.getRealTimeBalance(c, bankAccountId);
        c.insert(m_db.bankTransactions(), BankTransactionsCompanion::insert({.id = PostingRules::newId(),
                                                                             .bankAccountId = bankAccountId,
                                                                             .transactionDate = today,
                                                                             .description = QStringLiteral("Payment for Bill: ") + number,
                                                                             .debit = 0.0,
                                                                             .credit = amount,
                                                                             .balance = before - amount,
                                                                             .entryId = entryId,
                                                                             .reconciled = false,
                                                                             .createdAt = now}));
    });
}

// Reads on the caller's connection, so within a transaction it also sees that transaction's own
// writes. recordPayment() depends on this form, as it must not queue a second job from inside its
// own.
Bill PurchasesRepository::getById(Connection& c, const QString& billId) const {
    return singleRow(Select(m_db.bills()).where(m_db.bills().id().equals(billId)), c);
}

QFuture<Bill> PurchasesRepository::getById(QString billId) {
    PurchasesRepository self = *this;
    return m_db.run([self, billId = std::move(billId)](Connection& c) { return self.getById(c, billId); });
}

// A bill without lines gives an empty list, and so does an unknown id. No order is requested, so
// callers should not count on one.
QList<BillLine> PurchasesRepository::getLinesForBill(Connection& c, const QString& billId) const {
    return Select(m_db.billLines()).where(m_db.billLines().billId().equals(billId)).get(c);
}

QFuture<QList<BillLine>> PurchasesRepository::getLinesForBill(QString billId) {
    PurchasesRepository self = *this;
    return m_db.run([self, billId = std::move(billId)](Connection& c) { return self.getLinesForBill(c, billId); });
}

double PurchasesRepository::amountDue(const Bill& bill) { return PostingRules::amountDue(bill.total(), bill.amountPaid()); }

// The caller has to keep the returned Subscription for as long as it wants updates. Bills with the
// same date have no further order among themselves.
Subscription PurchasesRepository::watchAll(const QString& companyId, QObject* receiver,
                                           std::function<void(const QList<Bill>&)> onRows,
                                           std::function<void(std::exception_ptr)> onError) const {
    const auto& bl = m_db.bills();
    return m_db.watch(Select(bl).where(bl.companyId().equals(companyId)).orderBy({bl.billDate().desc()}), receiver,
                      std::move(onRows), std::move(onError));
}

// Filters by supplier alone, with no test of the company, and otherwise behaves like watchAll().
Subscription PurchasesRepository::watchBySupplier(const QString& supplierId, QObject* receiver,
                                                  std::function<void(const QList<Bill>&)> onRows,
                                                  std::function<void(std::exception_ptr)> onError) const {
    const auto& bl = m_db.bills();
    return m_db.watch(Select(bl).where(bl.supplierId().equals(supplierId)).orderBy({bl.billDate().desc()}), receiver,
                      std::move(onRows), std::move(onError));
}

}  // namespace kesto
