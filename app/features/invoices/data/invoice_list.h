// What the invoices list shows of an invoice, read with the customer's name and nothing more,
// and the list's tabs and search over those rows.
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace kesto {

struct InvoiceListRow {
    QString id;
    QString invoiceNumber;
    QString customerId;
    QString customerName;  // empty when the customer is gone
    QString invoiceDate;
    QString dueDate;
    QString status;
    QString currency;
    double total = 0.0;
    bool operator==(const InvoiceListRow&) const = default;
};

}  // namespace kesto

// Texts and numbers only: a list of them grows and shrinks by moving bytes.
Q_DECLARE_TYPEINFO(kesto::InvoiceListRow, Q_RELOCATABLE_TYPE);

namespace kesto {

namespace invoiceList {

// The tab filters, in tab order: "all", "draft", "sent", "paid", "overdue", "cancelled".
QStringList filters();

// Sent or partly paid and due before today ("yyyy-MM-dd" text compare).
bool isOverdue(const InvoiceListRow& row, const QString& today);

// Whether the search text (lower-cased, not trimmed) is in the number, the customer's name or
// the customer's id, in any case. An empty text matches every row.
bool matches(const InvoiceListRow& row, const QString& search);

// Positions in `rows` of a tab's invoices, in row order.
QList<int> filter(const QList<InvoiceListRow>& rows, const QString& filter, const QString& search, const QString& today);

// Each tab's positions at once: every row is searched once, whatever the tab count.
QList<QList<int>> filterTabs(const QList<InvoiceListRow>& rows, const QString& search, const QString& today);

// The tabs each row stands in (bit t for tab t of filters()), by the one tab rule: worked out
// once for a list and a day, not at every keystroke.
QList<quint8> tabsOf(const QList<InvoiceListRow>& rows, const QString& today);

// The same from the rows' tabs. With `among` (positions in row order holding every row that
// matches, such as the matches of a text this search contains), only those rows are searched.
QList<QList<int>> filterTabs(const QList<InvoiceListRow>& rows, const QList<quint8>& tabs, const QString& search,
                             const QList<int>* among = nullptr);

// The company's invoices, newest invoice date first.
QList<InvoiceListRow> read(Connection& c, const QString& companyId);

// The same now and after every write to the invoices or the customers.
Subscription watch(AppDatabase& db, const QString& companyId, QObject* receiver,
                   std::function<void(const QList<InvoiceListRow>&)> onRows,
                   std::function<void(std::exception_ptr)> onError);

}  // namespace invoiceList

}  // namespace kesto
