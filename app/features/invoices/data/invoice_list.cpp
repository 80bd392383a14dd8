#include "features/invoices/data/invoice_list.h"

#include "core/database/query_row.h"
#include "core/utils/case_blind.h"
#include "core/utils/date_time_text.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>

namespace kesto {

namespace invoiceList {

QStringList filters() {
    return {QStringLiteral("all"),  QStringLiteral("draft"),   QStringLiteral("sent"),
            QStringLiteral("paid"), QStringLiteral("overdue"), QStringLiteral("cancelled")};
}

namespace {

// A status whose invoice is overdue once its due date has passed.
bool awaitsPayment(const QString& status) { return status == QLatin1String("sent") || status == QLatin1String("partial"); }
// Due before today: due today is not yet late.
bool pastDue(const InvoiceListRow& row, const QString& today) { return row.dueDate < today; }

}  // namespace

bool isOverdue(const InvoiceListRow& row, const QString& today) { return awaitsPayment(row.status) && pastDue(row, today); }

bool matches(const InvoiceListRow& row, const QString& search) {
    if (search.isEmpty()) return true;
    // Case-blind search of the text as typed: the lower-cased text in the lower-cased fields.
    return containsCaseBlind(row.invoiceNumber, search) || containsCaseBlind(row.customerName, search) ||
           containsCaseBlind(row.customerId, search);
}

namespace {

bool inTab(const InvoiceListRow& row, const QString& filter, const QString& today) {
    if (filter == QLatin1String("all")) return true;
    if (filter == QLatin1String("overdue")) return isOverdue(row, today);
    return row.status == filter;
}

}  // namespace

QList<int> filter(const QList<InvoiceListRow>& rows, const QString& filter, const QString& search, const QString& today) {
    const QString needle = search.toLower();
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i)
        if (inTab(rows[i], filter, today) && matches(rows[i], needle)) out.append(i);
    return out;
}

QList<QList<int>> filterTabs(const QList<InvoiceListRow>& rows, const QString& search, const QString& today) {
    return filterTabs(rows, tabsOf(rows, today), search);
}

QList<quint8> tabsOf(const QList<InvoiceListRow>& rows, const QString& today) {
    const QStringList tabs = filters();
    const qsizetype overdue = tabs.indexOf(QStringLiteral("overdue"));
    // The tabs of a status (all but overdue, which also asks the due date) are worked out once
    // per status (a read keeps each status text once: equal texts compare by where they lie).
    struct Status {
        QString text;
        quint8 in;
        bool awaitsPayment;
    };
    QVarLengthArray<Status, 8> known;
    QList<quint8> out;
    out.reserve(rows.size());
    for (const InvoiceListRow& row : rows) {
        const auto found = std::find_if(known.cbegin(), known.cend(), [&](const Status& k) { return k.text == row.status; });
        const Status* status = found == known.cend() ? nullptr : &*found;
        if (!status) {
            quint8 in = 0;
            for (qsizetype t = 0; t < tabs.size(); ++t)
                if (t != overdue && inTab(row, tabs[t], today)) in |= quint8(1u << t);
            known.append({row.status, in, awaitsPayment(row.status)});
            status = &known.back();
        }
        quint8 in = status->in;
        // isOverdue, with its status half asked once per status.
        if (overdue >= 0 && status->awaitsPayment && pastDue(row, today)) in |= quint8(1u << overdue);
        out.append(in);
    }
    return out;
}

QList<QList<int>> filterTabs(const QList<InvoiceListRow>& rows, const QList<quint8>& tabs, const QString& search,
                             const QList<int>* among) {
    const qsizetype tabCount = filters().size();
    const QString needle = search.toLower();
    QList<QList<int>> out(tabCount);
    // A customer's rows share their id and name texts (the read keeps each once): those are
    // searched once per customer, not once per invoice.
    QHash<QPair<const QChar*, const QChar*>, bool> customerMatches;
    auto take = [&](int i) {
        const InvoiceListRow& row = rows[i];
        if (!needle.isEmpty() && !containsCaseBlind(row.invoiceNumber, needle)) {
            const QPair<const QChar*, const QChar*> customer(row.customerId.constData(), row.customerName.constData());
            auto hit = customerMatches.constFind(customer);
            if (hit == customerMatches.cend())
                hit = customerMatches.insert(customer, containsCaseBlind(row.customerName, needle) ||
                                                           containsCaseBlind(row.customerId, needle));
            if (!*hit) return;
        }
        for (unsigned in = tabs[i] & ((1u << tabCount) - 1); in; in &= in - 1) out[std::countr_zero(in)].append(i);
    };
    if (among) {
        for (int i : *among) take(i);
    } else {
        for (int i = 0; i < rows.size(); ++i) take(i);
    }
    return out;
}

namespace {

// Each row's day as a number that orders as the dates' texts do. Dates of the ISO form (as the
// program writes them) are their own numbers; if any date has another form, every day is ranked
// by its text instead: the read keeps each date once, so a few hundred texts are compared.
std::vector<int> dayKeys(const QList<InvoiceListRow>& rows) {
    std::vector<int> keys(size_t(rows.size()));
    qsizetype i = 0;
    while (i < rows.size() && (keys[size_t(i)] = businessDateDigits(rows[i].invoiceDate)) >= 0) ++i;
    if (i == rows.size()) return keys;
    std::vector<QString> days;
    {
        QHash<const QChar*, int> known;  // by where the shared text lies
        for (i = 0; i < rows.size(); ++i) {
            const QString& date = rows[i].invoiceDate;
            const auto found = known.constFind(date.constData());
            if (found != known.cend()) {
                keys[size_t(i)] = *found;
            } else {
                keys[size_t(i)] = int(days.size());
                known.insert(date.constData(), int(days.size()));
                days.push_back(date);
            }
        }
    }
    // Equal dates held apart (texts not shared) take one rank.
    std::vector<int> byDate(days.size());
    std::iota(byDate.begin(), byDate.end(), 0);
    std::sort(byDate.begin(), byDate.end(), [&](int a, int b) { return days[size_t(a)] < days[size_t(b)]; });
    std::vector<int> rank(days.size());
    int ranks = 0;
    for (size_t k = 0; k < byDate.size(); ++k) {
        if (k > 0 && days[size_t(byDate[k])] != days[size_t(byDate[k - 1])]) ++ranks;
        rank[size_t(byDate[k])] = ranks;
    }
    for (int& key : keys) key = rank[size_t(key)];
    return keys;
}

// The rows newest first, those of one day in the order they came, every row moved once to its
// place.
QList<InvoiceListRow> newestFirst(QList<InvoiceListRow>& rows) {
    const std::vector<int> day = dayKeys(rows);
    std::vector<qsizetype> order(day.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return day[size_t(a)] > day[size_t(b)]; });
    // Exactly as long as it is: the list lives for the run.
    QList<InvoiceListRow> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order) sorted.append(std::move(rows[i]));
    return sorted;
}

}  // namespace

