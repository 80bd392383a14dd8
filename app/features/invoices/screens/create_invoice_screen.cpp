#include "features/invoices/screens/create_invoice_screen.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/app_routes.h"
#include "core/state/cell_future.h"
#include "core/state/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_text.h"
#include "features/banking/data/banking_providers.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/invoices/data/invoice_providers.h"
#include "features/invoices/widgets/invoice_item_card.h"
#include "features/invoices/widgets/invoice_item_picker.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "features/invoices/widgets/quick_add_customer_dialog.h"
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "features/settings/data/tax_providers.h"
#include "shared/utils/posting_rules.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

// Sees every key press of the application once, whoever has the focus (sheets and dialogs too).
class GunKeyFilter : public QObject {
public:
    explicit GunKeyFilter(CreateInvoiceScreen* screen) : QObject(screen), m_screen(screen) { qApp->installEventFilter(this); }
    ~GunKeyFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        // A key travels from the window to the focused widget and up its parents; take it once,
        // where it is delivered first: the focused widget, or the window when nothing has focus.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus ? widget != focus : !widget->isWindow()) return false;
        return m_screen->onHardwareKey(watched, static_cast<QKeyEvent*>(event));
    }

private:
    CreateInvoiceScreen* m_screen;
};

namespace {

const QString cashMethod = QStringLiteral("cash");
const QString bankMethod = QStringLiteral("bank");

QProgressBar* thinBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    return bar;
}

TextLabel* sectionTitle(QWidget* parent) {
    auto* title = new TextLabel({}, 16, QFont::Bold, TextLabel::Tone::Primary, parent);
    title->setContentsMargins(NeumorphicBox::shadowMargin + 4, 10, 0, 0);
    return title;
}

TextLabel* errorText(QWidget* parent) {
    auto* label = new TextLabel({}, 13, QFont::Normal, TextLabel::Tone::Primary, parent);
    label->setColor(invoiceStyle::cancelRed());
    label->setWordWrap(true);
    label->hide();
    return label;
}

// Side padding matching the fields' shadow band.
QWidget* padded(QWidget* inner) {
    auto* wrap = new QWidget;
    auto* row = new QHBoxLayout(wrap);
    row->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    row->addWidget(inner);
    return wrap;
}

