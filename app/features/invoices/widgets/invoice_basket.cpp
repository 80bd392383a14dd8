/*
 * Keeps the form's items in step with one card per item, whichever way an item arrives. m_items
 * holds the data and m_cards the widgets, matched by position, so every change must leave both
 * with the same length and order. The picker goes through addItem() and both scanners through
 * handleScannedCode(); each ends in rebuildCards(), while edits and removals on a card change its
 * item directly. The asynchronous steps are coroutines that can outlive the basket, so they check
 * a guarded pointer after waiting and before touching it.
 */
#include "features/invoices/widgets/invoice_basket.h"

#include "core/localization/app_localization.h"
#include "core/state/cell_future.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/invoices/widgets/invoice_item_card.h"
#include "features/invoices/widgets/invoice_item_picker.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "features/scanner/widgets/barcode_gun_listener.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

InvoiceBasket::InvoiceBasket(CellContainer& cells, QWidget* parent) : InvoiceFormPart(cells, parent) {
    QVBoxLayout* column = this->column();
    m_title = addSectionTitle();
    m_cardsColumn = new QVBoxLayout;
    m_cardsColumn->setSpacing(0);
    column->addLayout(m_cardsColumn);
    auto* adders = new QHBoxLayout;
    adders->setSpacing(0);
    m_addProduct = new ColorButton({}, invoiceStyle::accentBlue(), this);
    m_addProduct->setObjectName(QStringLiteral("addProductButton"));
    m_scan = new ColorButton({}, invoiceStyle::scanSlate(), this);
    m_scan->setObjectName(QStringLiteral("scanButton"));
    m_addProduct->setLeadingIcon(AppIcon::AddCircle);
    m_scan->setLeadingIcon(AppIcon::Scanner);
    // The stretch factors share the row 3 to 2: of 500 pixels, Add Product gets about 300 and Scan
    // 200.
    adders->addWidget(m_addProduct, 3);
    adders->addWidget(m_scan, 2);
    column->addLayout(adders);

    // The task returned by each of these handlers is dropped. A QCoro coroutine starts at once and
    // runs on without it, so each one has to deal with its own failures and with the basket being
    // closed meanwhile.
    connect(m_addProduct, &QAbstractButton::clicked, this, [this] { openPicker(); });
    connect(m_scan, &QAbstractButton::clicked, this, [this] { scanWithCamera(); });
    // The gun is heard while the form is the page shown, with nothing over it.
    m_gun = new BarcodeGunListener(this);
    connect(m_gun, &BarcodeGunListener::scanned, this, [this](const QString& code) { processGunScan(code); });
}

void InvoiceBasket::setCompany(const Company& company) {
    m_currency = company.baseCurrency();
    // Done before the id is compared, because the same company can come back with another base
    // currency and the cards on show must follow it.
    for (InvoiceItemCard* card : m_cards) card->setCurrency(m_currency);
    if (company.id() == m_companyId) return;
    m_companyId = company.id();
    // Kept warm so a scan finds the catalogue already read.
    m_productsSub = m_cells.listen(productsStreamProvider(m_companyId), this, [](const auto&) {});
}

void InvoiceBasket::retranslate() {
    m_title->setText(tx("line_items"));
    m_addProduct->setText(QStringLiteral("Add Product"));
    m_scan->setText(QStringLiteral("Scan"));
    for (InvoiceItemCard* card : m_cards) card->retranslate();
}

// Built from the cards of the moment, top to bottom, so a chain taken earlier is out of date once
// cardsChanged is emitted.
QList<QWidget*> InvoiceBasket::tabChain() const {
    QList<QWidget*> chain;
    for (InvoiceItemCard* card : m_cards)
        chain << card->quantityField()->lineEdit() << card->priceField()->lineEdit() << card->removeButton();
    return chain << m_addProduct << m_scan;
}

// Appends without looking for the same product, so a product picked twice gets two cards; only the
// scan path runs the matching step.
void InvoiceBasket::addItem(const InvoiceFormItem& item) {
    m_items.append(item);
    rebuildCards();
}

bool InvoiceBasket::validateCards() {
    // Each card reads its fields as typed, so a text that is no number is refused on its field
    // rather than counted as 0.
    bool ok = true;
    // The check stands left of && on purpose: the other way round, the first bad card would stop
    // the later ones from being checked and marking their fields.
    for (InvoiceItemCard* card : std::as_const(m_cards)) ok = card->checkFields() && ok;
    return ok;
}

// Surplus cards are dropped from the end, then each position is compared by product id. With cards
// A, B and items A, C, D, card A is kept and refreshed, B is replaced by C, and D is appended.
void InvoiceBasket::rebuildCards() {
    // Cards follow the items one to one; existing cards are kept so a field being typed in
    // keeps its focus.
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
        InvoiceItemCard* card = makeCard(m_items[i]);
        if (i < m_cards.size()) {
            InvoiceItemCard* old = m_cards[i];
            m_cards[i] = card;
            old->hide();
            old->deleteLater();
        } else {
            m_cards.append(card);
        }
        // A replaced card is still in the layout until its deferred deletion; inserting at i
        // pushes it one place down, and being hidden it takes no room.
        m_cardsColumn->insertWidget(int(i), card);
    }
    emit itemsChanged();
    emit cardsChanged();
}

