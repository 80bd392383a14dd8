/*
 * Turns a company's stored records into notification rows, in two halves.
 * readNotificationCandidates takes a Pass through the checks, which collect the missing rows in
 * Pass::found, some with a LocalNotice; writeNotificationRows inserts them and returns the notices
 * of rows really inserted. generateSystemNotifications runs both on one connection. A row's id
 * spells out its condition, such as "bank_daily_" plus account and date, and this id keeps a
 * repeated pass from adding the row again, once at reading and once more at inserting.
 */
#include "features/notifications/data/notification_generation.h"

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/database/query.h"
#include "core/database/sql_value.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_text.h"
#include "core/utils/text_hash.h"

#include <sqlite3.h>

#include <cmath>

namespace kesto {

namespace {

// Two lists because drafts count differently: the due reminders include them, while the overdue
// and due-soon rows leave them out.
const QStringList kClosed{QStringLiteral("paid"), QStringLiteral("cancelled")};
const QStringList kNotDue{QStringLiteral("paid"), QStringLiteral("cancelled"), QStringLiteral("draft")};

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
// Gives a number from base to base + range - 1, the same for the same text. The callers' ranges do
// not overlap: overdue 1000 to 50999, due soon 51000 to 58999, out of stock 60000 to 89999, low
// stock 90000 to 98999, bank 160000 to 168999. The fixed numbers 0, 200001, 300001 and 300002 lie
// outside them, and a new kind needs a free range too.
int hashed(const QString& text, int base, int range) { return base + int(stableTextHash(text) % quint32(range)); }

// Full days of 24 hours, with the rest cut off: 47 hours count as 1.
qint64 wholeDays(const QDateTime& from, const QDateTime& to) { return from.secsTo(to) / 86400; }

// The reading half of a pass: the rows that conditions call for and that do not exist yet.
class Pass {
public:
    // The connection and database are held by reference and must outlive the pass.
    Pass(Connection& c, const AppDatabase& db, QString companyId) : m_c(c), m_db(db), m_cid(std::move(companyId)) {}

    // Filled step by step and still returned when a later check throws.
    NotificationCandidates found;

    // Offers the row unless one with its id exists; true when it is offered (it will be
    // inserted unless it appears meanwhile).
    bool insertIfAbsent(const QString& id, const QString& type, const QString& title, const QString& message,
                        std::optional<QString> relatedId, std::optional<QDateTime> createdAt = std::nullopt) {
        // Looks in the table, not in `found`. Should one pass offer the same id twice, the insert
        // ignores the second.
        if (!m_c.select(QStringLiteral("SELECT 1 FROM app_notifications WHERE id = ? LIMIT 1"), {SqlValue::text(id)}).isEmpty())
            return false;
        // Without a createdAt the row is stamped with the clock's time when it is written.
        found.rows.append({id, type, title, message, std::move(relatedId), createdAt, std::nullopt});
        return true;
    }
    // Offers a row that was known to be absent when the pass read (openInvoices' `absentPrefix`).
    void offerAbsent(const QString& id, const QString& type, const QString& title, const QString& message,
                     std::optional<QString> relatedId) {
        // Does no lookup, so the caller must have read with the prefix that the id starts with.
        found.rows.append({id, type, title, message, std::move(relatedId), std::nullopt, std::nullopt});
    }
    // The notification of the row offered last.
    void notify(int id, const QString& title, const QString& body, const QString& payload) {
        // Belongs directly after an offer that succeeded. After a refused one it would overwrite
        // the notice of an earlier row, and with no rows at all last() has nothing to return.
        found.rows.last().notice = LocalNotice{id, title, body, payload};
    }