QPushButton* chipButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool isTextInput(const QWidget* w) {
    if (!w) return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

CreateInvoiceScreen::CreateInvoiceScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("CreateInvoiceScreen"));
    setFallback(QStringLiteral("/invoices"));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(6);

    // 1-2. Customer.
    auto* customerHead = new QHBoxLayout;
    m_customerTitle = sectionTitle(page);
    customerHead->addWidget(m_customerTitle, 1);
    m_walkIn = chipButton(page);
    m_walkIn->setObjectName(QStringLiteral("walkInButton"));
    m_walkIn->setText(QStringLiteral("Walk-in"));
    m_quickAdd = chipButton(page);
    m_quickAdd->setObjectName(QStringLiteral("quickAddButton"));
    m_quickAdd->setText(QStringLiteral("Quick Add"));
    customerHead->addWidget(m_walkIn, 0, Qt::AlignBottom);
    customerHead->addWidget(m_quickAdd, 0, Qt::AlignBottom);
    customerHead->addSpacing(NeumorphicBox::shadowMargin);
    column->addLayout(customerHead);
    m_customersLoading = thinBar(page);
    m_customersError = errorText(page);
    // The section title names the customer field; the field shows no caption of its own.
    m_customerField = new ComboField({}, page);
    m_customerField->setCaptionVisible(false);
    m_customerBox = m_customerField->comboBox();
    m_customerBox->setObjectName(QStringLiteral("customerBox"));
    m_customerBox->setMaxVisibleItems(12);
    column->addWidget(padded(m_customersLoading));
    column->addWidget(padded(m_customersError));
    column->addWidget(m_customerField);

    // 3-4. Payment method and bank.
    m_methodTitle = sectionTitle(page);
    column->addWidget(m_methodTitle);
    auto* segments = new QWidget(page);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_cash = chipButton(segments);
    m_cash->setObjectName(QStringLiteral("cashSegment"));
    m_bank = chipButton(segments);
    m_bank->setObjectName(QStringLiteral("bankSegment"));
    for (QPushButton* b : {m_cash, m_bank}) {
        b->setCheckable(true);
        b->setMinimumHeight(40);
        segmentRow->addWidget(b, 1);
    }
    auto* group = new QButtonGroup(segments);
    group->setExclusive(true);
    group->addButton(m_cash);
    group->addButton(m_bank);
    m_cash->setChecked(true);
    column->addWidget(padded(segments));
    m_bankPart = new QWidget(page);
    auto* bankColumn = new QVBoxLayout(m_bankPart);
    bankColumn->setContentsMargins(0, 6, 0, 0);
    bankColumn->setSpacing(4);
    m_banksLoading = thinBar(m_bankPart);
    m_banksError = errorText(m_bankPart);
    m_bankField = new ComboField({}, m_bankPart);
    m_bankField->setCaptionVisible(false);
    m_bankBox = m_bankField->comboBox();
    m_bankBox->setObjectName(QStringLiteral("bankBox"));
    bankColumn->addWidget(padded(m_banksLoading));
    bankColumn->addWidget(padded(m_banksError));
    bankColumn->addWidget(m_bankField);
    m_bankPart->hide();
    column->addWidget(m_bankPart);

    // 5. Dates.
    auto* dates = new QHBoxLayout;
    dates->setSpacing(0);
    m_invoiceDate = new DateField({}, page);
    m_invoiceDate->setObjectName(QStringLiteral("invoiceDateField"));
    m_dueDate = new DateField({}, page);
    m_dueDate->setObjectName(QStringLiteral("dueDateField"));
    const QDateTime now = Platform::clock().now();
    m_invoiceDate->setDate(now.date());
    m_dueDate->setDate(now.addSecs(2592000).date());
    dates->addWidget(m_invoiceDate, 1);
    dates->addWidget(m_dueDate, 1);
    column->addSpacing(6);
    column->addLayout(dates);

    // 6-7. Items and the two ways of adding them.
    m_itemsTitle = sectionTitle(page);
    column->addWidget(m_itemsTitle);
    m_cardsColumn = new QVBoxLayout;
    m_cardsColumn->setSpacing(0);
    column->addLayout(m_cardsColumn);
    auto* adders = new QHBoxLayout;
    adders->setSpacing(0);
    m_addProduct = new ColorButton({}, invoiceStyle::accentBlue(), page);
    m_addProduct->setObjectName(QStringLiteral("addProductButton"));
    m_scan = new ColorButton({}, invoiceStyle::scanSlate(), page);
    m_scan->setObjectName(QStringLiteral("scanButton"));
    adders->addWidget(m_addProduct, 3);
    adders->addWidget(m_scan, 2);
    column->addLayout(adders);

    // 8-9. Delivery and tax.
    m_chargesTitle = sectionTitle(page);
    column->addWidget(m_chargesTitle);
    m_delivery = new AmountField({}, page);
    m_delivery->setObjectName(QStringLiteral("deliveryField"));
    m_delivery->setText(QStringLiteral("0"));
    column->addWidget(m_delivery);
    auto* taxPart = new QWidget(page);
    auto* taxColumn = new QVBoxLayout(taxPart);
    taxColumn->setContentsMargins(0, 0, 0, 0);
    taxColumn->setSpacing(4);
    m_taxLoading = thinBar(taxPart);
    m_taxError = errorText(taxPart);
    m_taxField = new ComboField({}, taxPart);
    m_taxBox = m_taxField->comboBox();
    m_taxBox->setObjectName(QStringLiteral("taxBox"));
    taxColumn->addWidget(padded(m_taxLoading));
    taxColumn->addWidget(padded(m_taxError));
    taxColumn->addWidget(m_taxField);
    column->addWidget(taxPart);

    // 10. Totals.
    auto* totals = new QWidget;
    auto* grid = new QVBoxLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    auto totalRow = [&](TextLabel*& caption, TextLabel*& value, const char* name, int size, QFont::Weight weight) {
        auto* row = new QHBoxLayout;
        caption = new TextLabel({}, size, weight, TextLabel::Tone::Primary, totals);
        value = new TextLabel({}, size, weight, TextLabel::Tone::Primary, totals);
        value->setObjectName(QString::fromLatin1(name));
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(caption, 1);
        row->addWidget(value);
        return row;
    };
    grid->addLayout(totalRow(m_subtotalCaption, m_subtotalValue, "subtotalValue", 14, QFont::Normal));
    grid->addLayout(totalRow(m_deliveryCaption, m_deliveryValue, "deliveryValue", 14, QFont::Normal));
    grid->addLayout(totalRow(m_taxRowCaption, m_taxValue, "taxValue", 14, QFont::Normal));
    grid->addWidget(new Divider(totals));
    grid->addLayout(totalRow(m_totalCaption, m_totalValue, "totalValue", 18, QFont::Bold));
    m_totalValue->setColor(invoiceStyle::accentBlue());
    auto* totalsBox = new NeumorphicBox(totals);
    totalsBox->setInsets(QMargins(20, 16, 20, 16));
    column->addSpacing(8);
    column->addWidget(totalsBox);

    addWidget(page);

    // 11. Save, the form's own button.
    m_save = FormScreen::saveButton();
    m_save->setColor(invoiceStyle::accentBlue());
    m_save->setObjectName(QStringLiteral("saveInvoiceButton"));
    setSaveKey(QStringLiteral("save_invoice"));

    connect(m_walkIn, &QPushButton::clicked, this, [this] { walkIn(); });
    connect(m_quickAdd, &QPushButton::clicked, this, [this] { quickAdd(); });
    connect(m_cash, &QPushButton::clicked, this, [this] { setMethod(cashMethod); });
    connect(m_bank, &QPushButton::clicked, this, [this] { setMethod(bankMethod); });
    connect(m_customerBox, &QComboBox::activated, this, [this](int index) {
        if (m_subscribedCompany.isEmpty()) return;
        // The read value is held here: the list it points into lives only as long as it does.
        const auto read = m_cells.read(customersStreamProvider(m_subscribedCompany));
        const auto* customers = read.valueOrNull();
        if (customers && index >= 0 && index < customers->size()) m_customer = customers->at(index);
    });
    connect(m_bankBox, &QComboBox::activated, this, [this](int index) {
        if (m_subscribedCompany.isEmpty()) return;
        const auto read = m_cells.read(bankAccountsStreamProvider(m_subscribedCompany));
        const auto* banks = read.valueOrNull();
        if (banks && index >= 0 && index < banks->size()) m_bankAccount = banks->at(index);
    });
    connect(m_taxBox, &QComboBox::activated, this, [this](int index) {
        m_taxRate.reset();  // the first entry is "no tax"
        if (index > 0 && !m_subscribedCompany.isEmpty()) {
            const auto read = m_cells.read(taxRatesProvider(m_subscribedCompany));
            const auto* rates = read.valueOrNull();
            if (rates && index - 1 < rates->size()) m_taxRate = rates->at(index - 1);
        }
        refreshTotals();
    });
    connect(m_delivery->lineEdit(), &QLineEdit::textChanged, this, [this] {
        m_delivery->setError({});
        refreshTotals();
    });
    connect(m_addProduct, &QAbstractButton::clicked, this, [this] { openPicker(); });
    connect(m_scan, &QAbstractButton::clicked, this, [this] { scanWithCamera(); });
    m_save->setTask([this]() -> QCoro::Task<> { return save(); });

    refreshTabOrder();
    m_keyFilter = new GunKeyFilter(this);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateInvoiceScreen::retranslate);
    retranslate();
    pageView()->showBusy();
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { onCompany(); });
    onCompany();
}

