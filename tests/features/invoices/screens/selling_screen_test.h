// The shop the sales screens are tried on: a real database file with the company, its first
// user and a chart of accounts, the real router and shell, and a notification service whose
// scheduled reminders can be read back.
#pragma once

#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/state/guided_tour.h"
#include "features/banking/data/banking_providers.h"
#include "features/invoices/data/invoice_providers.h"
#include "screen_test.h"

#include <QApplication>
#include <QTest>
#include <QUuid>

namespace kesto::testing {

// Fixture for the selling screens. A test calls openShop() first, because the rows the add helpers
// write carry companyId and invoices also carry userId. The helpers that return an id insert
// straight into the tables, so no screen or business rule runs on the way. The readers further
// down fetch the stored rows again, which lets a test compare what a screen saved. press() and
// gunType() feed keys to whatever has the focus.
class SellingScreenTest : public ScreenTest {
protected:
    // Shared by openShop(), which stores the user, and addInvoice(), which names it as createdBy.
    static inline const QString userId = QStringLiteral("user-1");

    void SetUp() override {
        ScreenTest::SetUp();
        // Made before the container, since the override below takes the raw pointer.
        notifications = std::make_unique<NotificationService>();
        cells = std::make_unique<CellContainer>(
            std::vector<CellOverride>{sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
                                      notificationServiceProvider.overrideWithValue(notifications.get())});
        // The guided tours are tried elsewhere.
        for (const QString& key : {tourKeys::invoices, tourKeys::agentInvoice}) fakes.preferences->values.insert(key, true);
    }
    void TearDown() override {
        // The base teardown runs while the service is still alive, because the container was given
        // a bare pointer to it. Resetting first would leave that pointer dangling.
        ScreenTest::TearDown();
        notifications.reset();
    }

    static QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The company with its user and a chart; `withAssets` false leaves out every asset account.
    void openShop(bool withAssets = true) {
        // The company goes in before the user and the accounts, which carry its id.
        addCompany(companyId, QStringLiteral("USD"));
        auto d = db();
        await(d->run([d, withAssets](Connection& c) {
            c.insert(d->users(), UsersCompanion::insert({.id = userId, .companyId = companyId, .name = "Owner",
                                                         .email = "owner@example.com", .passwordHash = "x",
                                                         .createdAt = "2026-01-01T00:00:00.000"}));
            // Columns are code, name and type. Of the seven rows two are assets, so withAssets
            // false stores five.
            const char* chart[][3] = {{"1000", "Cash", "asset"},        {"1200", "Accounts Receivable", "asset"},
                                      {"2000", "Accounts Payable", "liability"}, {"2200", "Sales Tax Payable", "liability"},
                                      {"4000", "Sales Revenue", "income"},   {"4100", "Service Revenue", "income"},
                                      {"4200", "Other Income", "income"}};
            for (const auto& a : chart) {
                // Converted to QString because comparing two char pointers would compare
                // addresses, not text.
                if (!withAssets && QString::fromLatin1(a[2]) == "asset") continue;
                // The account id is the company id, a dash and the code, so a test can name an
                // account without looking it up.
                c.insert(d->accounts(), AccountsCompanion::insert({.id = companyId + "-" + a[0], .companyId = companyId,
                                                                   .code = a[0], .name = a[1], .type = a[2], .isSystem = true,
                                                                   .createdAt = "2026-01-01T00:00:00.000"}));
            }
        }));
    }
    // Tracked as inventory as the item form makes it: products by default, services and other
    // income never.
    QString addProduct(const QString& code, const QString& name, const QString& type, double price, double onHand,
                       std::optional<bool> tracked = std::nullopt) {
        const QString id = uuid();
        auto d = db();
        // The job borrows the arguments and id by reference, which relies on await holding this
        // frame until it has run.
        await(d->run([&](Connection& c) {
            // When tracked is not given the type decides: "product" is stored as inventory and
            // "service" is not. A given value wins, so false makes an untracked product.
            c.insert(d->products(), ProductsCompanion::insert({.id = id, .companyId = companyId, .code = code, .name = name,
                                                               .type = type, .salePrice = price, .costPrice = 1.0,
                                                               .quantityOnHand = onHand,
                                                               .isInventory = tracked.value_or(type == "product")}));
        }));
        return id;
    }
    QString addTaxRate(const QString& name, double rate) {
        const QString id = uuid();
        auto d = db();
        await(d->run([&](Connection& c) {
            // The rate is stored as passed, with no conversion between percent and fraction.
            c.insert(d->taxRates(), TaxRatesCompanion::insert({.id = id, .companyId = companyId, .name = name, .rate = rate}));
        }));
        return id;
    }
    BankAccount addBank(const QString& name, double receiveLimit = 0.0) {
        // Goes through the repository, unlike the other add helpers, so the account is created the
        // way the app creates it.
        auto banking = cells->read(bankingRepositoryProvider);
        await(banking->create({.accountName = name, .bankName = QStringLiteral("Meezan Bank"), .companyId = companyId,
                               .currency = QStringLiteral("USD"), .dailyReceiveLimit = receiveLimit}));
        auto d = db();
        // The row is found again by name, so names must differ within a test or the first match
        // comes back. The star dereferences the result, so the row must exist.
        return *await(d->run([d, name](Connection& c) {
            const auto& ba = d->bankAccounts();
            return Select(ba).where(ba.accountName().equals(name)).first(c);
        }));
    }
    QString addCustomer(const QString& name, std::optional<QString> phone = std::nullopt) {
        const QString id = uuid();
        auto d = db();
        await(d->run([&](Connection& c) {
            c.insert(d->customers(), CustomersCompanion::insert({.id = id, .companyId = companyId, .name = name,
                                                                 .phone = phone, .createdAt = "2026-01-01T00:00:00.000"}));
        }));
        return id;
    }
    // An invoice stored as it stands, for the list and detail screens.
    QString addInvoice(const QString& number, const QString& status, const QString& customerId, double total,
                       const QString& due = QStringLiteral("2026-07-15"), double paid = 0.0,
                       std::optional<QString> bankAccountId = std::nullopt) {
        // Nothing is derived or checked: no lines, payment rows or ledger entries are written, and
        // subtotal equals total, so there is no tax. A total of 100 with paid 40 and status "sent"
        // stays "sent". The default due date is 35 days after the invoice date.
        const QString id = uuid();
        auto d = db();
        await(d->run([&](Connection& c) {
            c.insert(d->invoices(), InvoicesCompanion::insert({.id = id, .companyId = companyId, .invoiceNumber = number,
                                                               .customerId = customerId, .bankAccountId = bankAccountId,
                                                               .invoiceDate = "2026-06-10", .dueDate = due, .status = status,
                                                               .subtotal = total, .total = total, .amountPaid = paid,
                                                               .currency = "USD", .createdBy = userId,
                                                               .createdAt = "2026-06-10T09:00:00.000"}));
        }));
        return id;
    }

