// Creating a business on this device: the company row, its first user and the default chart
// of accounts in one transaction, then the saved account that makes it the active business.
#pragma once

#include "core/services/account_profile.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <optional>

namespace kesto {

class AppDatabase;
class CellContainer;

// What the business form holds. Texts are stored as typed (not trimmed).
struct NewBusiness {
    QString name{};
    QString ownerName{};
    QString businessType{};  // empty: never chosen
    QString country = QStringLiteral("Pakistan");
    QString currency = QStringLiteral("PKR");
    QString email{};
    QString phone{};
    QString location{};
    std::optional<QString> logoPath{};
};

struct CreatedBusiness {
    QString companyId;
    QString userId;
};

// New random ids for a business and its first user.
CreatedBusiness newBusinessIds();

// The three rows kinds in one transaction on the worker: a failing insert leaves nothing.
QFuture<CreatedBusiness> insertBusiness(AppDatabase& db, const NewBusiness& business, const QString& now,
                                        const CreatedBusiness& ids = newBusinessIds());

// The saved account of a freshly created business.
AccountProfile savedAccountFor(const NewBusiness& business, const CreatedBusiness& created, qint64 nowMs);

// The whole creation: saves the account first (refusing a fourth business, "Account limit
// reached (3/3).", before anything is written), then inserts the rows, and makes it active.
// A failed insert takes the saved account away again. So a business in the books always has
// its saved account, whenever the program is stopped; only a saved account may be left whose
// business is not there, and the current business falls back to the first one then.
QCoro::Task<CreatedBusiness> createBusiness(CellContainer& cells, NewBusiness business);

}  // namespace kesto
