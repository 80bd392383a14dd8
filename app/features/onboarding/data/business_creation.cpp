/*
 * Creates a business in two stores, the saved accounts and the database, with one pair of ids
 * tying them together. createBusiness drives the rest: it draws the ids, saves the profile from
 * savedAccountFor, and awaits the transaction of insertBusiness. If the transaction fails, it
 * undoes the profile and rethrows. The list of saved accounts and the active company id are
 * updated only after the rows are in.
 */
#include "features/onboarding/data/business_creation.h"

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "core/state/app_providers.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "features/auth/data/account_providers.h"
#include "features/onboarding/data/default_chart.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QUuid>

namespace kesto {
namespace {

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Stands in for an empty email in both the user row and the saved account, so the two agree.
QString placeholderEmail() { return QString::fromUtf8(config::placeholderEmail); }

}  // namespace

CreatedBusiness newBusinessIds() { return {newId(), newId()}; }

QFuture<CreatedBusiness> insertBusiness(AppDatabase& db, const NewBusiness& b, const QString& now, const CreatedBusiness& ids) {
    const CreatedBusiness created = ids;
    // The job holds a bare pointer, so the database must outlive the transaction; createBusiness
    // keeps a shared_ptr to it while it waits. The form, time and ids are captured as copies.
    AppDatabase* database = &db;
    return db.transaction([database, b, now, created](Connection& c) {
        // The company goes in first because the user and account rows carry its id. Blank optional
        // texts are still passed as set values; only logoPath can be unset.
        c.insert(database->companies(), CompaniesCompanion::insert({
                                            .id = created.companyId,
                                            .name = b.name,
                                            .ownerName = std::optional<QString>(b.ownerName),
                                            .businessType = std::optional<QString>(b.businessType),
                                            .country = b.country,
                                            .phone = std::optional<QString>(b.phone),
                                            .email = std::optional<QString>(b.email),
                                            .location = std::optional<QString>(b.location),
                                            .logoPath = b.logoPath,
                                            .baseCurrency = b.currency,
                                            .createdAt = now,
                                        }));
        // An empty owner name becomes "Admin" here, while the company row above keeps it empty.
        // Only a truly empty text is replaced: a single space stays as typed.
        c.insert(database->users(), UsersCompanion::insert({
                                        .id = created.userId,
                                        .companyId = created.companyId,
                                        .name = b.ownerName.isEmpty() ? QStringLiteral("Admin") : b.ownerName,
                                        .email = b.email.isEmpty() ? placeholderEmail() : b.email,
                                        .passwordHash = QString::fromUtf8(config::placeholderPasswordHash),
                                        .role = QStringLiteral("admin"),
                                        .createdAt = now,
                                    }));
        // Each account gets an id of its own and no parent, so the chart starts flat. An insert
        // that throws here ends the whole transaction.
        for (const DefaultAccount& account : defaultChartOfAccounts)
            c.insert(database->accounts(), AccountsCompanion::insert({
                                               .id = newId(),
                                               .companyId = created.companyId,
                                               .code = QString::fromUtf8(account.code),
                                               .name = QString::fromUtf8(account.name),
                                               .type = QString::fromUtf8(account.type),
                                               .parentId = std::optional<QString>(),
                                               .description = std::optional<QString>(),
                                               .isSystem = true,
                                               .createdAt = now,
                                           }));
        return created;
    });
}

AccountProfile savedAccountFor(const NewBusiness& b, const CreatedBusiness& created, qint64 nowMs) {
    AccountProfile profile;
    profile.userId = created.userId;
    profile.companyId = created.companyId;
    profile.email = b.email.isEmpty() ? placeholderEmail() : b.email;
    // The display name is trimmed, unlike the name in the books: "  Shop " shows as "Shop", and a
    // name of spaces alone becomes "Business".
    const QString name = b.name.trimmed();
    profile.displayName = name.isEmpty() ? QStringLiteral("Business") : name;
    profile.avatarPath = b.logoPath;
    const QString type = b.businessType.trimmed();
    if (!type.isEmpty()) profile.businessType = type;
    profile.lastUsedTimestamp = nowMs;
    return profile;
}

// The form is taken by value so that the coroutine owns it across its waits. The container is a
// reference and must live until the task ends.
QCoro::Task<CreatedBusiness> createBusiness(CellContainer& cells, NewBusiness business) {
    const std::shared_ptr<AccountService> accounts = cells.read(accountServiceProvider);
    const std::shared_ptr<AppDatabase> db = cells.read(databaseProvider);
    const CreatedBusiness created = newBusinessIds();
    const QString now = nowTimestampText();
    // Read before the new account is added, so that a failed creation can put the earlier active
    // account back.
    const std::optional<QString> previous = co_await accounts->getActiveAccountId();
    // The saved account goes first: a business in the books with none could not be reached.
    const AccountProfile profile = savedAccountFor(business, created, Platform::clock().now().toMSecsSinceEpoch());
    QFuture<bool> saving = accounts->addAccount(profile);
    co_await saving;
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // undoing happens after the handler.
    std::exception_ptr failure;
    try {
        QFuture<CreatedBusiness> inserting = insertBusiness(*db, business, now, created);
        co_await inserting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A std::exception during the undoing is only logged, so the caller still receives the
        // failure that stopped the insert.
        try {
            QFuture<void> removing = accounts->removeAccount(created.companyId);
            co_await removing;
            if (previous && !previous->isEmpty()) {
                QFuture<void> restoring = accounts->setActiveAccount(*previous);
                co_await restoring;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "[Onboarding] The saved account of a business not created stays:" << e.what();
        }
        std::rethrow_exception(failure);
    }
    // The list is read again first, so it can already hold the new company when the active id
    // names it.
    co_await cells.notifier(savedAccountsProvider).refresh();
    cells.notifier(activeCompanyIdProvider).setActiveId(created.companyId);
    co_return created;
}

}  // namespace kesto
