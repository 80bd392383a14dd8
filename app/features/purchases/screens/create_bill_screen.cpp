/*
 * Builds the bill form and runs it from three sources: the company cell, the supplier stream and
 * the user's own entries. A company that arrives starts the supplier watch, which fills the combo
 * box, while the item cards and the total are redrawn whole from m_items after each change. Adding
 * an item loads products and accounts first and then opens a dialog that answers by signal. Saving
 * relies on check() having found a supplier, because save() reads m_supplier without asking again.
 * The coroutines may outlive the screen, so those that use it after a wait test a QPointer first.
 */
#include "features/purchases/screens/create_bill_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_text.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/purchases/data/bill_texts.h"
#include "features/purchases/data/purchases_providers.h"
#include "features/purchases/screens/add_bill_item_dialog.h"
#include "shared/widgets/async_combo_field.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/document_dates.h"
#include "shared/utils/acting_user.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/line_item_card.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The button is made without a caption. retranslate() sets it, so a language change can replace
// it. The name becomes the object name.
QPushButton* textButton(AppIcon icon, const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(appIcon(icon, QColor(NeumorphicTheme::brandColor), 18));
    return button;
}

// A title at the start of one line and a text button at its end.
QHBoxLayout* titleRow(TextLabel* title, QPushButton* button, int startInset) {
    auto* row = new QHBoxLayout;
    // Both sides leave the room that the raised fields keep for their shadows, so the row lines up
    // with them. startInset moves only the title.
    row->setContentsMargins(NeumorphicBox::shadowMargin + startInset, 0, NeumorphicBox::shadowMargin, 0);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(button);
    return row;
}

// The company's items as the inventory list first delivers them, taken once.
QFuture<QList<Product>> firstProducts(CellContainer& cells, const QString& companyId) {
    // Both callbacks need the same promise and a QPromise cannot be copied, so they share it
    // through a pointer.
    auto promise = std::make_shared<QPromise<QList<Product>>>();
    promise->start();
    auto subscription = std::make_shared<Subscription>();
    // The receiver belongs to the container and not to a screen, so closing the form does not cut
    // the read short. It is deleted after the first answer, or at the latest with the container.
    auto* context = new QObject(&cells);
    *subscription = cells.read(inventoryRepositoryProvider)
                        ->watchAll(
                            companyId, context,
                            [promise, context](const QList<Product>& rows) {
                                // The watch may deliver again before the deferred deletion has
                                // run. Only the first answer counts, be it rows or an error.
                                if (promise->future().isFinished()) return;
                                promise->addResult(rows);
                                promise->finish();
                                // Deletion is deferred because this code runs inside a callback
                                // that was registered with the context.
                                context->deleteLater();
                            },
                            [promise, context](std::exception_ptr e) {
                                if (promise->future().isFinished()) return;
                                promise->setException(e);
                                promise->finish();
                                context->deleteLater();
                            });
    // This lambda keeps the subscription alive after the function returns; without it the last
    // owner would be gone at once. Connecting after watchAll() is early enough even if a callback
    // has already run, since deleteLater() waits for the event loop.
    QObject::connect(context, &QObject::destroyed, [subscription] { subscription->reset(); });
    return promise->future();
}

}  // namespace