CreateInvoiceScreen::~CreateInvoiceScreen() { *m_alive = false; }

void CreateInvoiceScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("create_invoice"));
    m_customerTitle->setText(tx("customer"));
    m_customerField->setPlaceholder(tx("select_customer"));
    m_methodTitle->setText(tx("payment_method"));
    m_cash->setText(tx("cash"));
    m_bank->setText(tx("bank_for_payment").section(QLatin1Char(' '), 0, 0));
    m_bankField->setPlaceholder(tx("select_bank_account"));
    m_invoiceDate->setLabel(tx("invoice_date"));
    m_dueDate->setLabel(tx("due_date"));
    m_itemsTitle->setText(tx("line_items"));
    m_addProduct->setText(QStringLiteral("+  ") + QStringLiteral("Add Product"));
    m_scan->setText(QStringLiteral("Scan"));
    m_chargesTitle->setText(tx("additional_charges_tax"));
    m_delivery->setLabel(tx("delivery_charges"));
    m_taxField->setLabel(tx("applicable_tax"));
    m_subtotalCaption->setText(tx("subtotal"));
    m_deliveryCaption->setText(tx("delivery"));
    m_totalCaption->setText(tx("total_amount"));
    m_save->setText(tx("save_invoice"));
    const auto& c = NeumorphicTheme::colors();
    const QColor field = NeumorphicTheme::isDark() ? c.background.lighter(125) : c.background.lighter(106);
    const QString chip = QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                        "  border-radius: 14px; padding: 4px 12px; font-weight: 600; font-size: 12px; }"
                                        "QPushButton:hover { background: %2; }")
                             .arg(c.brand.name(), field.name());
    m_walkIn->setStyleSheet(chip);
    m_quickAdd->setStyleSheet(chip);
    const QString segment = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 8px;"
                                           "  font-weight: 600; }"
                                           "QPushButton:checked { color: white; background: %4; border-color: %4; }");
    // The outer corners are rounded: the first segment sits at the start side.
    const QString leftRound = QStringLiteral("QPushButton { border-top-left-radius: 12px; border-bottom-left-radius: 12px; }");
    const QString rightRound = QStringLiteral("QPushButton { border-top-right-radius: 12px; border-bottom-right-radius: 12px; }");
    const bool rtl = textDirection() == Qt::RightToLeft;
    const QString segments = segment.arg(c.textPrimary.name(), field.name(), c.textSecondary.name(), c.brand.name());
    m_cash->setStyleSheet(segments + (rtl ? rightRound : leftRound));
    m_bank->setStyleSheet(segments + (rtl ? leftRound : rightRound));
    for (InvoiceItemCard* card : m_cards) card->retranslate();
    renderTaxRates();
    refreshTotals();
}