InvoiceItemCard* InvoiceBasket::makeCard(const InvoiceFormItem& item) {
    auto* card = new InvoiceItemCard(item, m_currency);
    // This is the id rebuildCards() compares to decide whether a card can stay.
    card->setProperty("productId", item.product.id());
    // The handlers hold the card and look up its position at each signal, since a position stored
    // now would be wrong once an earlier card is removed.
    connect(card, &InvoiceItemCard::quantityEdited, this,
            [this, card](double q) { editItem(card, [q](InvoiceFormItem& it) { it.quantity = q; }); });
    connect(card, &InvoiceItemCard::priceEdited, this,
            [this, card](double p) { editItem(card, [p](InvoiceFormItem& it) { it.unitPrice = p; }); });
    connect(card, &InvoiceItemCard::removeClicked, this, [this, card] {
        const qsizetype at = m_cards.indexOf(card);
        if (at < 0) return;
        // Both lists lose the same position before any signal goes out, so a listener never sees
        // them out of step. The card is the sender of the running signal, so it is deleted later
        // rather than here.
        m_items.removeAt(at);
        m_cards.removeAt(at);
        card->hide();
        card->deleteLater();
        emit itemsChanged();
        emit cardsChanged();
    });
    return card;
}

// Changes the item first and then shows it on the card again. No card comes or goes, so
// cardsChanged is not emitted.
void InvoiceBasket::editItem(InvoiceItemCard* card, const std::function<void(InvoiceFormItem&)>& edit) {
    const qsizetype at = m_cards.indexOf(card);
    if (at < 0) return;
    edit(m_items[at]);
    card->show(m_items[at]);
    emit itemsChanged();
}

QFuture<BarcodeScanFeedback> InvoiceBasket::handleScannedCode(const QString& code) {
    // Without a company there is no catalogue: the code is matched against an empty one and a copy
    // of the items, which yields the feedback while the basket stays as it is.
    if (m_companyId.isEmpty()) {
        QList<InvoiceFormItem> unchanged = m_items;
        return QtFuture::makeReadyFuture(invoiceForm::handleScannedCode(unchanged, {}, code));
    }
    // A scan right after opening waits for the catalogue instead of finding nothing.
    QFuture<QList<Product>> products = cellFuture(m_cells, productsStreamProvider(m_companyId));
    return whenFinished(products, this, [this, code](const QList<Product>& list) {
        // m_items is read when the catalogue has arrived, not when the code was scanned, so two
        // scans waiting together build on each other's result.
        const BarcodeScanFeedback feedback = invoiceForm::handleScannedCode(m_items, list, code);
        if (feedback.success) rebuildCards();
        return feedback;
    });
}

QCoro::Task<> InvoiceBasket::openPicker() {
    if (m_companyId.isEmpty()) co_return;
    QPointer<InvoiceBasket> self(this);
    // The currency is taken along with the company whose products are read, so a change during the
    // wait does not mix the two.
    const QString currency = m_currency;
    QList<Product> products;
    try {
        const QFuture<QList<Product>> read = cellFuture(m_cells, productsStreamProvider(m_companyId));
        products = co_await read;
    } catch (...) {
        const QString text = tx("error") + QStringLiteral(": ") + failureText(std::current_exception());
        if (self) SnackBar::show(this, text, SnackBar::Kind::Error);
        co_return;
    }
    if (!self) co_return;
    BottomSheet* sheet = InvoiceItemPicker::open(this, products, currency);
    auto* picker = qobject_cast<InvoiceItemPicker*>(sheet->content());
    connect(picker, &InvoiceItemPicker::picked, this, [this](const Product& p) { addItem(invoiceForm::itemFor(p)); });
}

// The callers treat a missing company differently: the camera scanner goes on with a default
// currency, the gun scan is dropped.
QCoro::Task<std::optional<Company>> InvoiceBasket::companyNow() {
    // A company that cannot be read counts as none.
    try {
        const QFuture<std::optional<Company>> read = cellFuture(m_cells, currentCompanyProvider);
        co_return co_await read;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> InvoiceBasket::scanWithCamera() {
    QPointer<InvoiceBasket> self(this);
    const std::optional<Company> company = co_await companyNow();
    if (!self) co_return;
    BarcodeScannerScreen::Options options;
    options.title = QStringLiteral("POS Rapid Basket Scanner");
    options.continuous = true;
    options.currency = company ? company->baseCurrency() : QStringLiteral("Rs");
    // Count and total are those at opening, the scanner's starting figures.
    options.itemCount = invoiceForm::itemCount(m_items);
    options.total = invoiceForm::itemsTotal(m_items);
    // The scanner calls this for its codes and may do so after the basket is gone; it then gets an
    // empty result at once. Otherwise the feedback is wrapped to fit the optional type.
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

// The code is taken by value because a reference from the signal would be dangling after the first
// wait.
QCoro::Task<> InvoiceBasket::processGunScan(QString code) {
    QPointer<InvoiceBasket> self(this);
    const std::optional<Company> company = co_await companyNow();
    if (!self || !company) co_return;
    BarcodeScanFeedback feedback;
    try {
        const QFuture<BarcodeScanFeedback> handled = handleScannedCode(code);
        feedback = co_await handled;
    } catch (...) {
        // A catalogue that cannot be read ends the scan without a message.
        co_return;
    }
    if (!self) co_return;
    SnackBar::show(this, QStringLiteral("POS Scanner: ") + feedback.message,
                   feedback.success ? SnackBar::Kind::Success : SnackBar::Kind::NotFound, 2000);
}

}  // namespace kesto