QList<InvoiceListRow> read(Connection& c, const QString& companyId) {
    QList<InvoiceListRow> rows;
    // Statuses, currencies and dates repeat from row to row: each is kept once.
    TextPool shared;
    // The company's customers, read once and found by the bytes of the id an invoice holds: the
    // id every one of its invoices keeps (one text) and the name, in one lookup. A join would
    // seek each invoice's customer twice (the key's index, then the row). A customer filed under
    // another company is looked up alone; one that is gone leaves the name empty.
    struct Customer {
        QString id, name;
    };
    std::unordered_map<std::string, Customer, BytesHash, std::equal_to<>> customers;
    c.forEachRow(QStringLiteral("SELECT id, name FROM customers WHERE company_id = ?1"), {SqlValue::text(companyId)},
                 [&](const QueryRow& r) {
                     const QByteArrayView id = r.bytes(0);
                     customers.try_emplace(std::string(id.data(), size_t(id.size())), Customer{QString::fromUtf8(id), r.text(1)});
                 });
    // An invoice often has the customer of the one before it (a day's invoices of a regular).
    const std::pair<const std::string, Customer>* above = nullptr;
    const auto customerOf = [&](QByteArrayView bytes) -> const Customer& {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (above && above->first == key) return above->second;
        auto it = customers.find(key);
        if (it == customers.end()) {
            Customer alone{QString::fromUtf8(bytes), {}};
            if (!alone.id.isEmpty())
                c.forEachRow(QStringLiteral("SELECT name FROM customers WHERE id = ?1"), {SqlValue::text(alone.id)},
                             [&](const QueryRow& r) { alone.name = r.text(0); });
            it = customers.try_emplace(std::string(key), std::move(alone)).first;
        }
        above = &*it;
        return it->second;
    };
    // Read in the company index's order and put newest first here (newestFirst): a fraction of
    // the file's sorter, which copies every row into a sorting tree, keeping the invoices of
    // one day in that order (their numbers'), as the sorter did.
    c.forEachRow(QStringLiteral("SELECT id, invoice_number, customer_id, invoice_date, due_date, status, currency, total "
                                "FROM invoices WHERE company_id = ?1"),
                 {SqlValue::text(companyId)}, [&](const QueryRow& r) {
                     const Customer& customer = customerOf(r.bytes(2));
                     rows.append({r.text(0), r.text(1), customer.id, customer.name, shared(3, r.bytes(3)),
                                  shared(4, r.bytes(4)), shared(5, r.bytes(5)), shared(6, r.bytes(6)), r.number(7)});
                 });
    return newestFirst(rows);
}

Subscription watch(AppDatabase& db, const QString& companyId, QObject* receiver,
                   std::function<void(const QList<InvoiceListRow>&)> onRows,
                   std::function<void(std::exception_ptr)> onError) {
    return db.watchQuery<QList<InvoiceListRow>>(
        {QStringLiteral("invoices"), QStringLiteral("customers")},
        [companyId](Connection& c) { return read(c, companyId); }, receiver, std::move(onRows), std::move(onError));
}

}  // namespace invoiceList

}  // namespace kesto
