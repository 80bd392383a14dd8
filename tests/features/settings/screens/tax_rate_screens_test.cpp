/*
 * Drives the tax rate list and its create form through the app's router, from a click on the page
 * to the rows left in the database. The fixture seeds one company and makes it the active account;
 * a test then opens a location, reads the labels visible on the current page and compares them
 * with the stored rows. Saves, deletions and list reloads finish some time after the click that
 * starts them, so their results are polled for before being asserted. Theme and language outlive a
 * single test and are put back afterwards.
 */
#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_service.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "features/settings/data/tax_providers.h"
#include "features/settings/data/tax_repository.h"
#include "features/settings/screens/create_tax_rate_screen.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "cells_test.h"
#include "screenshot.h"
#include "held_database.h"
#include "wait.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class TaxRateScreensTest : public testing::CellsTest {
protected:
    void SetUp() override {
        // The base runs first because the lines below already use its cells and fakes.
        CellsTest::SetUp();
        auto db = cells->read(databaseProvider);
        await(db->run([db](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = "c1", .name = "Green Valley Traders", .createdAt = "2026-01-01T09:00:00"}));
        }));
        // The value must equal the id of the company inserted above; the tests also create their
        // rates under "c1".
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "c1");
    }
    void TearDown() override {
        // The screenshot test switches both settings and ends in Urdu, so without this reset a
        // later test comparing English text could fail.
        NeumorphicTheme::setDark(false);
        AppLocalization::instance().setLanguage("en");
        CellsTest::TearDown();
    }
    AppRouter& router() { return *cells->read(routerProvider); }
    // With push the current page stays underneath, so a saved form can return to the list; without
    // it the location is replaced.
    void show(const QString& location, bool push = false) {
        if (push)
            router().push(location);
        else
            router().go(location);
        router().view()->resize(1280, 820);
        router().view()->show();
    }
    // Looked up afresh on each call, since navigation changes the current page; a pointer kept
    // across a save may refer to a page that is gone.
    QWidget* page() { return router().currentPage(); }
    QStringList texts(const QString& name) {
        QStringList out;
        // isVisibleTo asks whether the label would show if the page did, so labels hidden
        // themselves or inside a hidden parent are left out.
        for (auto* label : page()->findChildren<QLabel*>(name))
            if (label->isVisibleTo(page())) out << label->text();
        return out;
    }
    void click(QWidget* w) {
        // A fatal assertion leaves only this helper; the calling test carries on to its next
        // check.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Reads the whole table with no filter or ordering, independently of what the page shows.
    QList<TaxRate> stored() { return await(cells->read(databaseProvider)->run([db = cells->read(databaseProvider)](Connection& c) {
        return Select(db->taxRates()).get(c);
    })); }
    // Fills the form and saves; the form stays open when something is refused.
    void save(const QString& name, const QString& rate) {
        auto* form = qobject_cast<CreateTaxRateScreen*>(page());
        ASSERT_NE(form, nullptr);
        // setText bypasses a line edit's validator, which is how text such as "abc" can reach the
        // form here.
        form->nameField()->setText(name);
        form->rateField()->setText(rate);
        click(form->saveButton());
    }
};

