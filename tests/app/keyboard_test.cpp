// The whole program with a PIN set, driven by keys as the keyboard (or a barcode gun) delivers
// them: to the focused widget, or to the window when nothing has the focus. One owner of the
// keyboard at a time: nothing typed on the lock reaches the page under it, a gun's scan never
// moves a choice or leaves its code in a field, and no number of Escapes closes the window.
// Key times come from the fake clock, so a loaded machine changes nothing.
#include "app_main.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/state/guided_tour.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/data/pin_lock_service.h"
#include "features/auth/data/pin_verifier.h"
#include "features/auth/screens/unlock_screen.h"
#include "features/auth/widgets/pin_dialog.h"
#include "features/contacts/screens/create_contact_screen.h"
#include "features/inventory/screens/create_item_screen.h"
#include "features/invoices/screens/create_invoice_screen.h"
#include "features/invoices/widgets/invoice_item_card.h"
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "features/search/screens/search_screen.h"
#include "features/settings/screens/security_screen.h"
#include "kesto_test.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/toggle_switch.h"
#include "wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

const QString kLockPin = QStringLiteral("2468");

// Public: the cases drive it from their own lambdas.
class KeyboardTest : public testing::KestoTest {
public:
    void SetUp() override {
        KestoTest::SetUp();
        for (const QString& key : {tourKeys::inventory, tourKeys::contacts, tourKeys::invoices, tourKeys::agentCustomer,
                                   tourKeys::agentInventory, tourKeys::agentInvoice, tourKeys::agentDismissed})
            fakes.preferences->values.insert(key, true);
        fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(kLockPin, 1000);
        AccountProfile p;
        p.userId = p.companyId = QStringLiteral("c1");
        p.displayName = QStringLiteral("Shop c1");
        p.email = QStringLiteral("owner@shop.test");
        p.lastUsedTimestamp = 1;
        fakes.secureStore->values[AccountService::savedAccountsKey] = QString::fromUtf8(encodeAccountList({p}));

        service = std::make_unique<NotificationService>();
        service->initialize();
        window = std::make_unique<QMainWindow>();
        window->setMinimumSize(960, 600);
        window->resize(1280, 800);
        app = new MainApp(*window, fakes.preferences.get(), service.get(),
                          {pinLockServiceProvider.overrideWith([this](CellRef) {
                              return std::make_shared<PinLockService>(*fakes.secureStore, 1000);
                          })});
        fillShop();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // At a start with a PIN set the lock has the keyboard: the PIN typed at once counts whole.
        ASSERT_TRUE(arrive(QStringLiteral("/unlock")));
        type(kLockPin);
        ASSERT_TRUE(arrive(QStringLiteral("/dashboard"))) << "entered " << lock()->enteredPin().toStdString();
    }
    void TearDown() override {
        std::shared_ptr<AppDatabase> db = app ? app->cells().read(databaseProvider) : nullptr;
        window.reset();
        app = nullptr;
        if (db) waitUntil([&] { return db.use_count() == 1; });
        db.reset();
        service.reset();
        AppLocalization::instance().setLanguage("en");
        KestoTest::TearDown();
    }

