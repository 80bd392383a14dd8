// Applying the server's answer to the local database: one transaction, server wins, nothing
// deleted. Values must have the JSON type their column expects, and every row passes its
// table's column check (as a companion's write does) before it is written; a failure names the
// list and the key, and the whole pull is rolled back. A key the row lacks leaves the stored
// value alone (its default applies only to a new row). Business dates come back as local
// calendar dates, and time stamps with a zone as local stamps, the forms rows store.
#pragma once

#include "core/services/sync_answer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kesto {

class AppDatabase;
class Connection;

struct PulledNotification {
    int id = 0;
    QString title, body, payload;
};

struct PullOutcome {
    int pulledCount = 0;
    // Rows (and a business record) left alone because they belong to another business here.
    int skippedCount = 0;
    // The server's business id, when the pull carried a business record with one.
    std::optional<QString> companyId;
    // Its "name", when the record had that key (for the saved accounts).
    std::optional<QString> companyName;
    // The business that was folded into companyId, if any.
    std::optional<QString> replacedCompanyId;
    // New unread notifications, raised once the transaction committed.
    QList<PulledNotification> notifications;
};

// Applies the answer's pull (SyncAnswer::hasPull). Runs inside the caller's transaction.
// localBusinessId: the business the push sent.
// `db` gives the tables' column definitions.
PullOutcome applyPull(Connection& c, const AppDatabase& db, const SyncAnswer& answer, const QString& localBusinessId);

// Before a business takes a new id: a copy of its row under that id (unless one exists), so
// that writing the server's record over it keeps every column the record does not supply.
void carryCompanyRow(Connection& c, const QString& from, const QString& to);

// Re-keys every row of a business to another id and deletes the replaced company row.
void rekeyCompany(Connection& c, const QString& from, const QString& to);

// A placeholder user for a creator id that has no users row (an existing row is kept).
void ensureUserExists(Connection& c, const QString& userId, const QString& companyId);

// The route opened by tapping a pulled notification.
QString notificationPayload(const QString& type, const std::optional<QString>& relatedId);

// Text form of any JSON value (numbers without a needless ".0"); nullopt for absent and null.
std::optional<QString> jsonText(const QJsonValue& value);

}  // namespace kesto
