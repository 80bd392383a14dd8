#include "features/settings/screens/tax_rates_list_screen.h"

#include "shared/widgets/screen_header.h"
#include "shared/widgets/loading_spinner.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "features/settings/data/tax_providers.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

namespace {
constexpr int kListMaxWidth = 860;
}

TaxRatesListScreen::TaxRatesListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("TaxRatesListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 18, 28, 0);
    layout->setSpacing(10);
    m_header = ScreenHeader::forPage(cells.read(routerProvider).get(), this);
    layout->addWidget(m_header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
    cells.listen(
        currentCompanyProvider, this,
        [this](const AsyncValue<std::optional<Company>>& company) {
            m_company = company;
            render();
        },
        true);
    cells.listen(themeModeProvider, this, [this](bool) { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &TaxRatesListScreen::render);
}

void TaxRatesListScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void TaxRatesListScreen::render() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("tax_rates"));
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const Company* company = m_company.valueOrNull() && *m_company.valueOrNull() ? &**m_company.valueOrNull() : nullptr;
    if (!company || m_company.hasError()) {
        m_ratesSubscription.cancel();
        m_ratesCompanyId.clear();
    }
    if (m_company.hasError()) {
        m_content = centredMessage(tx("error") + QStringLiteral(": ") + m_company.errorMessage());
    } else if (!m_company.hasValue()) {
        m_content = new QWidget;
        (new QVBoxLayout(m_content))->addWidget(new LoadingSpinner, 0, Qt::AlignCenter);
    } else if (!company) {
        m_content = centredMessage(tx("not_available"));
    } else {
        if (company->id() != m_ratesCompanyId) {
            m_ratesCompanyId = company->id();
            m_ratesSubscription.cancel();
            m_ratesSubscription = m_cells.listen(taxRatesProvider(m_ratesCompanyId), this, [this](const AsyncValue<QList<TaxRate>>& rates) {
                m_rates = rates;
                render();
            });
            m_rates = m_cells.read(taxRatesProvider(m_ratesCompanyId));
        }
        m_content = new QWidget;
        auto* centre = new QHBoxLayout(m_content);
        centre->setContentsMargins(0, 0, 0, 0);
        auto* holder = new QWidget;
        holder->setMaximumWidth(kListMaxWidth);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        centre->addWidget(holder, 1);

        auto* create = new ColorButton(tx("create_tax_rate"), QColor(NeumorphicTheme::brandColor));
        create->setObjectName(QStringLiteral("createTaxRateButton"));
        connect(create, &ColorButton::clicked, this,
                [this] { m_cells.read(routerProvider)->push(QStringLiteral("/settings/tax-rates/create")); });
        column->addWidget(create);

        if (m_rates.hasError()) {
            column->addWidget(centredMessage(tx("error") + QStringLiteral(": ") + m_rates.errorMessage()), 1);
        } else if (!m_rates.hasValue()) {
            column->addStretch(1);
            column->addWidget(new LoadingSpinner, 0, Qt::AlignCenter);
            column->addStretch(2);
        } else if (m_rates.value().isEmpty()) {
            column->addWidget(centredMessage(tx("no_tax_rates")), 1);
        } else {
            auto* list = new QWidget;
            list->setObjectName(QStringLiteral("taxRateList"));
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 6, 0, 18);
            rows->setSpacing(0);  // the boxes' shadow bands already keep them apart
            for (const TaxRate& rate : m_rates.value()) rows->addWidget(buildRateTile(rate));
            rows->addStretch(1);
            column->addWidget(scrollingPage(list), 1);
        }
    }
    m_body->addWidget(m_content, 1);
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
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(label);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* remove = new DeleteIconButton;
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
    if (!yes || !self) co_return;
    // The list follows its stream; nothing to refresh by hand.
    try {
        QFuture<void> deleting = cells->read(taxRepositoryProvider)->deleteTaxRate(rate.id());
        co_await deleting;
        deleting.waitForFinished();  // rethrows the repository's failure
    } catch (...) {
        if (self) SnackBar::show(self, failureText(std::current_exception()), SnackBar::Kind::Error);
    }
}

}  // namespace kesto