void CreateInvoiceScreen::onCompany() {
    const auto company = m_cells.read(currentCompanyProvider);
    const auto shown = showCompanyState(pageView(), company);
    // Loading or failing keeps the company the form had; a settled "none" clears it.
    if (company.hasValue() && !company.hasError()) m_company = shown;
    if (!shown) return;
    for (InvoiceItemCard* card : m_cards) card->setCurrency(m_company->baseCurrency());
    m_delivery->setCurrency(m_company->baseCurrency());
    subscribe(m_company->id());
    refreshTotals();
    maybeStartTour();
}

void CreateInvoiceScreen::subscribe(const QString& companyId) {
    if (companyId == m_subscribedCompany) return;
    m_subscribedCompany = companyId;
    m_customersSub = m_cells.listen(customersStreamProvider(companyId), this, [this](const auto&) { renderCustomers(); });
    m_banksSub = m_cells.listen(bankAccountsStreamProvider(companyId), this, [this](const auto&) { renderBanks(); });
    m_taxSub = m_cells.listen(taxRatesProvider(companyId), this, [this](const auto&) { renderTaxRates(); });
    // Kept warm so a scan finds the catalogue already read.
    m_productsSub = m_cells.listen(productsStreamProvider(companyId), this, [](const auto&) {});
    renderCustomers();
    renderBanks();
    renderTaxRates();
}

void CreateInvoiceScreen::renderCustomers() {
    if (m_subscribedCompany.isEmpty()) return;
    const auto customers = m_cells.read(customersStreamProvider(m_subscribedCompany));
    m_customersLoading->setVisible(!customers.hasValue() && !customers.hasError());
    m_customersError->setVisible(customers.hasError());
    m_customerField->setVisible(customers.hasValue() && !customers.hasError());
    if (customers.hasError()) {
        m_customersError->setText(tx("error") + QStringLiteral(": ") + failureText(customers.error()));
        return;
    }
    if (!customers.hasValue()) return;
    m_customerBox->clear();
    int selected = -1;
    for (const Customer& c : customers.value()) {
        m_customerBox->addItem(c.name(), c.id());
        if (m_customer && c.id() == m_customer->id()) selected = m_customerBox->count() - 1;
    }
    m_customerBox->setCurrentIndex(selected);
}

void CreateInvoiceScreen::renderBanks() {
    if (m_subscribedCompany.isEmpty()) return;
    const auto banks = m_cells.read(bankAccountsStreamProvider(m_subscribedCompany));
    m_banksLoading->setVisible(!banks.hasValue() && !banks.hasError());
    m_banksError->setVisible(banks.hasError());
    m_bankField->setVisible(banks.hasValue() && !banks.hasError());
    if (banks.hasError()) {
        m_banksError->setText(tx("error") + QStringLiteral(": ") + failureText(banks.error()));
        return;
    }
    if (!banks.hasValue()) return;
    m_bankBox->clear();
    int selected = -1;
    for (const BankAccount& b : banks.value()) {
        m_bankBox->addItem(b.bankName() + QStringLiteral(" \u2014 ") + b.accountName(), b.id());
        if (m_bankAccount && b.id() == m_bankAccount->id()) selected = m_bankBox->count() - 1;
    }
    m_bankBox->setCurrentIndex(selected);
}

void CreateInvoiceScreen::renderTaxRates() {
    if (m_subscribedCompany.isEmpty()) return;
    const auto rates = m_cells.read(taxRatesProvider(m_subscribedCompany));
    m_taxLoading->setVisible(!rates.hasValue() && !rates.hasError());
    m_taxError->setVisible(rates.hasError());
    m_taxField->setVisible(rates.hasValue() && !rates.hasError());
    if (rates.hasError()) {
        m_taxError->setText(tx("error") + QStringLiteral(": ") + failureText(rates.error()));
        return;
    }
    if (!rates.hasValue()) return;
    m_taxBox->clear();
    m_taxBox->addItem(tx("no_tax"), QString());
    int selected = 0;
    for (const TaxRate& r : rates.value()) {
        m_taxBox->addItem(invoiceForm::taxRateLabel(r), r.id());
        if (m_taxRate && r.id() == m_taxRate->id()) selected = m_taxBox->count() - 1;
    }
    m_taxBox->setCurrentIndex(selected);
    // A rate deleted meanwhile is no longer charged: the totals follow what the box shows.
    if (m_taxRate && selected == 0) {
        m_taxRate.reset();
        refreshTotals();
    }
}

