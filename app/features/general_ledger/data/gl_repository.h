// The general ledger: creates, posts and reverses journal entries and totals accounts. The only
// local writer of journal_entries and journal_lines.
//
// Every posting creates and then posts at once:
//   QString id = co_await gl.createEntry({.companyId = ..., .lines = {...}, .source = "expense"});
//   co_await gl.postEntry(id);
// A repository that posts inside its own transaction passes the job's Connection& instead, and
// the entry then commits or rolls back with the caller's writes.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kesto {

struct JournalLineInput {
    QString accountId = {};
    double credit = 0.0;
    double debit = 0.0;
    std::optional<QString> description = {};
};

// The arguments of createEntry; all are required, only sourceId may be null.
struct NewJournalEntry {
    QString companyId = {};
    QString createdBy = {};
    QString currency = {};
    QString description = {};
    QString entryDate = {};  // "yyyy-MM-dd"
    QList<JournalLineInput> lines = {};
    QString source = {};     // "invoice", "payment", "bill", "expense", "bank", "reversal"
    std::optional<QString> sourceId = {};
};

class GLRepository {
public:
    static inline const QString unbalancedMessage =
        QStringLiteral("Journal entry is not balanced. Debits must equal credits.");
    static inline const QString entryNotFoundMessage = QStringLiteral("Journal entry not found.");
    static inline const QString alreadyReversedMessage =
        QStringLiteral("This journal entry has already been reversed.");
    static inline const QString onlyPostedReversedMessage =
        QStringLiteral("Only posted journal entries can be reversed.");

    explicit GLRepository(AppDatabase& database) : m_db(database) {}

    // A draft entry with its lines, numbered "JE-<year>-<sequence>"; completes with its id.
    // Unbalanced lines (see GLEngine::validateBalance) throw AppException(unbalancedMessage)
    // before anything is read or written.
    QFuture<QString> createEntry(NewJournalEntry entry);
    QString createEntry(Connection& c, const NewJournalEntry& entry) const;

    // Marks the entry "posted" with the posting time; an unknown id changes nothing.
    QFuture<void> postEntry(QString entryId);
    void postEntry(Connection& c, const QString& entryId) const;

    // Posts a mirror entry (sides swapped, source "reversal", dated today) and voids the
    // original, all in one transaction. Only a "posted" entry can be reversed, once.
    QFuture<void> reverseEntry(QString entryId, QString createdBy);
    // The same inside the caller's transaction; returns the reversal's id.
    QString reverseEntry(Connection& c, const QString& entryId, const QString& createdBy) const;

    // The entry a document posted: the one its link names when that entry is here, else the
    // posted entry whose source and source id name the document (a link that a peer left
    // out, or a row it came with before the link did).
    std::optional<QString> entryOfDocument(Connection& c, const std::optional<QString>& link, const QString& source,
                                           const QString& sourceId) const;

    // The entry's lines in the order they were written.
    QFuture<QList<JournalLine>> getLinesForEntry(QString entryId);
    QList<JournalLine> getLinesForEntry(Connection& c, const QString& entryId) const;

    // The signed balance of the account together with all its sub-accounts, over posted
    // entries and over voided ones (which their reversals then cancel); drafts never count.
    QFuture<double> getAccountBalance(QString accountId);
    double getAccountBalance(Connection& c, const QString& accountId) const;

    // getAccountBalance of many accounts in one pass over the lines.
    QFuture<QHash<QString, double>> getAccountBalances(QStringList accountIds);
    QHash<QString, double> getAccountBalances(Connection& c, const QStringList& accountIds) const;

    // The company's entries, newest date first (then newest created first), now and after
    // every write to journal_entries.
    Subscription watchAll(const QString& companyId, QObject* receiver,
                          std::function<void(const QList<JournalEntry>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {});
    Select<JournalEntriesTable> allEntriesQuery(const QString& companyId) const;

private:
    AppDatabase& m_db;
};

}  // namespace kesto
