/*
 * Lists the current company's tax invoices under a card with their total. Data arrives in two
 * steps: onCompany() settles the company and subscribes to its invoices, and that subscription
 * stores each new value in m_invoices. renderInvoices() draws from m_company and m_invoices alone,
 * so a change of company, invoices, theme or language can call it at any moment. The body shows
 * the state of the company, m_list that of the invoices.
 */
#include "features/reports/screens/taxes_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "features/reports/data/reports_providers.h"
#include "features/reports/widgets/icon_badge.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

TaxesScreen::TaxesScreen(CellContainer& cells, QWidget* parent)
    : ReportPage(cells, QStringLiteral("TaxesScreen"), 860, parent) {
    setLayoutDirection(textDirection());
    header()->setTitle(tx("tax_report"));
    body()->setObjectName(QStringLiteral("taxBody"));
    QVBoxLayout* rows = this->rows();
    m_summarySlot = new QVBoxLayout;
    rows->addLayout(m_summarySlot);
    auto* heading = reportParts::text(tx("invoices_with_tax"), 18, QFont::Bold);
    heading->setObjectName(QStringLiteral("taxHeading"));
    heading->setContentsMargins(NeumorphicBox::shadowMargin, 12, NeumorphicBox::shadowMargin, 0);
    m_heading = heading;
    rows->addWidget(heading);
    m_tiles = new CardList;
    m_tiles->setObjectName(QStringLiteral("taxInvoices"));
    // A card's id is the invoice's id, given to it in renderInvoices(), so it completes the route
    // as it stands.
    connect(m_tiles, &CardList::activated, this,
            [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/invoices/detail/") + id); });
    m_list = new StateStack(m_tiles);
    rows->addWidget(m_list, 1);
    // Registered once the slot, the tiles and the list exist, since onCompany() goes on to
    // renderInvoices(), which uses all three.
    cells.listen(currentCompanyProvider, this, [this](const AsyncValue<std::optional<Company>>& c) { onCompany(c); }, true);
    cells.listen(themeModeProvider, this, [this](bool) { renderInvoices(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setLayoutDirection(textDirection());
        // The header and the heading are built once, so their texts are replaced by hand;
        // renderInvoices() covers the rest.
        header()->setTitle(tx("tax_report"));
        m_heading->setText(tx("invoices_with_tax"));
        renderInvoices();
    });
}

TaxesScreen::~TaxesScreen() { m_invoicesSubscription.release(); }

void TaxesScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    if (company.hasError()) {
        m_company.reset();
        body()->showMessage(tx("error") + QStringLiteral(": ") + company.errorMessage());
    } else if (!company.hasValue()) {
        // m_company is left alone while the company loads, so the id below does not change and the
        // invoice subscription survives a refresh.
        body()->showBusy();
    } else if (!company.value()) {
        m_company.reset();
        body()->showMessage(tx("no_business"));
    } else {
        m_company = company.value();
        body()->showContent();
    }
    const QString id = m_company ? m_company->id() : QString();
    // Only another id subscribes anew. The same company with, say, a new base currency keeps its
    // invoices and is just drawn again at the end.
    if (id != m_watchedCompany) {
        m_watchedCompany = id;
        // The old subscription ends before the new one starts, and its rows are dropped, so one
        // company's invoices never appear under another.
        m_invoicesSubscription.cancel();
        m_invoices = {};
        if (!id.isEmpty()) {
            m_invoicesSubscription = m_cells.listen(taxInvoicesProvider(id), this, [this](const AsyncValue<QList<TaxInvoiceRow>>& rows) {
                m_invoices = rows;
                renderInvoices();
            });
            // This listener, unlike the company's, is not asked for a first call, so the present
            // value is read by hand; invoices already loaded would otherwise wait for the next
            // change.
            m_invoices = m_cells.read(taxInvoicesProvider(id));
        }
    }
    renderInvoices();
}

void TaxesScreen::renderInvoices() {
    // Without a company the body shows its own message over this page, so there is nothing to
    // draw.
    if (!m_company) return;
    const QString currency = m_company->baseCurrency();
    if (m_summary) {
        m_summary->hide();
        m_summary->deleteLater();
        // Cleared because the error branch returns without a new card; a pointer left here would
        // dangle once the old card is deleted.
        m_summary = nullptr;
    }
    if (m_invoices.hasError()) {
        m_list->showMessage(tx("error") + QStringLiteral(": ") + m_invoices.errorMessage());
        return;  // no summary card for a failed list
    }
    if (!m_invoices.hasValue()) {
        // The spinner takes the card's place and is kept in m_summary, so the next render removes
        // it just as it would a card.
        auto* busy = new QWidget;
        busy->setFixedHeight(100);
        (new QVBoxLayout(busy))->addWidget(new LoadingSpinner, 0, Qt::AlignCenter);
        m_summary = busy;
        m_summarySlot->addWidget(busy);
        m_list->showBusy();
        return;
    }
    const QList<TaxInvoiceRow>& invoices = m_invoices.value();
    double total = 0;
    // Summed from the very rows listed below, so the card and the list agree: taxes of 12.50 and
    // 7.25 give 19.75.
    for (const TaxInvoiceRow& invoice : invoices) total += invoice.taxAmount;
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(4, 6, 4, 6);
    v->setSpacing(8);
    QColor faded(Qt::white);
    faded.setAlphaF(0.7f);
    v->addWidget(reportParts::text(tx("total_tax_collected"), 14, QFont::Normal, false, faded));
    auto* amount = reportParts::text(CurrencyUtils::format(currency, total), 32, QFont::Bold, false, QColor(Qt::white));
    amount->setObjectName(QStringLiteral("totalTax"));
    v->addWidget(amount);
    auto* card = new NeumorphicBox(content);
    card->setRadius(20);
    card->setInsets(QMargins(24, 20, 24, 20));
    card->setColor(ReportColors::accent());
    card->setObjectName(QStringLiteral("taxSummary"));
    m_summary = card;
    m_summarySlot->addWidget(card);

    // The summary is already in place, so an empty list shows a total of zero above the message.
    if (invoices.isEmpty()) {
        m_list->showMessage(tx("no_data"));
        return;
    }
    // A tile still showing the same figures is kept across a refresh (the language is in the texts).
    const QString language = AppLocalization::instance().language();
    // The three functions give a record's id, build its card, and hash what the card shows; the
    // same id with the same hash keeps its card.
    m_tiles->setRecords(
        invoices, [](const TaxInvoiceRow& invoice) { return invoice.id; },
        [this, currency](const TaxInvoiceRow& invoice) {
            auto* row = new CardRow(buildTaxInvoiceTile(invoice, currency), invoice.id);
            row->setRadius(20);
            return row;
        },
        [currency, language](const TaxInvoiceRow& invoice) {
            // Covers the values that buildTaxInvoiceTile() prints. A figure added to the tile has
            // to be added here too, or a change in it alone would leave the old tile standing.
            return size_t(qHashMulti(0, invoice.invoiceNumber, invoice.invoiceDate, invoice.taxAmount, invoice.subtotal,
                                     invoice.deliveryCharges, currency, language));
        });
    m_list->showContent();
}

QWidget* TaxesScreen::buildTaxInvoiceTile(const TaxInvoiceRow& invoice, const QString& currency) {
    auto* content = new QWidget;
    auto* h = new QHBoxLayout(content);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(14);
    h->addWidget(new IconBadge(AppIcon::Receipt, ReportColors::blueGrey(), 44, IconBadge::Shape::Circle));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(reportParts::text(tx("invoice") + u' ' + invoice.invoiceNumber, 15, QFont::Bold));
    texts->addWidget(reportParts::text(invoice.invoiceDate, 12, QFont::Normal, true));
    h->addLayout(texts, 1);
    auto* amounts = new QVBoxLayout;
    amounts->setSpacing(3);
    auto* tax = reportParts::text(CurrencyUtils::format(currency, invoice.taxAmount), 15, QFont::Bold, false,
                                  ReportColors::tax());
    tax->setObjectName(QStringLiteral("invoiceTax"));
    // The trailing side is the right one, and the left one in a right-to-left layout.
    tax->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amounts->addWidget(tax);
    // The amount the tax is set against includes delivery: a subtotal of 200 with charges of 15
    // reads as 215.
    auto* base = reportParts::text(
        tx("on") + u' ' + CurrencyUtils::format(currency, invoice.subtotal + invoice.deliveryCharges), 10,
        QFont::Normal, true);
    base->setObjectName(QStringLiteral("invoiceBase"));
    base->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amounts->addWidget(base);
    h->addLayout(amounts);
    return content;
}

QString TaxesScreen::totalText() const {
    // Empty while the invoices load as well: the spinner then stands in m_summary and has no label
    // of that name.
    if (!m_summary) return {};
    auto* label = m_summary->findChild<TextLabel*>(QStringLiteral("totalTax"));
    return label ? label->fullText() : QString();
}

}  // namespace kesto
