/*
 * Writes journal entries and works out account balances from their lines. Creating checks the
 * balance and stores an entry with its lines, posting then changes its status, and reversing uses
 * both steps on a swapped copy before voiding the source. A balance walks the account tree along
 * the parent links, adds up the debits and credits found, and signs the result once by account
 * type. The forms that return a future run the Connection forms as database jobs, and those open
 * their own transaction even inside a caller's.
 */
#include "features/general_ledger/data/gl_repository.h"

#include "core/platform/platform.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/number_generator.h"
#include "features/general_ledger/data/gl_engine.h"
#include "core/utils/posting_rules.h"

#include <QSet>
#include <QUuid>

namespace kesto {

namespace {

const QString posted = QStringLiteral("posted");
const QString voided = QStringLiteral("voided");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Line count and side sums of one account or of several together; a count of zero lets the balance
// functions answer 0.0 without looking at a type.
struct Totals {
    qint64 lines = 0;
    double debit = 0.0;
    double credit = 0.0;
};

// The chart as a tree: children of each account in read order, and each account's type.
struct AccountTree {
    // Doubles as the set of accounts that exist: an id without an entry here is treated as gone.
    QHash<QString, QString> typeOf;
    // Keyed by the parent id as stored, so it can hold children of a parent that is no longer in
    // the chart.
    QHash<QString, QStringList> children;

    explicit AccountTree(const QList<Account>& accounts) {
        for (const Account& a : accounts) {
            typeOf.insert(a.id(), a.type());
            if (a.parentId()) children[*a.parentId()].append(a.id());
        }
    }

    // The account, then its descendants depth first. Links arrive by sync and may loop, so
    // an account already collected is never entered again.
    QStringList collect(const QString& root) const {
        QStringList ids;
        QSet<QString> seen;
        QList<QString> stack{root};
        while (!stack.isEmpty()) {
            const QString id = stack.takeLast();
            if (seen.contains(id)) continue;
            seen.insert(id);
            ids.append(id);
            const QStringList kids = children.value(id);
            // Pushed in reverse because the stack hands back the last one first. With B and C
            // under A, C goes in before B, so the walk gives A, B, everything below B, then C.
            for (auto it = kids.crbegin(); it != kids.crend(); ++it)
                if (!seen.contains(*it)) stack.append(*it);
        }
        return ids;
    }
};

// Voided entries must count because their reversal is a posted entry of its own. A voided debit of
// 100 and its mirror credit of 100 give 0; without the voided one, an asset account would show
// -100.
constexpr auto countedLines =
    "FROM journal_lines jl INNER JOIN journal_entries je ON je.id = jl.entry_id WHERE je.status IN (?, ?)";

// Fills the two placeholders in countedLines, so these values must stay ahead of any others a
// statement binds.
SqlParams countedStatuses() { return {SqlValue::text(posted), SqlValue::text(voided)}; }

// Takes three neighbouring columns starting at the given index: 1 behind the account id in the
// grouped query, 0 in the single-row one. The sums can be read as double because SQLite's TOTAL
// yields a floating-point value even for whole numbers or no rows, where SUM could yield an
// integer or null.
Totals readTotals(const ResultRow& row, int from) {
    return {std::get<qint64>(row.at(from)), std::get<double>(row.at(from + 1)), std::get<double>(row.at(from + 2))};
}

// Debit and credit sums of counted entries for every account.
QHash<QString, Totals> totalsByAccount(Connection& c) {
    const QString sql = QStringLiteral("SELECT jl.account_id, COUNT(*), TOTAL(jl.debit), TOTAL(jl.credit) ")
                      + QLatin1String(countedLines) + QStringLiteral(" GROUP BY jl.account_id");
    // An account without counted lines has no row and so no key here; readers must handle a
    // missing key as nothing posted.
    QHash<QString, Totals> totals;
    for (const ResultRow& row : c.select(sql, countedStatuses()))
        totals.insert(std::get<QString>(row.at(0)), readTotals(row, 1));
    return totals;
}

// The same sums taken together over a few accounts.
Totals totalsOver(Connection& c, const QStringList& ids) {
    QString sql = QStringLiteral("SELECT COUNT(*), TOTAL(jl.debit), TOTAL(jl.credit) ") + QLatin1String(countedLines)
                + QStringLiteral(" AND jl.account_id IN (");
    SqlParams params = countedStatuses();
    // Adds one placeholder per id and binds the ids in the same order, after the statuses: two ids
    // make "IN (?, ?)" with four values bound in all.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        params.append(SqlValue::text(ids.at(i)));
    }
    sql += QLatin1Char(')');
    // An aggregate without GROUP BY returns one row even when no line matches, so there is a first
    // row to read.
    return readTotals(c.select(sql, params).first(), 0);
}

// The type that signs a balance: the root's own, or, when the root is gone, that of the
// first sub-account the walk reaches.
std::optional<QString> typeOfWalk(const QStringList& ids, const AccountTree& tree) {
    for (const QString& id : ids) {
        const auto t = tree.typeOf.constFind(id);
        if (t != tree.typeOf.cend()) return *t;
    }
    return std::nullopt;
}

// The signed balance of the collected accounts. Lines of an account that no longer exists
// count nowhere.
double balanceOf(const QStringList& ids, const AccountTree& tree, const QHash<QString, Totals>& totals) {
    Totals sum;
    for (const QString& id : ids) {
        if (!tree.typeOf.contains(id)) continue;
        const auto found = totals.constFind(id);
        if (found == totals.cend()) continue;
        sum.lines += found->lines;
        sum.debit += found->debit;
        sum.credit += found->credit;
    }
    // The sides are summed raw and signed once, by one type for the whole walk. An asset root with
    // 100 debit and a liability below it with 30 credit gives 100 - 30 = 70, not 130.
    const auto type = typeOfWalk(ids, tree);
    if (sum.lines == 0 || !type) return 0.0;
    return GLEngine::calculateBalance(*type, sum.debit, sum.credit);
}

// SQLite takes at most 32766 bound values; far fewer keeps the statement cheap to prepare.
constexpr qsizetype maxListedAccounts = 500;

}  // namespace

