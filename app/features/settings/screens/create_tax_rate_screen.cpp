/*
 * Builds a two-field form for a name and a percentage and writes the input as a new tax rate of
 * the current company. The save button and the Return key of both fields lead to handleSave, a
 * coroutine that checks the fields, awaits the company, awaits the repository's create and then
 * leaves the page. m_saving is set before the first await and cleared after the last, so a second
 * request in between does nothing. A failure keeps the page open with its fields as typed and
 * shows an error bar.
 */
#include "features/settings/screens/create_tax_rate_screen.h"

#include "shared/widgets/screen_header.h"
#include "shared/widgets/loading_spinner.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/amount_parser.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "features/settings/data/tax_providers.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kesto {

// Text that parseAmount gives no value for becomes 0.0, so handleSave gets a number in that case
// and not an error.
double CreateTaxRateScreen::parseRate(const QString& text) { return parseAmount(text).value_or(0.0); }

CreateTaxRateScreen::CreateTaxRateScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("CreateTaxRateScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 18, 28, 0);
    layout->setSpacing(10);
    m_header = ScreenHeader::forPage(cells.read(routerProvider).get(), this);
    layout->addWidget(m_header);

    // Labels start empty here; retranslate fills them at the end of the constructor and again on
    // each language change.
    m_nameField = new TextInputField(QString());
    m_rateField = new TextInputField(QString());
    m_name = m_nameField->lineEdit();
    m_rate = m_rateField->lineEdit();
    m_name->setObjectName(QStringLiteral("taxNameField"));
    m_rate->setObjectName(QStringLiteral("taxRateField"));
    // Digits and one decimal point, no sign: what a numeric pad would offer.
    m_rate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), m_rate));
    m_rateField->setNumeric(true);
    // Set on the line edit itself, so the digits keep their order when retranslate turns the page
    // right-to-left.
    m_rate->setLayoutDirection(Qt::LeftToRight);
    m_rateField->addTrailing(new TextLabel(QStringLiteral("%"), 15, QFont::DemiBold, TextLabel::Tone::Secondary));

    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(2);
    fieldColumn->addWidget(m_nameField);
    fieldColumn->addWidget(m_rateField);
    auto* card = new NeumorphicBox(fields);
    card->setObjectName(QStringLiteral("taxRateFormCard"));
    card->setInsets(QMargins(10, 16, 10, 12));

    m_save = new ColorButton(QString(), QColor(NeumorphicTheme::brandColor));
    m_save->setObjectName(QStringLiteral("saveButton"));
    // The width includes the shadow margin on both sides, which leaves 260 for the button's face.
    m_save->setFixedWidth(260 + 2 * NeumorphicBox::shadowMargin);
    connect(m_save, &ColorButton::clicked, this, [this] { handleSave(); });
    for (QLineEdit* edit : {m_name, m_rate})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            // handleSave tests for empty fields before it tests m_saving, so without this check
            // Return in a field emptied during a save would show the "field required" error.
            if (!m_saving) handleSave();
        });

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 6, 0, 24);
    column->setSpacing(10);
    column->addWidget(card);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    layout->addWidget(DesktopShell::formBody(scrollingPage(form)), 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateTaxRateScreen::retranslate);
    // paintEvent reads the colours afresh each time, so a repaint is enough after a theme change.
    cells.listen(themeModeProvider, this, [this](bool) { update(); });
    retranslate();
}

void CreateTaxRateScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void CreateTaxRateScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("create_tax_rate"));
    m_nameField->setLabel(tx("tax_name_hint"));
    m_rateField->setLabel(tx("tax_rate_percentage"));
    m_name->setAccessibleName(tx("tax_name_hint"));
    m_rate->setAccessibleName(tx("tax_rate_percentage"));
    m_save->setText(tx("save"));
}

void CreateTaxRateScreen::setSaving(bool saving) {
    m_saving = saving;
    m_save->setBusy(saving);
}

QCoro::Task<> CreateTaxRateScreen::handleSave() {
    // Blanks count as text; nothing is trimmed.
    if (m_name->text().isEmpty() || m_rate->text().isEmpty()) {
        SnackBar::show(this, tx("field_required"), SnackBar::Kind::Error);
        co_return;
    }
    if (m_saving) co_return;
    // The page may be destroyed during an await. Code after one therefore reaches members only
    // behind a check of self, and uses the container through this local pointer, since m_cells
    // belongs to the page.
    QPointer<CreateTaxRateScreen> self(this);
    CellContainer* cells = &m_cells;
    // Both values are taken before the first await, so typing during the save does not change what
    // is written.
    const QString name = m_name->text();
    const double rate = parseRate(m_rate->text());
    setSaving(true);
    try {
        QFuture<Company> companyRead = currentCompanyFuture(*cells);
        const Company company = co_await companyRead;
        QFuture<void> created = cells->read(taxRepositoryProvider)->create(company.id(), name, rate);
        co_await created;
        created.waitForFinished();  // rethrows the repository's failure
        if (self) {
            auto router = cells->read(routerProvider);
            // Leave only while still shown: the user may have gone elsewhere during the save.
            if (router->isShowing(self)) {
                // A page opened without one beneath it has nothing to pop to, so it goes to the
                // list of rates instead.
                if (router->canPop())
                    router->pop();
                else
                    router->go(QStringLiteral("/settings/tax-rates"));
            }
        }
    } catch (...) {
        if (self) SnackBar::show(self, tx("error") + QStringLiteral(": ") + failureText(std::current_exception()), SnackBar::Kind::Error);
    }
    // Reached after success and failure alike, since the catch takes every exception. The early
    // returns above come before setSaving(true), so none of them leaves the button busy.
    if (self) setSaving(false);
}

}  // namespace kesto