// Labels start empty and get their texts from retranslate(), which therefore has to run after
// every widget exists. The company listener comes last because onCompany() draws into the cards
// and the total.
CreateBillScreen::CreateBillScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("CreateBillScreen"));
    setFallback(QStringLiteral("/purchases"));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 16);
    column->setSpacing(10);

    // Supplier.
    m_supplierLabel = new TextLabel({}, 13, QFont::Bold, TextLabel::Tone::Primary, page);
    m_newSupplier = textButton(AppIcon::AddCircle, "newSupplierButton", page);
    column->addLayout(titleRow(m_supplierLabel, m_newSupplier, 8));
    m_supplierField = new AsyncComboField({}, page);
    m_suppliers = m_supplierField->comboBox();
    m_suppliers->setObjectName(QStringLiteral("supplierBox"));
    column->addWidget(m_supplierField);

    // Dates: typed or picked, and refused on the field when they are not dates.
    m_dates = new DocumentDates(page);
    // save() reads the dates from these two fields, while check() validates them together through
    // m_dates.
    m_billDate = m_dates->issued();
    m_billDate->setObjectName(QStringLiteral("billDateField"));
    m_dueDate = m_dates->due();
    m_dueDate->setObjectName(QStringLiteral("dueDateField"));
    column->addWidget(m_dates);

    // Items.
    m_itemsTitle = new TextLabel({}, 18, QFont::Bold, TextLabel::Tone::Primary, page);
    m_addItem = textButton(AppIcon::Plus, "addItemButton", page);
    column->addSpacing(8);
    column->addLayout(titleRow(m_itemsTitle, m_addItem, 4));
    m_noItems = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary, page);
    m_noItems->setAlignment(Qt::AlignCenter);
    m_noItems->setMinimumHeight(60);
    column->addWidget(m_noItems);
    m_itemCards = new QWidget(page);
    // Holds item cards and nothing else, so a position in this layout is also the index in
    // m_items. itemTexts() depends on that.
    m_itemColumn = new QVBoxLayout(m_itemCards);
    m_itemColumn->setContentsMargins(0, 0, 0, 0);
    m_itemColumn->setSpacing(0);
    column->addWidget(m_itemCards);
    addWidget(page);

    // Footer: the total and Save, always in view under the scrolling part.
    auto* totalRow = new QWidget;
    auto* totalLine = new QHBoxLayout(totalRow);
    totalLine->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 0);
    m_totalLabel = new TextLabel({}, 16, QFont::Bold, TextLabel::Tone::Primary, totalRow);
    m_total = new TextLabel({}, 18, QFont::Bold, TextLabel::Tone::Primary, totalRow);
    m_total->setObjectName(QStringLiteral("billTotal"));
    m_total->setColor(AccentColors::purchases());
    totalLine->addWidget(m_totalLabel);
    totalLine->addStretch(1);
    totalLine->addWidget(m_total);
    setFixedFooter(totalRow);
    // The base class has to be named here: this class has its own saveButton(), which hides the
    // inherited one and returns m_save, not yet set at this point.
    m_save = FormScreen::saveButton();
    m_save->setColor(AccentColors::purchases());
    m_save->setObjectName(QStringLiteral("saveBillButton"));

    connect(m_newSupplier, &QPushButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/suppliers/create")); });
    connect(m_supplierField, &AsyncComboField::activated, this, [this](int row) {
        // The row counts in m_supplierList, the list last shown. A copy of the supplier is kept,
        // so the choice does not depend on that list staying in place.
        if (row >= 0 && row < m_supplierList.size()) m_supplier = m_supplierList.at(row);
    });
    connect(m_addItem, &QPushButton::clicked, this, [this] { openItemDialog(); });
    m_save->setCheck([this] { return check(); });
    m_save->setTask([this]() { return save(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateBillScreen::retranslate);
    retranslate();
    // The page starts as busy, and onCompany() then decides what it shows from the state of the
    // company.
    pageView()->showBusy();
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

// Runs once at construction and again on each language change. The layout direction is set with
// the texts, and the items are redrawn at the end because their delete tooltips are translated
// too.
void CreateBillScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("create_bill"));
    const std::pair<TextLabel*, const char*> captions[] = {
        {m_supplierLabel, "supplier"}, {m_itemsTitle, "bill_items"}, {m_noItems, "no_items_added"}, {m_totalLabel, "total"}};
    for (const auto& [label, key] : captions) label->setText(tx(key));
    m_newSupplier->setText(tx("new_supplier"));
    m_addItem->setText(tx("add_item"));
    m_supplierField->setPlaceholder(tx("select_supplier"));
    m_dates->setLabels(tx("bill_date"), tx("due_date"));
    m_save->setText(tx("save"));
    renderItems();
}

QString CreateBillScreen::messageShown() const { return pageView()->message(); }
QString CreateBillScreen::totalText() const { return m_total->fullText(); }
bool CreateBillScreen::isSaving() const { return m_save->isBusy(); }

void CreateBillScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    const auto shown = showCompanyState(pageView(), company);
    // Loading or failing keeps the company the form had; a settled "none" clears it.
    if (company.hasValue() && !company.hasError()) m_company = shown;
    if (!shown) return;
    // The total carries the company's currency, so it is redrawn even when the company is the same
    // and the supplier watch below is left alone.
    renderItems();
    if (m_suppliersCompany == m_company->id()) return;
    m_suppliersCompany = m_company->id();
    // Assigning here replaces the subscription for the previous company, so one supplier list at a
    // time feeds the form.
    m_suppliersWatch = m_cells.listen(suppliersStreamProvider(m_suppliersCompany), this, [this](const auto&) { onSuppliers(); });
    // Takes up what the stream already holds, without waiting for its next change.
    onSuppliers();
}

