/*
 * Lists the current company's tax rates and lets the user add or delete them. followCompany()
 * hands each company to render(), which keeps one subscription to that company's rates and holds
 * their latest state in m_rates. From there the list view gets its state and RowColumn its tiles,
 * built one by one by buildRateTile(). A tile's delete button starts confirmDeleteRate(), which
 * only tells the repository; the changed list comes back through the subscription.
 */
#include "features/settings/screens/tax_rates_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "features/settings/data/tax_providers.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/row_column.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

namespace {
constexpr int kListMaxWidth = 860;
}

TaxRatesListScreen::TaxRatesListScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, std::nullopt, parent) {
    setObjectName(QStringLiteral("TaxRatesListScreen"));
    framePage(cells.read(routerProvider).get());
    setContentWidth(kListMaxWidth);
    setTitle(tx("tax_rates"));
    setAddButton(tx("create_tax_rate"), QColor(NeumorphicTheme::brandColor))->setObjectName(QStringLiteral("createTaxRateButton"));
    connect(this, &ListScreen::addClicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/settings/tax-rates/create")); });
    m_rows = new RowColumn;
    m_rows->setObjectName(QStringLiteral("taxRateList"));
    m_rows->rows()->setContentsMargins(0, 6, 0, 18);
    setListContent(m_rows);
    listView()->setEmptyText(tx("no_tax_rates"));

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        // These texts were set once in the constructor, so each has to be set again in the new
        // language.
        setTitle(tx("tax_rates"));
        addButton()->setText(tx("create_tax_rate"));
        listView()->setEmptyText(tx("no_tax_rates"));
    });
    // Comes last because render() needs m_rows to be in place.
    followCompany(QStringLiteral("not_available"), [this](const Company* company) { render(company); });
}

void TaxRatesListScreen::render(const Company* company) {
    if (!company) {
        m_ratesSubscription.cancel();
        // Forgetting the id makes render() subscribe afresh even if the same company comes back.
        m_ratesCompanyId.clear();
        return;
    }
    // A company that changed in other ways but kept its id keeps its subscription.
    if (company->id() != m_ratesCompanyId) {
        m_ratesCompanyId = company->id();
        // The old subscription ends first, so the former company's rates cannot overwrite m_rates.
        m_ratesSubscription.cancel();
        m_ratesSubscription = m_cells.listen(taxRatesProvider(m_ratesCompanyId), this, [this](const AsyncValue<QList<TaxRate>>& rates) {
            m_rates = rates;
            refresh();
        });
        // Replaces the former company's rates, still held in m_rates, before anything is drawn.
        m_rates = m_cells.read(taxRatesProvider(m_ratesCompanyId));
    }
    listView()->show(m_rates, [](const QList<TaxRate>& rates) { return rates.isEmpty(); });
    // Without a value, as while loading, there is nothing to build, and the rows are left as they
    // are.
    if (!m_rates.hasValue()) return;
    const QList<TaxRate> rates = m_rates.value();
    // The builder holds its own copy of the list, so its indexes stay valid even if m_rates is
    // replaced later. QList shares its data, which keeps the copy cheap.
    m_rows->setRows(int(rates.size()), [this, rates](int i) { return buildRateTile(rates[i]); });
}

QWidget* TaxRatesListScreen::buildRateTile(const TaxRate& rate) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new TintedCircle(QStringLiteral("%"), NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue), 44), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = new TextLabel(rate.name(), 16, QFont::Bold);
    name->setObjectName(QStringLiteral("taxRateName"));
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto* label = new TextLabel(taxRateLabel(rate), 13, QFont::Medium, TextLabel::Tone::Secondary);
    label->setObjectName(QStringLiteral("taxRateLabel"));
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Equal stretches above and below keep the two labels centred beside the circle.
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(label);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* remove = new DeleteIconButton;
    // The rate is captured by value, as the reference passed in need not last until the click.
    connect(remove, &QAbstractButton::clicked, this, [this, rate] { confirmDeleteRate(rate); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    inner->setMinimumHeight(48);
    auto* box = new NeumorphicBox(inner);
    box->setObjectName(QStringLiteral("taxRateTile"));
    box->setRadius(16);
    box->setInsets(QMargins(14, 10, 14, 10));
    return box;
}

QCoro::Task<> TaxRatesListScreen::confirmDeleteRate(TaxRate rate) {
    if (ConfirmDialog::of(this)) co_return;  // one question at a time
    QPointer<TaxRatesListScreen> self(this);
    CellContainer* cells = &m_cells;
    QFuture<bool> asked = confirmAction(this, tx("delete_tax_rate"),
                                        tx("delete_tax_rate_confirm") + QLatin1Char(' ') + rate.name() + QLatin1Char('?'),
                                        tx("delete"), true);
    const bool yes = co_await asked;
    // The dialog may outlast the screen, so the answer counts only while the screen exists.
    if (!yes || !self) co_return;
    // The list follows its stream; nothing to refresh by hand.
    try {
        QFuture<void> deleting = cells->read(taxRepositoryProvider)->deleteTaxRate(rate.id());
        co_await deleting;
        // The future has already finished here, so this call does not block.
        deleting.waitForFinished();  // rethrows the repository's failure
    } catch (...) {
        // Checked again, since the screen may have closed during the deletion; the failure is then
        // dropped silently.
        if (self) SnackBar::show(self, failureText(std::current_exception()), SnackBar::Kind::Error);
    }
}

}  // namespace kesto
