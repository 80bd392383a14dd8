/*
 * Collects the delivery charges and the tax rate of an invoice and displays figures that are
 * worked out elsewhere. An edit of either input emits changed(), and the new figures come back
 * through showTotals(). m_taxRate holds the chosen rate, and empty means no tax. setCompany()
 * decides whose rates are offered, and renderTaxRates() keeps the choice in step with that list.
 * The captions stay empty until retranslate() runs.
 */
#include "features/invoices/widgets/invoice_totals_section.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "features/settings/data/tax_providers.h"
#include "core/utils/posting_rules.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/async_combo_field.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesto {

InvoiceTotalsSection::InvoiceTotalsSection(CellContainer& cells, QWidget* parent) : InvoiceFormPart(cells, parent) {
    QVBoxLayout* column = this->column();
    m_chargesTitle = addSectionTitle();
    m_delivery = new AmountField({}, this);
    m_delivery->setObjectName(QStringLiteral("deliveryField"));
    // Set before textChanged is connected below, so the starting value doesn't emit changed().
    m_delivery->setText(QStringLiteral("0"));
    column->addWidget(m_delivery);
    column->addSpacing(2 * 4);  // room above the drop-down, as above the customer's
    m_tax = new AsyncComboField({}, this);
    taxBox()->setObjectName(QStringLiteral("taxBox"));
    column->addWidget(m_tax);

    // The panel: three figures, a divider, and the total larger in the accent colour.
    auto* totals = new QWidget;
    auto* grid = new QVBoxLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Builds one caption and value row and stores both labels through the reference parameters,
    // which is how the member pointers get their values. The caption takes the stretch and pushes
    // the figure to the trailing edge.
    auto figureRow = [&](TextLabel*& caption, TextLabel*& value, const char* name, int size, QFont::Weight weight) {
        auto* row = new QHBoxLayout;
        caption = new TextLabel({}, size, weight, TextLabel::Tone::Primary, totals);
        value = new TextLabel({}, size, weight, TextLabel::Tone::Primary, totals);
        value->setObjectName(QString::fromLatin1(name));
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(caption, 1);
        row->addWidget(value);
        grid->addLayout(row);
    };
    figureRow(m_subtotalCaption, m_subtotalValue, "subtotalValue", 14, QFont::Normal);
    figureRow(m_deliveryCaption, m_deliveryValue, "deliveryValue", 14, QFont::Normal);
    figureRow(m_taxCaption, m_taxValue, "taxValue", 14, QFont::Normal);
    grid->addWidget(new Divider(totals));
    figureRow(m_totalCaption, m_totalValue, "totalValue", 18, QFont::Bold);
    m_totalValue->setColor(invoiceStyle::accentBlue());
    auto* box = new NeumorphicBox(totals, this);
    box->setInsets(QMargins(20, 16, 20, 16));
    column->addSpacing(8);
    column->addWidget(box);

    connect(m_tax, &AsyncComboField::activated, this, [this](int row) {
        // Cleared first, so a row that can't be matched to a rate also ends as no tax. Row -1
        // stays empty, while row 1 takes the second rate of the list.
        m_taxRate.reset();  // the leading entry is "no tax"
        if (row >= 0 && !m_companyId.isEmpty()) {
            const auto read = m_cells.read(taxRatesProvider(m_companyId));
            const auto* rates = read.valueOrNull();
            // The list may be absent or shorter than the row, and at() must not be called out of
            // range.
            if (rates && row < rates->size()) m_taxRate = rates->at(row);
        }
        emit changed();
    });
    connect(m_delivery->lineEdit(), &QLineEdit::textChanged, this, [this] {
        // An old refusal disappears as soon as the text changes; validateDelivery() sets it again
        // if it still applies.
        m_delivery->setError({});
        emit changed();
    });
}