void CreateInvoiceScreen::setMethod(const QString& method) {
    m_method = method;
    m_cash->setChecked(method == cashMethod);
    m_bank->setChecked(method == bankMethod);
    // Back to cash keeps the chosen account; save ignores it then.
    m_bankPart->setVisible(method == bankMethod);
}

void CreateInvoiceScreen::addItem(const InvoiceFormItem& item) {
    m_items.append(item);
    rebuildCards();
}

void CreateInvoiceScreen::rebuildCards() {
    // Cards follow the items one to one; existing cards are kept so a field being typed in
    // keeps its focus.
    const QString currency = m_company ? m_company->baseCurrency() : QString();
    while (m_cards.size() > m_items.size()) {
        InvoiceItemCard* card = m_cards.takeLast();
        card->hide();
        card->deleteLater();
    }
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (i < m_cards.size() && m_cards[i]->property("productId").toString() == m_items[i].product.id()) {
            m_cards[i]->show(m_items[i]);
            continue;
        }
        auto* card = new InvoiceItemCard(m_items[i], currency);
        card->setProperty("productId", m_items[i].product.id());
        connect(card, &InvoiceItemCard::quantityEdited, this, [this, card](double q) {
            const qsizetype at = m_cards.indexOf(card);
            if (at < 0) return;
            m_items[at].quantity = q;
            card->show(m_items[at]);
            refreshTotals();
        });
        connect(card, &InvoiceItemCard::priceEdited, this, [this, card](double p) {
            const qsizetype at = m_cards.indexOf(card);
            if (at < 0) return;
            m_items[at].unitPrice = p;
            card->show(m_items[at]);
            refreshTotals();
        });
        connect(card, &InvoiceItemCard::removeClicked, this, [this, card] {
            const qsizetype at = m_cards.indexOf(card);
            if (at < 0) return;
            m_items.removeAt(at);
            m_cards.removeAt(at);
            card->hide();
            card->deleteLater();
            refreshTotals();
            refreshTabOrder();
        });
        if (i < m_cards.size()) {
            InvoiceItemCard* old = m_cards[i];
            m_cards[i] = card;
            old->hide();
            old->deleteLater();
        } else {
            m_cards.append(card);
        }
        m_cardsColumn->insertWidget(int(i), card);
    }
    refreshTotals();
    refreshTabOrder();
}

void CreateInvoiceScreen::refreshTabOrder() {
    // Tab walks the form top to bottom as it reads; the save button, made before the form's
    // content, would otherwise come straight after the first field.
    QList<QWidget*> chain;
    chain << m_customerBox << m_walkIn << m_quickAdd << m_cash << m_bank << m_bankBox << m_invoiceDate->lineEdit()
          << m_invoiceDate->calendarButton() << m_dueDate->lineEdit() << m_dueDate->calendarButton();
    for (InvoiceItemCard* card : m_cards)
        chain << card->quantityField()->lineEdit() << card->priceField()->lineEdit() << card->removeButton();
    chain << m_addProduct << m_scan << m_delivery->lineEdit() << m_taxBox << m_save;
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

bool CreateInvoiceScreen::isSaving() const { return m_save->isBusy(); }

InvoiceTotals CreateInvoiceScreen::currentTotals() const {
    return invoiceForm::totals(m_items, invoiceForm::deliveryOf(m_delivery->text()),
                               m_taxRate ? std::optional<double>(m_taxRate->rate()) : std::nullopt);
}

void CreateInvoiceScreen::refreshTotals() {
    const QString currency = m_company ? m_company->baseCurrency() : QString();
    const InvoiceTotals t = currentTotals();
    m_subtotalValue->setText(CurrencyUtils::formatPlain(currency, t.subtotal));
    m_deliveryValue->setText(CurrencyUtils::formatPlain(currency, t.delivery));
    m_taxRowCaption->setText(tx("tax") + QStringLiteral(" (") + (m_taxRate ? m_taxRate->name() : QStringLiteral("0%")) +
                             QStringLiteral(")"));
    m_taxValue->setText(CurrencyUtils::formatPlain(currency, t.tax));
    m_totalValue->setText(CurrencyUtils::formatPlain(currency, t.total));
}

QStringList CreateInvoiceScreen::totalsTexts() const {
    return {m_subtotalValue->text(), m_deliveryValue->text(), m_taxRowCaption->text(), m_taxValue->text(),
            m_totalValue->text()};
}

QFuture<BarcodeScanFeedback> CreateInvoiceScreen::handleScannedCode(const QString& code) {
    if (m_subscribedCompany.isEmpty()) {
        QList<InvoiceFormItem> unchanged = m_items;
        return QtFuture::makeReadyFuture(invoiceForm::handleScannedCode(unchanged, {}, code));
    }
    // A scan right after opening waits for the catalogue instead of finding nothing.
    QFuture<QList<Product>> products = cellFuture(m_cells, productsStreamProvider(m_subscribedCompany));
    return products.then(this, [this, code](const QList<Product>& list) {
        const BarcodeScanFeedback feedback = invoiceForm::handleScannedCode(m_items, list, code);
        if (feedback.success) rebuildCards();
        return feedback;
    });
}

bool CreateInvoiceScreen::onHardwareKey(QObject*, QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier);
    const QString raw = m_gun.buffer();
    const std::optional<QString> code =
        m_gun.key(Platform::clock().now().toMSecsSinceEpoch(), enter, enter ? QString() : event->text());
    if (!enter || !code) return false;
    // An Enter in a field the user is typing in stays the field's, unless the keys came at a
    // scanner's speed; then the code typed into the field is taken back out of it.
    QWidget* focus = QApplication::focusWidget();
    if (isTextInput(focus)) {
        if (!m_gun.lastScanWasFast()) return false;
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            const QString text = edit->text();
            if (text.endsWith(raw)) {
                edit->setText(text.left(text.size() - raw.size()));
                emit edit->textEdited(edit->text());
            }
        }
    }
    processGunScan(*code);
    return true;
}