QFuture<QString> GLRepository::createEntry(NewJournalEntry entry) {
    GLRepository self = *this;
    return m_db.run([self, entry = std::move(entry)](Connection& c) mutable { return self.createEntry(c, entry); });
}

QString GLRepository::createEntry(Connection& c, const NewJournalEntry& entry) const {
    QList<BalanceLine> pairs;
    pairs.reserve(entry.lines.size());
    // BalanceLine declares credit before debit, so the values are given in that order.
    for (const JournalLineInput& line : entry.lines) pairs.append({line.credit, line.debit});
    if (!GLEngine::validateBalance(pairs)) throw AppException(unbalancedMessage);

    const QString entryId = newId();
    // The reference takes its year from the clock, not from entryDate: an entry dated 30 December
    // but written in January is numbered in the new year.
    const int year = Platform::clock().now().date().year();
    const QString createdAt = nowTimestampText();
    const auto& je = m_db.journalEntries();
    const auto& jl = m_db.journalLines();
    // The entry and its lines are stored together or not at all, so a failed line insert cannot
    // leave an entry with half its amounts.
    c.transaction([&](Connection& c) {
        // Read inside the transaction, one past the highest reference of the year, so two
        // entries never share one, whatever their dates.
        const int sequence = PostingRules::nextSequence(c, "journal_entries", "ref_number", entry.companyId,
                                                        QLatin1String(NumberGenerator::journalPrefix), year);
        // No status is given here; postEntry sets the one that makes the lines count.
        c.insert(je, JournalEntriesCompanion::insert({
                         .id = entryId,
                         .companyId = entry.companyId,
                         .entryDate = entry.entryDate,
                         .refNumber = NumberGenerator::journalReference(year, sequence),
                         .description = entry.description,
                         .source = entry.source,
                         .sourceId = entry.sourceId,
                         .currency = entry.currency,
                         .exchangeRate = 1.0,
                         .createdBy = entry.createdBy,
                         .createdAt = createdAt,
                     }));
        for (const JournalLineInput& line : entry.lines) {
            // The base amount is whichever side is filled: debit 0 and credit 50 gives 50. It
            // needs no conversion, as the entry's exchange rate is fixed at 1.0.
            c.insert(jl, JournalLinesCompanion::insert({
                             .id = newId(),
                             .entryId = entryId,
                             .accountId = line.accountId,
                             .description = line.description,
                             .debit = line.debit,
                             .credit = line.credit,
                             .currency = entry.currency,
                             .baseAmount = line.debit > 0 ? line.debit : line.credit,
                         }));
        }
    });
    return entryId;
}