// The chosen supplier's id is passed along so that its row can be selected again in the new list.
// When showRows() returns false, the earlier list and the choice stay as they were.
void CreateBillScreen::onSuppliers() {
    const auto value = m_cells.read(suppliersStreamProvider(m_suppliersCompany));
    if (!m_supplierField->showRows(value, &Supplier::name, m_supplier ? m_supplier->id() : QString())) return;
    m_supplierList = value.value();
    // A supplier that is gone from the list is no longer chosen.
    if (m_supplierField->selectedRow() < 0) m_supplier.reset();
}

// Rebuilds every card instead of patching single ones, which keeps the card indexes and the total
// in step with m_items.
void CreateBillScreen::renderItems() {
    while (QLayoutItem* item = m_itemColumn->takeAt(0)) {
        // takeAt() hands back only the layout item. The card is a child of m_itemCards and would
        // stay there, still visible, if it were not deleted as well.
        delete item->widget();
        delete item;
    }
    m_noItems->setVisible(m_items.isEmpty());
    m_itemCards->setVisible(!m_items.isEmpty());
    // The amounts are worked out for the bill as a whole, and amounts.lines is read below with the
    // same index as m_items.
    const DocumentAmounts amounts = billAmounts(m_items);
    for (int i = 0; i < m_items.size(); ++i) {
        const BillLineInput& item = m_items.at(i);
        auto* line = new LineItemCard(AppIcon::Trash, AccentColors::expense());
        line->name()->setText(item.description);
        line->name()->setObjectName(QStringLiteral("itemDescription"));
        line->detail()->setText(plainNumber(item.quantity) + QStringLiteral(" x ") + CurrencyUtils::formatAmount(item.unitPrice));
        line->figure()->setText(CurrencyUtils::formatAmount(amounts.lines.at(i).total));
        line->removeButton()->setToolTip(tx("delete"));
        // The index is captured by value and stays right because each removal rebuilds all cards.
        // With three items, removing index 1 turns the former index 2 into a new card that carries
        // 1.
        connect(line->removeButton(), &QAbstractButton::clicked, this, [this, i] { removeItem(i); });
        m_itemColumn->addWidget(line);
    }
    // Until a company is known the total is formatted with an empty currency; onCompany() redraws
    // it later.
    const QString currency = m_company ? m_company->baseCurrency() : QString();
    m_total->setText(CurrencyUtils::format(currency, amounts.total));
}

// An index without a card gives an empty list, and a label that is not found is left out, so the
// result can hold fewer than three texts.
QStringList CreateBillScreen::itemTexts(int index) const {
    QStringList texts;
    QLayoutItem* item = m_itemColumn->itemAt(index);
    if (!item || !item->widget()) return texts;
    for (const char* name : {"itemDescription", "itemDetail", "itemAmount"})
        if (auto* label = item->widget()->findChild<TextLabel*>(QLatin1String(name))) texts << label->fullText();
    return texts;
}

void CreateBillScreen::removeItem(int index) {
    if (index < 0 || index >= m_items.size()) return;
    m_items.removeAt(index);
    renderItems();
}

// Does nothing without a company, while an earlier press is still loading, or while the dialog is
// visible. m_openingDialog covers the time between the press and the moment the dialog exists.
QCoro::Task<> CreateBillScreen::openItemDialog() {
    if (!m_company || m_openingDialog || (m_dialog && m_dialog->isVisible())) co_return;
    m_openingDialog = true;
    // The screen may be destroyed during the waits below. The container pointer and the company id
    // are taken as locals, so the loading itself never goes through this.
    QPointer<CreateBillScreen> self(this);
    CellContainer* cells = &m_cells;
    const QString companyId = m_company->id();
    QList<Product> products;
    QList<Account> accounts;
    try {
        products = co_await firstProducts(*cells, companyId);
        accounts = co_await cells->read(accountsRepositoryProvider)->getAll(companyId);
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (!self) co_return;
        // The flag is cleared on the failing path as well; otherwise the add button would do
        // nothing from then on.
        m_openingDialog = false;
        SnackBar::show(this, tx("error") + QStringLiteral(": ") + text, SnackBar::Kind::Error);
        co_return;
    }
    if (!self) co_return;
    m_openingDialog = false;
    // The user may have moved to another screen during the load, and the dialog would then open on
    // top of that one.
    if (!m_cells.read(routerProvider)->isShowing(this)) co_return;
    m_dialog = new AddBillItemDialog(products, accounts, this);
    connect(m_dialog, &AddBillItemDialog::itemAdded, this, [this](const BillLineInput& item) {
        m_items.append(item);
        renderItems();
    });
    // The dialog waits, with what was entered, while the new product is made; it comes back
    // with the items read again, the new one among them.
    connect(m_dialog, &AddBillItemDialog::newProductRequested, this, [this] { makeProduct(); });
    // The dialog is not waited for: lines come back through itemAdded, connected above.
    m_dialog->open();
}