QCoro::Task<> CreateInvoiceScreen::processGunScan(QString code) {
    const auto alive = m_alive;
    std::optional<Company> company;
    try {
        const QFuture<std::optional<Company>> read = cellFuture(m_cells, currentCompanyProvider);
        company = co_await read;
    } catch (...) {
        co_return;
    }
    if (!*alive || !company) co_return;
    BarcodeScanFeedback feedback;
    try {
        const QFuture<BarcodeScanFeedback> handled = handleScannedCode(code);
        feedback = co_await handled;
    } catch (...) {
        co_return;
    }
    if (!*alive) co_return;
    SnackBar::show(this, QStringLiteral("POS Scanner: ") + feedback.message,
                   feedback.success ? SnackBar::Kind::Success : SnackBar::Kind::Warning, 2000);
}

QCoro::Task<> CreateInvoiceScreen::walkIn() {
    if (!m_company) co_return;
    const auto alive = m_alive;
    try {
        const QFuture<Customer> read = m_cells.read(contactsRepositoryProvider)->getOrCreateWalkInCustomer(m_company->id());
        const Customer customer = co_await read;
        if (!*alive) co_return;
        m_customer = customer;
        renderCustomers();
    } catch (...) {
        const QString text = tx("error") + QStringLiteral(": ") + failureText(std::current_exception());
        if (*alive) SnackBar::show(this, text, SnackBar::Kind::Error);
    }
}