    void fillShop() {
        auto db = app->cells().read(databaseProvider);
        await(db->run([db](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = "c1", .name = "Shop c1", .baseCurrency = "USD",
                                                                  .createdAt = "2026-01-01T09:00:00"}));
            int n = 0;
            for (const char* name : {"Asha", "Bilal"})
                c.insert(db->customers(), CustomersCompanion::insert({.id = QStringLiteral("cu%1").arg(++n), .companyId = "c1",
                                                                      .name = name, .createdAt = "2026-01-01T00:00:00.000"}));
            c.insert(db->taxRates(), TaxRatesCompanion::insert({.id = "t1", .companyId = "c1", .name = "GST", .rate = 17}));
            c.insert(db->taxRates(), TaxRatesCompanion::insert({.id = "t2", .companyId = "c1", .name = "VAT", .rate = 5}));
            const struct {
                const char* id;
                const char* code;
                const char* name;
            } products[] = {{"p1", "BOLT-10", "Bolt"}, {"p2", "VAT-9", "Vat Nine"}, {"p3", "2468", "Pin Product"}};
            for (const auto& p : products)
                c.insert(db->products(), ProductsCompanion::insert({.id = p.id, .companyId = "c1", .code = p.code, .name = p.name,
                                                                    .type = "product", .salePrice = 2.0, .costPrice = 1.0,
                                                                    .quantityOnHand = 100, .isInventory = true}));
        }));
    }

    AppRouter& router() { return app->router(); }
    bool arrive(const QString& path, int timeoutMs = 10000) {
        return waitUntil([&] { return router().currentPath() == path; }, timeoutMs);
    }
    UnlockScreen* lock() { return qobject_cast<UnlockScreen*>(router().currentPage()); }

    // A key as the keyboard delivers it: to the focused widget, or the window when none has it.
    void press(int key, const QString& text = {}, int gapMs = 20) {
        fakes.clock->current = fakes.clock->current.addMSecs(gapMs);
        QWidget* target = QApplication::focusWidget();
        if (!target) target = window.get();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), &up);
    }
    void type(const QString& text, int gapMs = 20) {
        for (const QChar ch : text) press(ch.toUpper().unicode(), QString(ch), gapMs);
    }
    // As a gun types: the code, then Enter, `gapMs` apart.
    void scan(const QString& code, int gapMs) {
        type(code, gapMs);
        press(Qt::Key_Return, QStringLiteral("\r"), gapMs);
    }
    // The program goes to the background and the user comes back to its window.
    void lockNow() {
        fakes.lifecycle->pause();
        ASSERT_TRUE(arrive(QStringLiteral("/unlock")));
        ASSERT_TRUE(waitUntil([&] { return lock() && lock()->isVisible(); }));
        fakes.lifecycle->resume();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The lock has the keyboard as soon as its window has it.
        ASSERT_TRUE(waitUntil([&] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == lock() || lock()->isAncestorOf(f));
        })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    }
    // Every snack bar still there, shown now or over a page the lock covers.
    QStringList snacks() {
        QStringList texts;
        for (SnackBar* bar : window->findChildren<SnackBar*>()) texts << bar->text();
        return texts;
    }
    CreateInvoiceScreen* openInvoiceForm() {
        router().go(QStringLiteral("/invoices"));
        router().push(QStringLiteral("/invoices/create"));
        EXPECT_TRUE(arrive(QStringLiteral("/invoices/create")));
        auto* form = qobject_cast<CreateInvoiceScreen*>(router().currentPage());
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return form->customerBox()->findText("Bilal") >= 0 && form->taxBox()->findText("VAT", Qt::MatchContains) >= 0; }));
        return form;
    }
    // Chooses the entry that starts with `text`, as a click in the drop-down's list does.
    static void choose(QComboBox* box, const QString& text) {
        const int at = box->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    // Whatever the test set focus on gets it, the window being active.
    static void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w; })) << w->metaObject()->className();
    }

    std::unique_ptr<NotificationService> service;
    std::unique_ptr<QMainWindow> window;
    MainApp* app = nullptr;
};