TEST_F(TaxRateScreensTest, RatesAreListedByNameAddedThroughTheFormAndDeletedAfterAsking) {
    show("/settings/tax-rates");
    ASSERT_TRUE(waitUntil([&] { return texts("emptyText") == QStringList{"No tax rates yet"}; }));

    // Only a visible match is taken; if there is none, the pointer stays null and click reports
    // it.
    QWidget* create = nullptr;
    for (auto* w : page()->findChildren<QWidget*>("createTaxRateButton"))
        if (w->isVisibleTo(page())) create = w;
    click(create);
    ASSERT_EQ(router().currentLocation(), "/settings/tax-rates/create");
    // Either field empty: "This field is required", nothing written, the form stays.
    for (auto [name, rate] : {std::pair{"GST", ""}, {"", "17"}}) {
        save(name, rate);
        auto* snack = router().view()->window()->findChild<QLabel*>("snackBar");
        ASSERT_NE(snack, nullptr);
        EXPECT_EQ(snack->text(), "This field is required");
        EXPECT_EQ(router().currentLocation(), "/settings/tax-rates/create");
    }
    // Gives a write started by mistake time to land; read at once, the table could look empty too
    // early.
    testing::settle(30);
    EXPECT_TRUE(stored().isEmpty());

    save("VAT", "15");
    // The location is tested first, so the names are only read once the list is the current page
    // again.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings/tax-rates" && texts("taxRateName").size() == 1; }));
    // A second tap while saving is ignored: the button is off until the save ends. The
    // database is held by a job of the test, so the save cannot end before the second tap.
    show("/settings/tax-rates/create", true);
    testing::HeldDatabase held(*cells->read(databaseProvider));
    save("Sales Tax", "7.5");
    // Fetched before the release, while the form is still the current page; save has already
    // checked its type.
    auto* button = static_cast<CreateTaxRateScreen*>(page())->saveButton();
    EXPECT_TRUE(button->isBusy());
    click(button);
    // The queued save can now finish. Two names here, and three stored rows after the next save,
    // show that the second tap added nothing.
    held.release();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings/tax-rates" && texts("taxRateName").size() == 2; }));
    // Text that is no number is kept as 0 (a validator keeps typing to digits and a point).
    show("/settings/tax-rates/create", true);
    save("Exempt", "abc");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings/tax-rates" && texts("taxRateName").size() == 3; }));
    EXPECT_EQ(stored().size(), 3);
    // Sorted by name, not by insertion, which was VAT, Sales Tax, Exempt. The labels below follow
    // the same order, so "abc" shows as 0.0% beside Exempt.
    EXPECT_EQ(texts("taxRateName"), (QStringList{"Exempt", "Sales Tax", "VAT"}));
    EXPECT_EQ(texts("taxRateLabel"), (QStringList{"0.0% - PERCENTAGE", "7.5% - PERCENTAGE", "15.0% - PERCENTAGE"}));

    // "inf" and "nan" can pass as floating-point text, and 1e400 is beyond the largest double,
    // about 1.8e308. None is a usable rate, so 0 is expected for them too.
    for (auto [text, rate] : {std::pair{"15", 15.0}, {"7.5", 7.5}, {"abc", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"1e400", 0.0}})
        EXPECT_EQ(CreateTaxRateScreen::parseRate(text), rate) << text;

    QList<DeleteIconButton*> deletes;
    for (auto* b : page()->findChildren<DeleteIconButton*>())
        if (b->isVisibleTo(page())) deletes << b;
    ASSERT_EQ(deletes.size(), 3);
    // Index 1 is the middle row, Sales Tax; the dialog's message confirms that the button belongs
    // to that rate.
    click(deletes.at(1));
    ConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = ConfirmDialog::of(router().view())) != nullptr; }));
    EXPECT_EQ(dialog->message(), "Are you sure you want to delete the tax rate Sales Tax?");
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return texts("taxRateName") == QStringList({"Exempt", "VAT"}); }));
    EXPECT_EQ(stored().size(), 2);
}

