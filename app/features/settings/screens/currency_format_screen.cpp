/*
 * Offers the base currencies in a combo box and writes the chosen code to the current company.
 * Save starts disabled; a subscription to currentCompanyProvider selects the company's own code
 * and enables Save when a company first arrives. The save task awaits the company and the write,
 * then invalidates the provider so that its readers load the new code.
 */
#include "features/settings/screens/currency_format_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/utils/app_exception.h"
#include "features/settings/data/company_profile.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <stdexcept>

namespace kesto {

CurrencyFormatScreen::CurrencyFormatScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("CurrencyFormatScreen"));
    m_heading = new TextLabel({}, 18, QFont::Bold);
    m_heading->setObjectName(QStringLiteral("baseCurrencyHeading"));
    addToCard(m_heading);
    m_description = new TextLabel({}, 13, QFont::Normal, TextLabel::Tone::Secondary);
    m_description->setObjectName(QStringLiteral("baseCurrencyDescription"));
    m_description->setWordWrap(true);
    addToCard(m_description);
    m_currency = addField(new ComboField({}));
    m_currency->setObjectName(QStringLiteral("currencyField"));
    m_currency->setCaptionVisible(false);
    // PKR is only a starting selection; it cannot be saved, because Save stays disabled until the
    // company's own code has replaced it.
    m_currency->setChoices(CompanyProfileRepository::baseCurrencies(), QStringLiteral("PKR"));
    saveButton()->setEnabled(false);

    // The database, the code and the container are fetched through the page before the first
    // await; after it the task works with these locals alone.
    saveButton()->setTask([this]() -> QCoro::Task<> {
        const auto db = m_cells.read(databaseProvider);
        const QString code = selectedCode();
        CellContainer& cells = m_cells;
        try {
            QFuture<Company> reading = currentCompanyFuture(cells);
            const Company company = co_await reading;
            QFuture<void> writing = CompanyProfileRepository::saveBaseCurrency(*db, company.id(), code);
            co_await writing;
        } catch (...) {
            // Thrown again with a translated prefix so that the task itself fails; the invalidate
            // below is then skipped.
            throw std::runtime_error((tx("error") + QStringLiteral(": ") + failureText(std::current_exception())).toStdString());
        }
        cells.invalidate(currentCompanyProvider);
    });

    m_companySub = m_cells.listen(
        currentCompanyProvider, this,
        [this](const AsyncValue<std::optional<Company>>& value) {
            // Only the first company is applied. Later values, such as the reload after a save,
            // would otherwise reset a choice the user has made since.
            if (!m_companyId.isEmpty()) return;
            const auto company = showCompanyState(pageView(), value);
            if (!company) return;
            m_companyId = company->id();
            m_currency->setChoices(CompanyProfileRepository::baseCurrencies(), company->baseCurrency());
            saveButton()->setEnabled(true);
        },
        true);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CurrencyFormatScreen::retranslate);
    retranslate();
}

QString CurrencyFormatScreen::selectedCode() const { return m_currency->currentData().toString(); }

void CurrencyFormatScreen::retranslate() {
    setTitle(tx("currency_format"));
    m_heading->setText(tx("base_currency"));
    m_description->setText(tx("base_currency_description"));
    m_currency->setLabel(tx("base_currency"));
}

}  // namespace kesto