QFuture<void> GLRepository::postEntry(QString entryId) {
    GLRepository self = *this;
    return m_db.run([self, entryId = std::move(entryId)](Connection& c) { self.postEntry(c, entryId); });
}

void GLRepository::postEntry(Connection& c, const QString& entryId) const {
    const auto& je = m_db.journalEntries();
    c.transaction([&](Connection& c) {
        // Status and time change in one statement. The status is what the balance queries filter
        // on, so from here the entry's lines count.
        c.update(je, JournalEntriesCompanion{.status = posted, .postedAt = std::optional(nowTimestampText())},
                 je.id().equals(entryId));
    });
}

QFuture<void> GLRepository::reverseEntry(QString entryId, QString createdBy) {
    GLRepository self = *this;
    // Runs the Connection form in a transaction and drops the reversal's id, which this form does
    // not report.
    return m_db.transaction([self, entryId = std::move(entryId), createdBy = std::move(createdBy)](Connection& c) {
        self.reverseEntry(c, entryId, createdBy);
    });
}

QString GLRepository::reverseEntry(Connection& c, const QString& entryId, const QString& createdBy) const {
    return c.transaction([&](Connection& c) {
        const auto& je = m_db.journalEntries();
        // Read inside the transaction, so the status checked below is the one the void later
        // replaces.
        const std::optional<JournalEntry> entry = Select(je).where(je.id().equals(entryId)).first(c);
        if (!entry) throw AppException(entryNotFoundMessage);
        // Tested before the general check so that an entry reversed earlier gets its own message;
        // a draft passes this line and is refused by the next.
        if (entry->status() == voided) throw AppException(alreadyReversedMessage);
        if (entry->status() != posted) throw AppException(onlyPostedReversedMessage);

        const QString prefix = QStringLiteral("Reversal of ") + entry->refNumber();
        QList<JournalLineInput> lines;
        // A line with debit 80 and credit 0 becomes credit 80 and debit 0. The two sums trade
        // places as well, so the mirror of a balanced entry passes the balance check in
        // createEntry. A line without a description gets the prefix and colon with nothing after
        // them.
        for (const JournalLine& line : getLinesForEntry(c, entryId))
            lines.append({.accountId = line.accountId(),
                          .credit = line.debit(),
                          .debit = line.credit(),
                          .description = prefix + QStringLiteral(": ") + line.description().value_or(QString())});

        // The source id points back at the reversed entry, not at the document behind it, so a
        // search by the document's own source does not find the reversal.
        const QString reversalId = createEntry(c, {.companyId = entry->companyId(),
                                                   .createdBy = createdBy,
                                                   .currency = entry->currency(),
                                                   .description = prefix,
                                                   .entryDate = todayDateText(),
                                                   .lines = lines,
                                                   .source = QStringLiteral("reversal"),
                                                   .sourceId = entryId});
        postEntry(c, reversalId);
        // Voiding takes no amounts away, since voided lines still count; the posted mirror is what
        // brings the balance back. The new status blocks a second reversal, which would cancel the
        // amounts twice.
        c.update(je, JournalEntriesCompanion{.status = voided}, je.id().equals(entryId));
        return reversalId;
    });
}