    // The columns of the company's invoices that the pass shows, without the statuses left
    // out, whose due date lies in [dueFrom, dueTo] (an empty bound leaves that end open; with
    // either bound, an invoice without a due date has none). With `absentPrefix`, only those
    // without a row of id `absentPrefix` + their id: one read for a whole history, instead of a
    // lookup of each.
    struct OpenInvoice {
        // In the order of the SELECT's columns, because the rows are filled by position.
        QString id, invoiceNumber, dueDate, currency;
        double total = 0;
    };
    QList<OpenInvoice> openInvoices(const QStringList& excluded, const QString& dueFrom = {}, const QString& dueTo = {},
                                    const QString& absentPrefix = {}) {
        QString sql = QStringLiteral("SELECT id, invoice_number, due_date, currency, total FROM invoices "
                                     "WHERE company_id = ? AND status NOT IN (");
        // The parameters are bound by position, so they are added in the order of the question
        // marks: company, statuses, dueFrom, dueTo, prefix. A new condition has to extend the SQL
        // and the list at the same point.
        SqlParams params{SqlValue::text(m_cid)};
        // One question mark for each status. An empty list gives NOT IN (), which SQLite accepts
        // and which leaves nothing out.
        for (qsizetype i = 0; i < excluded.size(); ++i) {
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            params << SqlValue::text(excluded[i]);
        }
        sql += QLatin1Char(')');
        // An empty text sorts before any date and would otherwise pass the upper bound as long
        // overdue.
        if (!dueFrom.isEmpty() || !dueTo.isEmpty()) sql += QStringLiteral(" AND due_date <> ''");
        // The dates are compared as text, which follows their order in time as long as year, month
        // and day stand in that order with leading zeros. Both bounds are included.
        if (!dueFrom.isEmpty()) {
            sql += QStringLiteral(" AND due_date >= ?");
            params << SqlValue::text(dueFrom);
        }
        if (!dueTo.isEmpty()) {
            sql += QStringLiteral(" AND due_date <= ?");
            params << SqlValue::text(dueTo);
        }
        if (!absentPrefix.isEmpty()) {
            // Builds the row's id inside SQL, so the prefix must be exactly the one the caller
            // puts before the invoice's id when it offers the row.
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM app_notifications WHERE app_notifications.id = ? || invoices.id)");
            params << SqlValue::text(absentPrefix);
        }
        QList<OpenInvoice> out;
        m_c.forEachRow(sql, params, [&](const QueryRow& r) {
            out.append({r.text(0), r.text(1), r.text(2), r.text(3), r.number(4)});
        });
        return out;
    }
    // The creation stamps of a document table's rows of this company.
    void stampsOf(const char* table, QStringList& into) {
        // A table name cannot be bound as a parameter, so it is put into the text. The names come
        // from the fixed list in engagement().
        m_c.forEachRow(QStringLiteral("SELECT created_at FROM \"%1\" WHERE company_id = ?").arg(QLatin1StringView(table)),
                       {SqlValue::text(m_cid)}, [&](const QueryRow& r) { into << r.text(0); });
    }