void InvoiceTotalsSection::setCompany(const Company& company) {
    // The currency is taken over before the early return, so a changed base currency of the same
    // company still arrives. Figures already on the panel keep their text until the next
    // showTotals().
    m_currency = company.baseCurrency();
    m_delivery->setCurrency(m_currency);
    if (company.id() == m_companyId) return;
    // Must be set before listening, because renderTaxRates() reads the rates by this id.
    m_companyId = company.id();
    // The assignment replaces the subscription to the previous company's rates. The callback
    // ignores the value it is given and reads the provider again.
    m_taxSub = m_cells.listen(taxRatesProvider(m_companyId), this, [this](const auto&) { renderTaxRates(); });
    renderTaxRates();
}

// The tax caption is missing here because it contains the rate's name and is built in
// showTotals(), which has to run again after a language change.
void InvoiceTotalsSection::retranslate() {
    const std::pair<TextLabel*, const char*> captions[] = {{m_chargesTitle, "additional_charges_tax"},
                                                           {m_subtotalCaption, "subtotal"},
                                                           {m_deliveryCaption, "delivery"},
                                                           {m_totalCaption, "total_amount"}};
    for (const auto& [label, key] : captions) label->setText(tx(key));
    m_delivery->setLabel(tx("delivery_charges"));
    m_tax->setLabel(tx("applicable_tax"));
    m_tax->setLeadingChoice(tx("no_tax"));
    renderTaxRates();
}

QComboBox* InvoiceTotalsSection::taxBox() const { return m_tax->comboBox(); }

QList<QWidget*> InvoiceTotalsSection::tabChain() const { return {m_delivery->lineEdit(), taxBox()}; }

double InvoiceTotalsSection::delivery() const { return invoiceForm::deliveryOf(m_delivery->text()); }

// The rule reports a negative amount by throwing; the exception's message becomes the field's
// error, and a pass clears it.
bool InvoiceTotalsSection::validateDelivery() {
    try {
        PostingRules::requireNotNegative(delivery(), QStringLiteral("Delivery charges"));
        m_delivery->setError({});
        return true;
    } catch (const AppException& e) {
        m_delivery->setError(e.message());
        return false;
    }
}

void InvoiceTotalsSection::renderTaxRates() {
    if (m_companyId.isEmpty()) return;
    // The chosen rate is looked up by its id, so it stays selected when the list changes order. An
    // empty id stands for no tax.
    const bool listed = m_tax->showRows(m_cells.read(taxRatesProvider(m_companyId)), &invoiceForm::taxRateLabel,
                                    m_taxRate ? m_taxRate->id() : QString());
    // A rate deleted meanwhile is no longer charged: the totals follow what the box shows.
    if (listed && m_taxRate && m_tax->selectedRow() < 0) {
        // Reset before the signal, so a listener that asks for taxRate() already gets none. With
        // no rate left, a further render doesn't signal again.
        m_taxRate.reset();
        emit changed();
    }
}

// Calculates nothing: the amounts come from the argument, but the rate's name comes from
// m_taxRate. The totals passed in must therefore be worked out with the current taxRate(). Without
// a rate the caption ends in " (0%)".
void InvoiceTotalsSection::showTotals(const InvoiceTotals& t) {
    m_subtotalValue->setText(CurrencyUtils::formatPlain(m_currency, t.subtotal));
    m_deliveryValue->setText(CurrencyUtils::formatPlain(m_currency, t.delivery));
    m_taxCaption->setText(tx("tax") + QStringLiteral(" (") + (m_taxRate ? m_taxRate->name() : QStringLiteral("0%")) +
                          QStringLiteral(")"));
    m_taxValue->setText(CurrencyUtils::formatPlain(m_currency, t.tax));
    m_totalValue->setText(CurrencyUtils::formatPlain(m_currency, t.total));
}

QStringList InvoiceTotalsSection::totalsTexts() const {
    return {m_subtotalValue->text(), m_deliveryValue->text(), m_taxCaption->text(), m_taxValue->text(),
            m_totalValue->text()};
}

}  // namespace kesto