std::optional<QString> GLRepository::entryOfDocument(Connection& c, const std::optional<QString>& link,
                                                    const QString& source, const QString& sourceId) const {
    const auto& je = m_db.journalEntries();
    // A link is accepted whatever the status of its entry, so a draft or voided entry can be
    // returned. A null or empty link, or one whose entry is absent, falls through to the search
    // below, which accepts posted entries only.
    if (link && !link->isEmpty() && Select(je).where(je.id().equals(*link)).first(c)) return link;
    const std::optional<JournalEntry> posting =
        Select(je).where(je.source().equals(source) && je.sourceId().equals(sourceId) && je.status().equals(posted)).first(c);
    if (posting) return posting->id();
    return std::nullopt;
}

QFuture<QList<JournalLine>> GLRepository::getLinesForEntry(QString entryId) {
    GLRepository self = *this;
    return m_db.run([self, entryId = std::move(entryId)](Connection& c) { return self.getLinesForEntry(c, entryId); });
}

QList<JournalLine> GLRepository::getLinesForEntry(Connection& c, const QString& entryId) const {
    const auto& jl = m_db.journalLines();
    return Select(jl).where(jl.entryId().equals(entryId)).get(c);
}

QFuture<double> GLRepository::getAccountBalance(QString accountId) {
    GLRepository self = *this;
    return m_db.run([self, accountId = std::move(accountId)](Connection& c) { return self.getAccountBalance(c, accountId); });
}

double GLRepository::getAccountBalance(Connection& c, const QString& accountId) const {
    // Reads the accounts of all companies, because only an account id is given and the tree is
    // built from parent links alone.
    const AccountTree tree(Select(m_db.accounts()).get(c));
    const QStringList walk = tree.collect(accountId);
    // The walk can start with an id that no longer exists while sub-accounts still name it as
    // parent. Only existing accounts are summed, but the full walk is kept for choosing the type.
    QStringList ids;
    for (const QString& id : walk)
        if (tree.typeOf.contains(id)) ids.append(id);
    if (ids.isEmpty()) return 0.0;
    // A very large tree is cheaper summed from the per-account totals than bound one by one.
    if (ids.size() > maxListedAccounts) return balanceOf(walk, tree, totalsByAccount(c));
    const Totals sum = totalsOver(c, ids);
    if (sum.lines == 0) return 0.0;
    // The dereference holds because ids is not empty here, so at least one account in the walk has
    // a type.
    return GLEngine::calculateBalance(*typeOfWalk(walk, tree), sum.debit, sum.credit);
}

QFuture<QHash<QString, double>> GLRepository::getAccountBalances(QStringList accountIds) {
    GLRepository self = *this;
    return m_db.run([self, accountIds = std::move(accountIds)](Connection& c) { return self.getAccountBalances(c, accountIds); });
}

QHash<QString, double> GLRepository::getAccountBalances(Connection& c, const QStringList& accountIds) const {
    QHash<QString, double> balances;
    // Returns before the chart and the line totals are read, as an empty request needs neither.
    if (accountIds.isEmpty()) return balances;
    const AccountTree tree(Select(m_db.accounts()).get(c));
    const auto totals = totalsByAccount(c);
    // Each id is walked over the same tree and totals, so more ids cost no more queries. An
    // unknown id without sub-accounts gets 0.0. A parent's figure already includes its
    // sub-accounts, so adding both would count those amounts twice.
    for (const QString& id : accountIds) balances.insert(id, balanceOf(tree.collect(id), tree, totals));
    return balances;
}

// Builds the query without running it, which lets watchAll hand it to the database to run again.
// Sorting the date as text works because "yyyy-MM-dd" puts the larger unit first.
Select<JournalEntriesTable> GLRepository::allEntriesQuery(const QString& companyId) const {
    const auto& je = m_db.journalEntries();
    // Entries of one date stay in a fixed order: newest created first, then newest written.
    return Select(je)
        .where(je.companyId().equals(companyId))
        .orderBy({je.entryDate().desc(), je.createdAt().desc(), OrderingTerm{Expression::sql(QStringLiteral("rowid")), true}});
}

Subscription GLRepository::watchAll(const QString& companyId, QObject* receiver,
                                    std::function<void(const QList<JournalEntry>&)> onRows,
                                    std::function<void(std::exception_ptr)> onError) {
    return m_db.watch(allEntriesQuery(companyId), receiver, std::move(onRows), std::move(onError));
}

}  // namespace kesto