QCoro::Task<> CreateInvoiceScreen::quickAdd() {
    if (!m_company) co_return;
    const QString companyId = m_company->id();
    CellContainer* cells = &m_cells;
    auto* dialog = new QuickAddCustomerDialog(
        [cells, companyId](const QString& name, const std::optional<QString>& phone) {
            return cells->read(contactsRepositoryProvider)->createCustomer(companyId, name, NewCustomerFields{.phone = phone});
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CreateInvoiceScreen> self(this);
    connect(dialog, &QDialog::finished, this, [self, dialog](int result) {
        if (!self || result != QDialog::Accepted || !dialog->customer()) return;
        self->m_customer = *dialog->customer();
        self->renderCustomers();
        SnackBar::show(self, QStringLiteral("Customer \"") + dialog->customer()->name() + QStringLiteral("\" added & selected!"),
                       SnackBar::Kind::Success, 2000);
    });
    dialog->open();
    co_return;
}

QCoro::Task<> CreateInvoiceScreen::openPicker() {
    if (!m_company) co_return;
    const auto alive = m_alive;
    const QString currency = m_company->baseCurrency();
    QList<Product> products;
    try {
        const QFuture<QList<Product>> read = cellFuture(m_cells, productsStreamProvider(m_company->id()));
        products = co_await read;
    } catch (...) {
        const QString text = tx("error") + QStringLiteral(": ") + failureText(std::current_exception());
        if (*alive) SnackBar::show(this, text, SnackBar::Kind::Error);
        co_return;
    }
    if (!*alive) co_return;
    BottomSheet* sheet = InvoiceItemPicker::open(this, products, currency);
    auto* picker = qobject_cast<InvoiceItemPicker*>(sheet->content());
    connect(picker, &InvoiceItemPicker::picked, this, [this](const Product& p) { addItem(invoiceForm::itemFor(p)); });
}

QCoro::Task<> CreateInvoiceScreen::scanWithCamera() {
    const auto alive = m_alive;
    std::optional<Company> company;
    try {
        const QFuture<std::optional<Company>> read = cellFuture(m_cells, currentCompanyProvider);
        company = co_await read;
    } catch (...) {
    }
    if (!*alive) co_return;
    BarcodeScannerScreen::Options options;
    options.title = QStringLiteral("POS Rapid Basket Scanner");
    options.continuous = true;
    options.currency = company ? company->baseCurrency() : QStringLiteral("Rs");
    options.itemCount = invoiceForm::itemCount(m_items);
    options.total = invoiceForm::itemsTotal(m_items);
    QPointer<CreateInvoiceScreen> self(this);
    options.onScan = [self](const QString& code) -> QFuture<std::optional<BarcodeScanFeedback>> {
        if (!self) return QtFuture::makeReadyFuture(std::optional<BarcodeScanFeedback>());
        return self->handleScannedCode(code).then(
            [](const BarcodeScanFeedback& feedback) { return std::optional<BarcodeScanFeedback>(feedback); });
    };
    auto* scanner = new BarcodeScannerScreen(std::move(options));
    PageOverlay* overlay = PageOverlay::push(this, scanner);
    connect(scanner, &BarcodeScannerScreen::finished, overlay, &PageOverlay::finish);
    const QFuture<QVariant> closed = overlay->result();
    co_await closed;
}

bool CreateInvoiceScreen::validateFields() {
    bool ok = true;
    auto check = [&](auto* field, const std::function<void()>& rule) {
        try {
            rule();
            field->setError({});
        } catch (const AppException& e) {
            field->setError(e.message());
            ok = false;
        }
    };
    if (!m_invoiceDate->validate()) ok = false;
    if (!m_dueDate->validate()) ok = false;
    const double delivery = invoiceForm::deliveryOf(m_delivery->text());
    check(m_delivery, [&] { PostingRules::requireNotNegative(delivery, QStringLiteral("Delivery charges")); });
    for (qsizetype i = 0; i < m_items.size() && i < m_cards.size(); ++i) {
        const InvoiceFormItem item = m_items[i];
        check(m_cards[i]->quantityField(), [&] { PostingRules::requireQuantity(item.quantity); });
        check(m_cards[i]->priceField(), [&] { PostingRules::requireUnitPrice(item.unitPrice); });
    }
    return ok;
}

void CreateInvoiceScreen::showRefusal(const QString& message) {
    // The repository names the field its refusal is about.
    auto starts = [&](const char* field) { return message.startsWith(QLatin1String(field)); };
    if (starts("Invoice date")) m_invoiceDate->setError(message);
    if (starts("Due date")) m_dueDate->setError(message);
    if (starts("Delivery charges")) m_delivery->setError(message);
    if (starts("Quantity") || starts("Unit price")) validateFields();
}

namespace {
// A check of the form that stops the save: the save button shows its text as it is.
struct FormAlert : std::runtime_error {
    explicit FormAlert(const QString& text) : std::runtime_error(text.toStdString()) {}
};
QString errorPrefixed(std::exception_ptr e) { return tx("error") + QStringLiteral(": ") + failureText(e); }
}  // namespace

QCoro::Task<> CreateInvoiceScreen::save() {
    // The save button runs one save at a time: a second press while this runs is ignored.
    if (!m_company) co_return;
    const auto alive = m_alive;
    const Company company = *m_company;
    CellContainer* cells = &m_cells;

    // 1. Without a customer the sale goes to the walk-in customer, before any check.
    if (!m_customer) {
        Customer customer = co_await [&]() -> QCoro::Task<Customer> {
            try {
                const QFuture<Customer> walkIn = cells->read(contactsRepositoryProvider)->getOrCreateWalkInCustomer(company.id());
                co_return co_await walkIn;
            } catch (...) {
                throw FormAlert(errorPrefixed(std::current_exception()));
            }
        }();
        if (!*alive) co_return;
        m_customer = customer;
        renderCustomers();
    }
    const bool byBank = m_method == bankMethod;
    if (byBank && !m_bankAccount) throw FormAlert(tx("please_select_bank"));
    if (m_items.isEmpty()) throw FormAlert(tx("please_add_at_least_one_item"));
    if (!validateFields()) throw FormAlert(tx("invoice_fix_fields"));
    if (const auto shortage = invoiceForm::firstShortage(m_items))
        throw FormAlert(invoiceForm::shortageText(tx("insufficient_stock"), *shortage));
    const InvoiceTotals totals = currentTotals();
    if (byBank) {
        bool allowed = false;
        try {
            const QFuture<bool> asked = cells->read(bankingRepositoryProvider)->canReceive(m_bankAccount->id(), totals.total);
            allowed = co_await asked;
        } catch (...) {
            throw FormAlert(errorPrefixed(std::current_exception()));
        }
        if (!*alive) co_return;
        if (!allowed) throw FormAlert(tx("daily_limit_exceeded"));
    }

    NewInvoice invoice{
        .bankAccountId = byBank ? std::optional<QString>(m_bankAccount->id()) : std::nullopt,
        .companyId = company.id(),
        .createdBy = {},
        .currency = company.baseCurrency(),
        .customerId = m_customer->id(),
        .deliveryCharges = totals.delivery,
        .dueDate = businessDateText(m_dueDate->date()),
        .invoiceDate = businessDateText(m_invoiceDate->date()),
        .lines = {},
        .taxRateId = m_taxRate ? std::optional<QString>(m_taxRate->id()) : std::nullopt,
    };
    for (const InvoiceFormItem& item : m_items)
        invoice.lines.append({.description = item.description, .productId = item.product.id(), .quantity = item.quantity,
                              .unitPrice = item.unitPrice, .discountPct = 0.0, .taxRateId = std::nullopt});

    QList<Account> accounts;
    auto first = [&accounts](const std::function<bool(const Account&)>& test) -> std::optional<Account> {
        for (const Account& a : accounts)
            if (test(a)) return a;
        return std::nullopt;
    };
    QString invoiceId;
    std::optional<User> user;
    std::exception_ptr failure;
    try {
        const QFuture<QList<Account>> readAccounts = cells->read(accountsRepositoryProvider)->getAll(company.id());
        accounts = co_await readAccounts;
        const bool hasRevenue = first([](const Account& a) { return a.code() == QStringLiteral("4000"); }) ||
                                first([](const Account& a) { return a.type() == QStringLiteral("income"); });
        if (!hasRevenue) throw AppException(tx("revenue_account_not_found"));
        const QFuture<std::optional<User>> readUser = cells->read(bankingRepositoryProvider)->actingUser();
        user = co_await readUser;
        if (user) {
            invoice.createdBy = user->id();
            const QFuture<QString> created = cells->read(invoiceRepositoryProvider)->create(invoice);
            invoiceId = co_await created;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) co_return;
    if (failure) {
        // The repository names the field it refused; the form keeps everything entered.
        try {
            std::rethrow_exception(failure);
        } catch (const AppException& e) {
            showRefusal(e.message());
        } catch (...) {
        }
        throw FormAlert(errorPrefixed(failure));
    }
    if (!user) throw FormAlert(tx("no_user_found"));

    // Posted at once; a refusal leaves a draft the detail screen can post, and the user is told.
    QString postFailure;
    try {
        std::optional<Account> receivable = first([](const Account& a) { return a.code() == QStringLiteral("1200"); });
        if (!receivable) receivable = first([](const Account& a) { return a.type() == QStringLiteral("asset"); });
        if (!receivable) throw AppException(tx("ar_account_not_found"));
        const QFuture<void> posted = cells->read(invoiceRepositoryProvider)->postInvoice(invoiceId, receivable->id(), user->id());
        co_await posted;
    } catch (...) {
        postFailure = failureText(std::current_exception());
        qDebug().noquote() << "[CreateInvoice] Auto-post notice: " + postFailure;
    }
    if (!postFailure.isEmpty())
        SnackBar::show(cells->read(routerProvider)->view(), tx("invoice_saved_not_posted") + QStringLiteral(" ") + postFailure,
                       SnackBar::Kind::Error);
    // The save button leaves the form next, while it is still the shown page.
}

void CreateInvoiceScreen::showEvent(QShowEvent* event) {
    FormScreen::showEvent(event);
    maybeStartTour();
}

void CreateInvoiceScreen::maybeStartTour() {
    if (m_tourTried || !isVisible() || !pageView()->isShowingContent()) return;
    m_tourTried = true;
    QTimer::singleShot(0, this, [this] {
        auto run = [this] {
            const AgentStep step = m_cells.read(onboardingStepProvider);
            if (step == AgentStep::loading) return false;
            m_stepWait.cancel();
            if (step != AgentStep::addInvoice) return true;
            auto& flag = m_cells.notifier(agentInvoiceWalkthroughProvider);
            if (flag.state()) return true;
            try {
                ShowcaseHost* host = ShowcaseHost::of(this);
                if (!host) throw std::runtime_error("no showcase host in this window");
                host->start({{m_customerBox, tx("select_customer_walkthrough_desc")},
                             {m_addProduct, tx("add_item_walkthrough_desc")},
                             {m_save, tx("save_invoice_walkthrough_desc")}});
            } catch (const std::exception& e) {
                qDebug().noquote() << "[Showcase] Invoice walkthrough notice: " + QString::fromUtf8(e.what());
            }
            flag.complete();
            return true;
        };
        if (!run()) m_stepWait = m_cells.listen(onboardingStepProvider, this, [run](AgentStep) { run(); });
    });
}

}  // namespace kesto