// The PIN (a product's code here) and a code-like text typed on the lock over each page that
// listens to keys: none of it reaches the page, no scan, no snack bar with the PIN.
TEST_F(KeyboardTest, NothingTypedOnTheLockReachesThePageBelow) {
    const struct Page {
        const char* name;
        std::function<QWidget*(KeyboardTest&)> open;  // returns the widget that had the focus
    } pages[] = {
        {"invoice form",
         [](KeyboardTest& t) -> QWidget* {
             CreateInvoiceScreen* form = t.openInvoiceForm();
             t.choose(form->customerBox(), "Asha");
             return form->customerBox();
         }},
        {"scanner page over the invoice form",
         [](KeyboardTest& t) -> QWidget* {
             CreateInvoiceScreen* form = t.openInvoiceForm();
             QTest::mouseClick(form->scanButton(), Qt::LeftButton);
             BarcodeScannerScreen* scanner = nullptr;
             EXPECT_TRUE(waitUntil([&] { return (scanner = t.window->findChild<BarcodeScannerScreen*>()) && scanner->isVisible(); }));
             return scanner;
         }},
        {"search",
         [](KeyboardTest& t) -> QWidget* {
             t.router().go(QStringLiteral("/search"));
             EXPECT_TRUE(t.arrive(QStringLiteral("/search")));
             auto* search = qobject_cast<SearchScreen*>(t.router().currentPage());
             focus(search->searchField()->lineEdit());
             return search->searchField()->lineEdit();
         }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        QWidget* had = page.open(*this);
        ASSERT_NE(had, nullptr);
        if (HasFatalFailure()) return;
        const QString pageLocation = router().currentPath();
        lockNow();
        if (HasFatalFailure()) return;
        // A code, then the PIN at a person's pace with Enter after it.
        scan(QStringLiteral("BOLT-10"), 20);
        for (int i = 0; i < 4; ++i) press(Qt::Key_Backspace, {}, 20);
        EXPECT_TRUE(lock()->enteredPin().isEmpty());
        type(kLockPin, 120);
        press(Qt::Key_Return, QStringLiteral("\r"), 120);
        ASSERT_TRUE(arrive(pageLocation)) << router().currentLocation().toStdString();
        press(Qt::Key_Return, QStringLiteral("\r"), 120);
        settle(100);
        for (const QString& text : snacks()) {
            EXPECT_FALSE(text.contains(kLockPin)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("POS Scanner"))) << text.toStdString();
        }
        if (auto* form = qobject_cast<CreateInvoiceScreen*>(router().currentPage())) {
            EXPECT_TRUE(form->items().isEmpty());
            EXPECT_EQ(form->customerBox()->currentText(), QString(page.name) == QStringLiteral("invoice form") ? "Asha" : "");
        }
        if (auto* search = qobject_cast<SearchScreen*>(router().currentPage())) {
            EXPECT_EQ(search->searchField()->lineEdit()->text(), QString());
        }
        // The lock closed the scanner page: no code reached its basket either.
        EXPECT_EQ(window->findChild<BarcodeScannerScreen*>(), nullptr);
    }
}

// Scans at 10, 60, 150 and 300 ms a key with each kind of widget of the form focused: the item
// comes once, and the focused widget is as it was.
TEST_F(KeyboardTest, AScanAtAnyGapChangesNothingButTheBasket) {
    CreateInvoiceScreen* form = openInvoiceForm();
    ASSERT_NE(form, nullptr);
    choose(form->customerBox(), "Asha");
    choose(form->taxBox(), "GST");
    scan(QStringLiteral("VAT-9"), 10);  // a line, for its quantity field
    ASSERT_TRUE(waitUntil([&] { return form->items().size() == 1; }));
    QLineEdit* quantity = form->itemCards().first()->quantityField()->lineEdit();
    QLineEdit* delivery = form->deliveryField()->lineEdit();
    delivery->setText(QStringLiteral("5"));
    emit delivery->textEdited(delivery->text());

    struct Focus {
        const char* name;
        QWidget* widget;
    };
    const Focus focused[] = {{"customer drop-down", form->customerBox()}, {"tax drop-down", form->taxBox()},
                             {"quantity field", quantity},                 {"delivery field", delivery},
                             {"cash segment", form->cashButton()},         {"scan button", form->scanButton()},
                             {"nothing", nullptr}};
    double bolts = 0;
    for (const int gap : {10, 60, 150, 300}) {
        for (const Focus& f : focused) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(gap) + " ms");
            if (f.widget)
                focus(f.widget);
            else if (QWidget* w = QApplication::focusWidget())
                w->clearFocus();
            const QString quantityBefore = quantity->text();
            const QString deliveryBefore = delivery->text();
            scan(QStringLiteral("BOLT-10"), gap);
            ++bolts;
            ASSERT_TRUE(waitUntil([&] { return form->items().size() == 2 && form->items()[1].quantity == bolts; }))
                << form->items().size();
            settle(20);
            EXPECT_EQ(form->customerBox()->currentText(), "Asha");
            EXPECT_EQ(form->selectedCustomer() ? form->selectedCustomer()->name() : QString(), "Asha");
            EXPECT_TRUE(form->taxBox()->currentText().startsWith("GST")) << form->taxBox()->currentText().toStdString();
            EXPECT_EQ(quantity->text(), quantityBefore);
            EXPECT_EQ(form->items()[0].quantity, 1.0);
            EXPECT_EQ(delivery->text(), deliveryBefore);
            EXPECT_EQ(form->totalsTexts()[1], "USD 5.00");
            EXPECT_TRUE(form->cashButton()->isChecked());
            EXPECT_EQ(window->findChild<BarcodeScannerScreen*>(), nullptr) << "the scan button was pressed";
            EXPECT_EQ(router().currentPath(), QStringLiteral("/invoices/create"));
        }
    }
}