    // No order is asked for, so a test with several invoices should look them up by a field, not
    // by position.
    QList<Invoice> invoices() {
        auto d = db();
        return await(d->run([d](Connection& c) { return Select(d->invoices()).get(c); }));
    }
    Invoice invoice(const QString& id) { return await(cells->read(invoiceRepositoryProvider)->getById(id)); }
    Product product(const QString& id) {
        auto d = db();
        // Dereferenced without a check, so the id must be that of a stored product.
        return *await(d->run([d, id](Connection& c) { return Select(d->products()).where(d->products().id().equals(id)).first(c); }));
    }
    QList<Payment> payments() {
        auto d = db();
        return await(d->run([d](Connection& c) { return Select(d->payments()).get(c); }));
    }

    // A key as the keyboard delivers it: to the focused widget, or the window when none has focus.
    void press(int key, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = router().view()->window();
        // sendEvent delivers at once and takes no ownership, so events on the stack will do.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        // The release goes to the widget that took the press, even when the press moved the focus.
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }
    // Types text as a gun does: `gapMs` between keys on the fake clock, then Enter.
    void gunType(const QString& text, int gapMs = 20) {
        for (const QChar ch : text) {
            // The clock moves before each key and no real time has to pass. "abc" at 20 ms arrives
            // at +20, +40 and +60, and Enter at +80.
            fakes.clock->current = fakes.clock->current.addMSecs(gapMs);
            // Qt's codes for letters are their upper-case values, so "a" is sent as Key_A while
            // the text keeps its own case.
            press(ch.toUpper().unicode(), QString(ch));
        }
        fakes.clock->current = fakes.clock->current.addMSecs(gapMs);
        press(Qt::Key_Return, QStringLiteral("\r"));
    }
    void waitForSnack(const QString& text) {
        // Compares the whole message. A timeout marks the test as failed but lets it run on, and
        // prints the message that was there instead.
        EXPECT_TRUE(waitUntil([&] { return snack() == text; }, 5000)) << "snack now: " << snack().toStdString();
    }

    // Owned here and not by the container, so tests can read the reminders and TearDown can decide
    // when it goes.
    std::unique_ptr<NotificationService> notifications;
};

}  // namespace kesto::testing