// The screen and the dialog can each disappear during a wait, so both pointers are tested before
// either is used again.
QCoro::Task<> CreateBillScreen::makeProduct() {
    QPointer<CreateBillScreen> self(this);
    QPointer<AddBillItemDialog> dialog = m_dialog;
    if (!dialog || !m_company) co_return;
    const QString companyId = m_company->id();
    CellContainer* cells = &m_cells;
    dialog->hide();
    co_await cells->read(routerProvider)->push(QStringLiteral("/inventory/create"));
    if (!self || !dialog) co_return;
    try {
        const QList<Product> products = co_await firstProducts(*cells, companyId);
        if (!self || !dialog) co_return;
        dialog->setProducts(products);
    } catch (...) {
        if (self) SnackBar::show(this, tx("error") + QStringLiteral(": ") + failureText(std::current_exception()),
                                 SnackBar::Kind::Error);
    }
    // Also reached when reading the products failed: the dialog then returns with its earlier
    // product list, next to the error message. It stays hidden if another screen is showing.
    if (self && dialog && m_cells.read(routerProvider)->isShowing(this)) dialog->open();
}

// The dates are validated first but reported last. Bad dates are thus marked on their fields even
// when the supplier or the items are missing, while only one message is shown, in the order
// supplier, items, dates.
bool CreateBillScreen::check() {
    const bool datesRead = m_dates->validate();
    if (!m_supplier) {
        SnackBar::show(this, tx("please_select_supplier"), SnackBar::Kind::Error);
        return false;
    }
    if (m_items.isEmpty()) {
        SnackBar::show(this, tx("please_add_at_least_one_item"), SnackBar::Kind::Error);
        return false;
    }
    if (!datesRead) {
        SnackBar::show(this, tx("invoice_fix_fields"), SnackBar::Kind::Error);
        return false;
    }
    return true;
}

QCoro::Task<> CreateBillScreen::save() {
    // Runs inside the save button, which ignores presses while it runs (one bill per save)
    // and shows a failure in red; nothing of a failed bill is kept and the entries stay.
    CellContainer* cells = &m_cells;
    // The form's values are copied before the first wait, so edits made while saving do not reach
    // this bill. The supplier is there because check() refuses a form without one.
    NewBill bill{.supplierId = m_supplier->id(),
                 .billDate = businessDateText(m_billDate->date()),
                 .dueDate = businessDateText(m_dueDate->date()),
                 .lines = m_items};
    std::optional<User> user;
    try {
        // The company is awaited here instead of taken from m_company, and both the id and the
        // currency come from that one record.
        const Company company = co_await currentCompanyFuture(*cells);
        user = co_await actingUser(*cells->read(databaseProvider));
        if (user) {
            bill.companyId = company.id();
            bill.currency = company.baseCurrency();
            bill.createdBy = user->id();
            co_await cells->read(purchasesRepositoryProvider)->create(bill);
        }
    } catch (...) {
        const QString failure = failureText(std::current_exception());
        qDebug().noquote() << "[CreateBill] save failed:" << failure;
        // Thrown again with the text to be shown, since the save button displays what the task
        // throws.
        throw std::runtime_error((tx("error") + QStringLiteral(": ") + failure).toStdString());
    }
    // Stands outside the try block so that this message is not logged as a failed save or given
    // the error prefix. Nothing has been written in this case.
    if (!user) throw std::runtime_error(tx("no_user_found").toStdString());
}

}  // namespace kesto