// A person's keys at a person's pace stay where they were typed: in a field as typed, and in a
// drop-down as its type-ahead once the run is over.
TEST_F(KeyboardTest, APersonsTypingStaysWhole) {
    CreateInvoiceScreen* form = openInvoiceForm();
    ASSERT_NE(form, nullptr);
    QLineEdit* delivery = form->deliveryField()->lineEdit();
    focus(delivery);
    delivery->selectAll();
    type(QStringLiteral("25"), 400);
    press(Qt::Key_Return, QStringLiteral("\r"), 400);
    settle(50);
    EXPECT_EQ(delivery->text(), "25");
    EXPECT_TRUE(form->items().isEmpty());

    choose(form->customerBox(), "Asha");
    focus(form->customerBox());
    type(QStringLiteral("b"), 20);
    fakes.clock->current = fakes.clock->current.addMSecs(400);  // the run is over
    EXPECT_TRUE(waitUntil([&] { return form->customerBox()->currentText() == "Bilal"; }))
        << form->customerBox()->currentText().toStdString();
    EXPECT_TRUE(form->items().isEmpty());
}

// The scanner page, opened from the item form with no camera: a gun's code is the code, as
// if typed into the manual entry; the page has one bar, with its back arrow in it.
TEST_F(KeyboardTest, TheScannerPageTakesAGunsCode) {
    router().go(QStringLiteral("/inventory"));
    router().push(QStringLiteral("/inventory/create"));
    ASSERT_TRUE(arrive(QStringLiteral("/inventory/create")));
    auto* item = qobject_cast<CreateItemScreen*>(router().currentPage());
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item->scanButton(), Qt::LeftButton);
    BarcodeScannerScreen* scanner = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (scanner = window->findChild<BarcodeScannerScreen*>()) && scanner->isVisible(); }));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("overlayBack")), nullptr) << "a second bar over the page";
    auto* back = scanner->findChild<IconButton*>(QStringLiteral("scannerBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_LT(back->mapTo(window.get(), QPoint(0, 0)).y(), 56);

    for (const int gap : {10, 150, 300}) {
        SCOPED_TRACE(gap);
        ASSERT_TRUE(waitUntil([&] { return (scanner = window->findChild<BarcodeScannerScreen*>()) && scanner->isVisible(); }));
        scan(QStringLiteral("ABC-%1").arg(gap), gap);
        ASSERT_TRUE(waitUntil([&] { return item->codeField()->lineEdit()->text() == QStringLiteral("ABC-%1").arg(gap); }))
            << item->codeField()->lineEdit()->text().toStdString();
        EXPECT_TRUE(waitUntil([&] { return window->findChild<BarcodeScannerScreen*>() == nullptr; }));
        EXPECT_EQ(router().currentPath(), QStringLiteral("/inventory/create"));
        if (gap != 300) QTest::mouseClick(item->scanButton(), Qt::LeftButton);
    }
    // Its own back arrow closes it without a code.
    QTest::mouseClick(item->scanButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (scanner = window->findChild<BarcodeScannerScreen*>()) && scanner->isVisible(); }));
    QTest::mouseClick(scanner->findChild<IconButton*>(QStringLiteral("scannerBack")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return window->findChild<BarcodeScannerScreen*>() == nullptr; }));
    EXPECT_EQ(item->codeField()->lineEdit()->text(), QStringLiteral("ABC-300"));
}