    Connection& m_c;
    const AppDatabase& m_db;
    const QString m_cid;
};

void welcome(Pass& p) {
    const auto& t = p.m_db.appNotifications();
    // Asks by type first, so a welcome row under any other id also counts. The insert below then
    // checks just its own id.
    if (Select(t).where(t.companyId().equals(p.m_cid) && t.type().equals(QStringLiteral("welcome"))).first(p.m_c)) return;
    const QString email = QString::fromUtf8(config::supportEmail);
    if (p.insertIfAbsent(QStringLiteral("welcome_") + p.m_cid, QStringLiteral("welcome"), QStringLiteral("Welcome to KESTO Vudevov"),
                         QStringLiteral("We are here to serve you. If you need any assistance with the app, please contact us at ") + email,
                         std::nullopt))
        p.notify(0, QStringLiteral("Welcome to KESTO Vudevov"), QStringLiteral("We are here to serve you. Contact: ") + email,
                 QStringLiteral("/dashboard"));
}

// The ids end with the date, so each of the three rows comes at most once a day for a company.
// They carry fixed times of that day instead of the time of the pass, and they get no notice.
void daily(Pass& p, const QDateTime& now, const QString& today) {
    const QDate date = now.date();
    const auto at = [&](int h, int m) { return QDateTime(date, QTime(h, m)); };
    // The morning row has no condition on the hour: the day's first pass offers it.
    p.insertIfAbsent(QStringLiteral("daily_morning_") + p.m_cid + QLatin1Char('_') + today, QStringLiteral("daily_morning"),
                     QStringLiteral("Time to Work and Track Your Business"),
                     QStringLiteral("Good morning! Start your day by recording your cash, sales, and today's business transactions."),
                     std::nullopt, at(9, 0));
    const int hour = now.time().hour(), minute = now.time().minute();
    // True from 11:00 on, the time that the row is stamped with.
    if (hour > 10)
        p.insertIfAbsent(QStringLiteral("daily_midday_") + p.m_cid + QLatin1Char('_') + today, QStringLiteral("daily_midday"),
                         QStringLiteral("Keep Your Business Growing"),
                         QStringLiteral("Haven't recorded today's transactions yet? Track your sales and expenses now to keep "
                                        "your financial records accurate."),
                         std::nullopt, at(11, 0));
    // From 20:30 on: the hour alone decides from 21:00, and within hour 20 the minute does.
    if (hour > 20 || (hour == 20 && minute >= 30))
        p.insertIfAbsent(QStringLiteral("daily_evening_") + p.m_cid + QLatin1Char('_') + today, QStringLiteral("daily_evening"),
                         QStringLiteral("Business Day Concluded \u2014 Review Today's Records"),
                         QStringLiteral("The business day has wrapped up. Review today's sales, cash flow, and complete daily "
                                        "financial reports."),
                         std::nullopt, at(20, 30));
}

void invoices(Pass& p, const QString& today, const QString& horizon) {
    // Overdue once its due date has passed, as the invoices list and the overdue reminder count
    // it: on its due date an invoice is due (below), not yet overdue, so it is never in both
    // lists. An empty due date (what a pulled row without one gets) is no date at all.
    const QString yesterday = QDate::fromString(today, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    // Each prefix serves twice, in the query that skips invoices which already have such a row and
    // in the id offered for the others. As the two differ, an invoice can have a due-soon row and
    // later an overdue one.
    const QString overdue = QStringLiteral("invoice_overdue_"), dueSoon = QStringLiteral("invoice_due_soon_");
    // No lower bound: however old the due date is, the invoice counts until it has its row. On
    // 2026-04-01 the upper bound is 2026-03-31.
    for (const Pass::OpenInvoice& inv : p.openInvoices(kNotDue, {}, yesterday, overdue)) {
        const QString amount = inv.currency + QLatin1Char(' ') + plainNumberText(inv.total);
        p.offerAbsent(overdue + inv.id, QStringLiteral("invoice_overdue"), QStringLiteral("Overdue Invoice"),
                      QStringLiteral("Invoice ") + inv.invoiceNumber + QStringLiteral(" is overdue. Please collect ") + amount + QLatin1Char('.'),
                      inv.id);
        p.notify(hashed(inv.id, 1000, 50000), QStringLiteral("Overdue Invoice: ") + inv.invoiceNumber,
                 QStringLiteral("Amount due: ") + amount, QStringLiteral("/invoices/detail/") + inv.id);
    }
    // Starts at today, where the overdue range has just ended, and includes the horizon: on
    // 2026-04-01 the due dates from 04-01 to 04-04 count.
    for (const Pass::OpenInvoice& inv : p.openInvoices(kNotDue, today, horizon, dueSoon)) {
        const QString amount = inv.currency + QLatin1Char(' ') + plainNumberText(inv.total);
        p.offerAbsent(dueSoon + inv.id, QStringLiteral("invoice_due_soon"), QStringLiteral("Invoice Due Soon"),
                      QStringLiteral("Invoice ") + inv.invoiceNumber + QStringLiteral(" is due on ") + inv.dueDate +
                          QStringLiteral(". Amount: ") + amount + QLatin1Char('.'),
                      inv.id);
        // The same invoice id as for an overdue notice, but hashed into another range, so one
        // notice does not take the other's number.
        p.notify(hashed(inv.id, 51000, 8000), QStringLiteral("Invoice Due Soon: ") + inv.invoiceNumber,
                 QStringLiteral("Due on ") + inv.dueDate + QStringLiteral(" \u2014 ") + amount, QStringLiteral("/invoices/detail/") + inv.id);
    }
}

// Runs on the first five days of a month, so a shop that opens the app on the 4th still gets the
// row.
void monthly(Pass& p, const QDateTime& now) {
    const QDate date = now.date();
    if (date.day() > 5) return;
    // One id for each company and month, padded with zeros to end like "_2026_04". Later passes in
    // the same month find the row and add nothing.
    const QString id = QStringLiteral("monthly_bill_reminder_") + p.m_cid + QLatin1Char('_') + QString::number(date.year()).rightJustified(4, '0') +
                       QLatin1Char('_') + QString::number(date.month()).rightJustified(2, '0');
    const bool inserted = p.insertIfAbsent(
        id, QStringLiteral("monthly_reminder"), QStringLiteral("Monthly Bill Reminder"),
        QStringLiteral("A new month has started! Have you paid all your bills? If yes, record them in Expenses to keep your books accurate."),
        std::nullopt, QDateTime(QDate(date.year(), date.month(), 1), QTime(9, 0)));
    // The row may come on any of the five days, but the notice goes out on the 1st alone.
    if (inserted && date.day() == 1)
        p.notify(200001, QStringLiteral("Monthly Reminder \u2014 Pay Your Bills!"),
                 QStringLiteral("Paid your bills? Record them in Expenses to stay on track."), QStringLiteral("/notifications"));
}

void banks(Pass& p, const QString& today) {
    const auto& a = p.m_db.bankAccounts();
    // Every account's movement and today's spending in one grouped read of the transactions'
    // index, not every transaction of every account read into memory.
    struct Sums {
        double movement = 0, spent = 0;
    };
    // Keyed by account id. An account without transactions forms no group and is absent here.
    QHash<QString, Sums> sums;
    // Debits raise the balance and credits lower it, so today's credits are what was spent. TOTAL
    // gives 0.0 where SUM would give NULL. The first parameter is the date in the CASE, the second
    // the company.
    p.m_c.forEachRow(QStringLiteral("SELECT bank_account_id, TOTAL(debit) - TOTAL(credit), "
                                    "TOTAL(CASE WHEN transaction_date = ? THEN credit ELSE 0 END) FROM bank_transactions "
                                    "WHERE bank_account_id IN (SELECT id FROM bank_accounts WHERE company_id = ?) "
                                    "GROUP BY bank_account_id"),
                     {SqlValue::text(today), SqlValue::text(p.m_cid)},
                     [&](const QueryRow& r) { sums.insert(r.text(0), {r.number(1), r.number(2)}); });
    for (const BankAccount& account : Select(a).where(a.companyId().equals(p.m_cid)).get(p.m_c)) {
        // A missing account yields two zeros, so its balance is the opening balance.
        const Sums s = sums.value(account.id());
        // An opening balance of 1000 with debits of 200 and credits of 300, 50 of them today,
        // gives a movement of -100, a balance of 900 and 50 spent.
        const double balance = account.openingBalance() + s.movement;
        const double spent = s.spent;
        // Accounts without spending today get no row.
        if (spent <= 0) continue;
        const auto money = [&](double amount) { return CurrencyUtils::formatPlain(account.currency(), amount); };
        // One row for each account and day, so its text keeps the amounts of the first pass that
        // saw spending that day.
        if (p.insertIfAbsent(QStringLiteral("bank_daily_") + account.id() + QLatin1Char('_') + today, QStringLiteral("bank_daily"),
                             QStringLiteral("Daily Spending Alert"),
                             quoted(account.bankName()) + QStringLiteral(" \u2014 you spent ") + money(spent) +
                                 QStringLiteral(" today. Remaining balance: ") + money(balance) + QLatin1Char('.'),
                             account.id()))
            p.notify(hashed(account.id(), 160000, 9000), account.bankName() + QStringLiteral(": Daily Spending"),
                     QStringLiteral("Spent ") + money(spent) + QStringLiteral(" today. Balance: ") + money(balance),
                     QStringLiteral("/banking/detail/") + account.id());
    }
}

// Looks at products marked as inventory. Zero or less counts as out of stock, above 0 up to 5 as
// low, and more gives no row. The ids carry no date, so while a product's row exists the same
// alert is not offered again.
void stock(Pass& p) {
    const auto& t = p.m_db.products();
    for (const Product& product : Select(t).where(t.companyId().equals(p.m_cid) && t.isInventory().equals(true)).get(p.m_c)) {
        const double quantity = product.quantityOnHand();
        if (quantity <= 0) {
            if (p.insertIfAbsent(QStringLiteral("stock_zero_") + product.id(), QStringLiteral("stock_alert"), QStringLiteral("Out of Stock!"),
                                 quoted(product.name()) + QStringLiteral(" is out of stock. Please restock immediately."), product.id()))
                p.notify(hashed(product.id(), 60000, 30000), QStringLiteral("Out of Stock: ") + product.name(),
                         QStringLiteral("Stock is 0! Purchase stock now."), QStringLiteral("/purchases"));
        } else if (quantity <= 5) {
            // Rounded to a whole number for the text: 4.6 reads as 5 units.
            const QString units = QString::number(std::llround(quantity));
            if (p.insertIfAbsent(QStringLiteral("stock_low_") + product.id(), QStringLiteral("stock_alert"), QStringLiteral("Low Stock Warning"),
                                 quoted(product.name()) + QStringLiteral(" has only ") + units + QStringLiteral(" units left."), product.id()))
                p.notify(hashed(product.id(), 90000, 9000), QStringLiteral("Low Stock: ") + product.name(),
                         QStringLiteral("Only ") + units + QStringLiteral(" units left. Purchase stock now."), QStringLiteral("/purchases"));
        }
    }
}

// Has two separate cases: a company with no records yet is asked to start, one whose last record
// is old is asked to return. A missing company or an unreadable creation stamp ends it without a
// row.
void engagement(Pass& p, const QDateTime& now) {
    const auto& companies = p.m_db.companies();
    const auto company = Select(companies).where(companies.id().equals(p.m_cid)).first(p.m_c);
    if (!company) return;
    const QDateTime created = parseNotificationStamp(company->createdAt());
    if (!created.isValid()) return;
    const qint64 age = wholeDays(created, now);

    QStringList stamps;
    // Activity means the creation of an invoice, expense or bill, judged by created_at and not by
    // the document's own date.
    for (const char* table : {"invoices", "expenses", "bills"}) p.stampsOf(table, stamps);

    if (stamps.isEmpty()) {
        // The company must be at least one full day old. The id has no date, so this row is not
        // repeated while it exists.
        if (age >= 1 &&
            p.insertIfAbsent(QStringLiteral("new_user_nudge_") + p.m_cid + QStringLiteral("_1day"), QStringLiteral("engagement"),
                             QStringLiteral("Start Growing Your Business!"),
                             QStringLiteral("You have not added anything yet. Add your first invoice, expense, or purchase to start "
                                            "tracking your business and grow faster."),
                             std::nullopt))
            p.notify(300001, QStringLiteral("Start Growing Your Business"),
                     QStringLiteral("Add your first invoice or expense \u2014 track your money, grow your business."), QStringLiteral("/dashboard"));
        return;
    }
    const QDateTime last = latestNotificationStamp(stamps);
    // Records exist but none has a readable stamp, so there is no idle time to work out.
    if (!last.isValid()) return;
    const qint64 idle = wholeDays(last, now);
    // Two full days of silence are allowed; the nudge starts with the third.
    if (idle <= 2) return;
    // Whole-number division groups the days in threes: 3, 4 and 5 give 1, while 6, 7 and 8 give 2.
    // A continuing silence thus adds a row every three days, not daily.
    if (p.insertIfAbsent(QStringLiteral("inactive_nudge_") + p.m_cid + QLatin1Char('_') + QString::number(idle / 3), QStringLiteral("engagement"),
                         QStringLiteral("You Are Off Track!"),
                         QStringLiteral("You have not recorded any business activity for ") + QString::number(idle) +
                             QStringLiteral(" days. Get back on track \u2014 add your invoices, expenses, or purchases now."),
                         std::nullopt))
        p.notify(300002, QStringLiteral("You Are Off Track!"),
                 QStringLiteral("No activity for ") + QString::number(idle) + QStringLiteral(" days. Add and track your business now."),
                 QStringLiteral("/dashboard"));
}

}  // namespace

QString plainNumberText(double value) { return formatReal(value); }

namespace {
// "yyyy-MM-ddTHH:mm:ss.zzz", the form this program stores local stamps in.
bool storedLocalForm(const QString& s) {
    static constexpr char shape[] = "0000-00-00T00:00:00.000";  // '0' stands for any digit
    // Exactly 23 characters, the array's size without its closing zero. A stamp with a zone or
    // with other than three decimals is not in this form.
    if (s.size() != qsizetype(sizeof shape) - 1) return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (shape[i] == '0' ? !s[i].isDigit() : s[i] != QLatin1Char(shape[i])) return false;
    return true;
}
}  // namespace

QDateTime latestNotificationStamp(const QStringList& stamps) {
    // Converting a local stamp asks the system for the zone's offset, which costs a file
    // lookup each time; a shop's history has tens of thousands. Stamps in the stored form
    // compare as text in their time order, so only the latest of them is converted.
    QString latestStored;
    QDateTime last;
    // Keeps the later of the two and passes over invalid times, so unreadable stamps do no harm.
    const auto consider = [&](const QDateTime& t) {
        if (t.isValid() && (!last.isValid() || t > last)) last = t;
    };
    for (const QString& s : stamps) {
        // Other forms, such as those with a zone, cannot be compared as text with the stored ones,
        // so each is converted.
        if (!storedLocalForm(s))
            consider(parseNotificationStamp(s));
        else if (s > latestStored)
            latestStored = s;
    }
    if (latestStored.isEmpty()) return last;
    const QDateTime t = parseNotificationStamp(latestStored);
    if (t.isValid()) {
        // Compared once more, because a stamp in another form may be later than the latest stored
        // one.
        consider(t);
        return last;
    }
    // The latest has the form but no real date (a 13th month): each one, as they come.
    for (const QString& s : stamps)
        if (storedLocalForm(s)) consider(parseNotificationStamp(s));
    return last;
}

// Tries the local form first, then ISO with milliseconds, then plain ISO. When none fits, the
// result is invalid, so callers test isValid() before they calculate with it.
QDateTime parseNotificationStamp(const QString& text) {
    QDateTime t = parseLocalTimestamp(text);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    return t;
}

NotificationCandidates readNotificationCandidates(Connection& c, const AppDatabase& db, const QString& companyId,
                                                  const QDateTime& now) {
    Pass p(c, db, companyId);
    // Read before the try block, so an error here reaches the caller instead of ending the pass
    // quietly. Without date bounds the list also holds invoices that have no due date, and drafts
    // as well.
    for (const Pass::OpenInvoice& inv : p.openInvoices(kClosed))
        p.found.dueReminders.append({.amount = inv.total,
                                     .currency = inv.currency,
                                     .dueDate = inv.dueDate,
                                     .invoiceId = inv.id,
                                     .invoiceNumber = inv.invoiceNumber});
    // The checks run in this order, and one that throws also stops those after it. What they had
    // added by then stays in `found`.
    try {
        welcome(p);
        const QString today = businessDateText(now.date());
        // 259200 seconds are 3 days, so the due-soon range ends on the date three days from now.
        const QString horizon = businessDateText(now.addSecs(259200).date());
        daily(p, now, today);
        invoices(p, today, horizon);
        monthly(p, now);
        banks(p, today);
        stock(p);
        engagement(p, now);
    } catch (...) {
        // What was found so far is written; the rest waits for the next pass.
    }
    return std::move(p.found);
}

GenerationOutcome writeNotificationRows(Connection& c, const AppDatabase& db, const QString& companyId,
                                        const QList<NotificationCandidate>& rows, const std::function<QDateTime()>& clock) {
    GenerationOutcome outcome;
    // One transaction for the rows: a first pass over a shop's history can write thousands
    // (every overdue invoice), and each on its own would wait for the disk.
    try {
        c.transaction([&](Connection&) {
            // Caught inside the transaction's function, so the error does not reach transaction()
            // and the rows already inserted are committed.
            try {
                for (const NotificationCandidate& row : rows) {
                    auto insert = AppNotificationsCompanion::insert(
                        {.id = row.id,
                         .companyId = companyId,
                         .title = row.title,
                         .message = row.message,
                         .type = row.type,
                         .relatedId = row.relatedId,
                         .createdAt = localTimestampText(row.createdAt ? *row.createdAt : clock())});
                    // Ignores a row whose id exists by now, for instance one that was added
                    // between reading and writing.
                    c.insertOrIgnore(db.appNotifications(), insert);
                    // Has to come directly after the insert, because SQLite keeps the count of the
                    // latest change alone. It is 0 for an ignored row, and then its notice is not
                    // announced.
                    if (sqlite3_changes(c.handle()) > 0 && row.notice) outcome.notices.append(*row.notice);
                }
            } catch (...) {
                // Rows written so far stay, and so do their notifications; the rest waits for the next pass.
                outcome.ended = true;
            }
        });
    } catch (...) {
        // The rows could not be committed: none was written, so none is announced.
        outcome.notices.clear();
        // Set here and in the inner handler, so `ended` tells the caller that rows were left
        // unwritten.
        outcome.ended = true;
    }
    return outcome;
}

// `now` decides which conditions hold, while `clock` is asked again for each written row that has
// no time of its own.
GenerationOutcome generateSystemNotifications(Connection& c, const AppDatabase& db, const QString& companyId,
                                              const QDateTime& now, const std::function<QDateTime()>& clock) {
    NotificationCandidates found = readNotificationCandidates(c, db, companyId, now);
    GenerationOutcome outcome = writeNotificationRows(c, db, companyId, found.rows, clock);
    // Passed on whatever became of the rows, since the reminders do not depend on the writing.
    outcome.dueReminders = std::move(found.dueReminders);
    return outcome;
}

}  // namespace kesto