// A rate goes when deleted, whoever names it, except while a draft invoice does: posting the
// draft reads the rate, and the refusal says so. Documents already saved keep their tax.
TEST_F(TaxRateScreensTest, ARateIsDeletedUnlessADraftInvoiceNamesItAndTheRefusalSaysWhy) {
    auto db = cells->read(databaseProvider);
    await(cells->read(taxRepositoryProvider)->create("c1", "GST", 17));
    // first() is unambiguous because this is the only rate in the table.
    const QString gst = stored().first().id();
    // Capturing by reference is fine because await holds the caller until the job is done. The
    // amounts agree with the rate: 17% of 100 is 17, giving 117.
    auto invoiceNaming = [&](const QString& id, const QString& status) {
        await(db->run([&](Connection& c) {
            c.insert(db->invoices(), InvoicesCompanion::insert({.id = id, .companyId = "c1", .invoiceNumber = "INV-" + id,
                                                                .customerId = "cu1", .taxRateId = gst, .invoiceDate = "2026-06-01",
                                                                .dueDate = "2026-07-01", .status = status, .subtotal = 100,
                                                                .taxAmount = 17, .total = 117, .currency = "USD",
                                                                .createdBy = "u1", .createdAt = "2026-06-01T09:00:00"}));
        }));
    };
    invoiceNaming("sent1", "sent");
    invoiceNaming("paid1", "paid");
    invoiceNaming("draft1", "draft");
    show("/settings/tax-rates");
    auto deleteFirst = [&] {
        DeleteIconButton* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (auto* b : page()->findChildren<DeleteIconButton*>())
                if (b->isVisibleTo(page())) button = b;
            return button != nullptr;
        }));
        click(button);
        ConfirmDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = ConfirmDialog::of(router().view())) != nullptr; }));
        dialog->confirmButton()->click();
    };
    deleteFirst();
    QLabel* snack = nullptr;
    // The refusal arrives after the dialog closes, so the label may not exist yet; the null check
    // comes before isVisible.
    ASSERT_TRUE(waitUntil([&] {
        snack = router().view()->window()->findChild<QLabel*>("snackBar");
        return snack && snack->isVisible();
    }));
    EXPECT_EQ(snack->text(), QStringLiteral("Exception: ") + TaxRepository::rateInUseMessage);
    EXPECT_TRUE(snack->text().contains("draft invoice"));
    EXPECT_EQ(stored().size(), 1);

    // Once the draft is gone (posted, here), the rate goes; the sent and paid invoices keep
    // the rate's id and their tax.
    await(db->run([&](Connection& c) {
        c.update(db->invoices(), InvoicesCompanion{.status = QStringLiteral("sent")}, db->invoices().id().equals("draft1"));
    }));
    // Deleting the label also removes it from its parent, so the first refusal is gone before the
    // second attempt.
    delete snack;
    deleteFirst();
    ASSERT_TRUE(waitUntil([&] { return stored().isEmpty(); }));
    const QList<Invoice> kept = await(db->run([db](Connection& c) { return Select(db->invoices()).get(c); }));
    ASSERT_EQ(kept.size(), 3);
    for (const Invoice& i : kept) {
        // The invoice's rate id is optional, so the expected id is wrapped to compare like with
        // like; an empty value would fail.
        EXPECT_EQ(i.taxRateId(), std::optional<QString>(gst));
        EXPECT_EQ(i.taxAmount(), 17.0);
    }
}

TEST_F(TaxRateScreensTest, Screenshots) {
    auto taxes = cells->read(taxRepositoryProvider);
    await(taxes->create("c1", "General Sales Tax", 17));
    await(taxes->create("c1", "Provincial Services Tax", 16));
    await(taxes->create("c1", "Withholding Tax", 4.5));
    struct Shot {
        const char* name;
        bool dark, create;
        const char* language;
    };
    for (const Shot& s : {Shot{"tax_rates_light", false, false, "en"}, Shot{"tax_rates_dark", true, false, "en"},
                          Shot{"tax_rates_arabic", false, false, "ar"}, Shot{"create_tax_rate_light", false, true, "en"},
                          Shot{"create_tax_rate_dark", true, true, "en"}, Shot{"create_tax_rate_urdu", false, true, "ur"}}) {
        // Mode and language are set for every shot, so nothing carries over from the one before.
        cells->notifier(themeModeProvider).toggle(s.dark);
        cells->notifier(languageProvider).setLanguage(AppLocalization::languageNameForCode(s.language));
        // Going to the list first also leaves the form opened by the previous shot.
        show("/settings/tax-rates");
        if (s.create) show("/settings/tax-rates/create", true);
        QWidget& view = *router().view();
        view.setPalette(NeumorphicTheme::current());
        NeumorphicTheme::apply(*qApp);
        view.setFont(NeumorphicTheme::font());
        // Form shots pass at once; list shots wait until the three rates are shown.
        ASSERT_TRUE(waitUntil([&] { return s.create || texts("taxRateName").size() == 3; })) << s.name;
        if (s.create) {
            auto* form = qobject_cast<CreateTaxRateScreen*>(page());
            ASSERT_NE(form, nullptr);
            form->nameField()->setText("GST");
            form->rateField()->setText("17");
        }
        // Waits out the box animation plus 50 ms, so no box is caught halfway.
        testing::settle(NeumorphicBox::animationMs + 50);
        EXPECT_FALSE(testing::saveScreenshot(view, s.name).isEmpty());
    }
}

}  // namespace
}  // namespace kesto