// Escape closes the top panel or goes back one page; a form with input asks first; on a root
// page it does nothing, however often it comes.
TEST_F(KeyboardTest, NoNumberOfEscapesClosesTheWindow) {
    auto escapes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            press(Qt::Key_Escape);
            settle(20);
        }
    };
    escapes(5);
    EXPECT_EQ(router().currentPath(), QStringLiteral("/dashboard"));
    router().go(QStringLiteral("/customers"));
    ASSERT_TRUE(arrive(QStringLiteral("/customers")));
    router().push(QStringLiteral("/customers/create"));
    ASSERT_TRUE(arrive(QStringLiteral("/customers/create")));
    escapes(1);  // nothing typed: back at once
    ASSERT_TRUE(arrive(QStringLiteral("/customers")));
    escapes(5);
    EXPECT_EQ(router().currentPath(), QStringLiteral("/customers"));

    router().push(QStringLiteral("/customers/create"));
    ASSERT_TRUE(arrive(QStringLiteral("/customers/create")));
    auto* form = qobject_cast<CreateContactScreen*>(router().currentPage());
    ASSERT_NE(form, nullptr);
    focus(form->nameField()->lineEdit());
    type(QStringLiteral("Zara"), 400);
    EXPECT_TRUE(form->hasUnsavedInput());
    escapes(1);

    ConfirmDialog* question = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (question = ConfirmDialog::of(form)) != nullptr; }));
    EXPECT_EQ(question->title(), tx("leave_form_title"));
    escapes(1);  // closes the question only
    EXPECT_TRUE(waitUntil([&] { return ConfirmDialog::of(form) == nullptr; }));
    EXPECT_EQ(router().currentPath(), QStringLiteral("/customers/create"));
    EXPECT_EQ(form->nameField()->lineEdit()->text(), "Zara");
    // The sidebar asks as well.
    QWidget* tile = window->findChild<QWidget*>(QStringLiteral("NavTile_dashboard"));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (question = ConfirmDialog::of(form)) != nullptr; }));
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return ConfirmDialog::of(form) == nullptr; }));
    EXPECT_EQ(router().currentPath(), QStringLiteral("/customers/create"));
    escapes(1);
    ASSERT_TRUE(waitUntil([&] { return (question = ConfirmDialog::of(form)) != nullptr; }));
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(arrive(QStringLiteral("/customers")));

    // A sheet over a root page: Escape closes the sheet, the next ones do nothing.
    BottomSheet::open(router().currentPage(), new QPushButton(QStringLiteral("Choose")));
    ASSERT_TRUE(waitUntil([&] { return window->findChild<BottomSheet*>() && window->findChild<BottomSheet*>()->isVisible(); }));
    escapes(1);
    EXPECT_TRUE(waitUntil([&] {
        BottomSheet* sheet = window->findChild<BottomSheet*>();
        return !sheet || !sheet->isVisible();
    }));
    escapes(10);
    EXPECT_EQ(router().currentPath(), QStringLiteral("/customers"));
    EXPECT_TRUE(window->isVisible());
}

// A PIN dialog of the security screen that the lock closes ends without a word about a PIN.
TEST_F(KeyboardTest, APinDialogTheLockClosesEndsSilently) {
    router().go(QStringLiteral("/settings"));
    router().push(QStringLiteral("/settings/security"));
    ASSERT_TRUE(arrive(QStringLiteral("/settings/security")));
    QWidget* security = router().currentPage();
    settle(100);
    // The switch is on (a PIN is set): turning it off asks for the PIN.
    ToggleSwitch* pinSwitch = qobject_cast<SecurityScreen*>(security)->lockSwitch();
    ASSERT_NE(pinSwitch, nullptr);
    ASSERT_TRUE(waitUntil([&] { return pinSwitch->isOn(); }));
    QTest::mouseClick(pinSwitch, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<PinDialog*>() && window->findChild<PinDialog*>()->isVisible(); }));
    lockNow();
    if (HasFatalFailure()) return;
    settle(100);
    for (const QString& text : snacks()) {
        EXPECT_NE(text, tx("wrong_pin"));
        EXPECT_NE(text, tx("passwords_do_not_match"));
    }
    type(kLockPin);
    ASSERT_TRUE(arrive(QStringLiteral("/settings/security")))
        << router().currentLocation().toStdString() << " entered " << (lock() ? lock()->enteredPin().toStdString() : "")
        << " focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    settle(100);
    for (const QString& text : snacks()) EXPECT_NE(text, tx("wrong_pin"));
    EXPECT_TRUE(fakes.secureStore->values.contains(PinLockService::pinKey));
}

}  // namespace
}  // namespace kesto
