/*
 * Collects a code, a name and a type, and creates the account in the current company. The save
 * button is given three parts: a check that both texts are filled, a task that writes the account
 * and refreshes the chart, and a step that leaves the page. The combo box shows translated labels
 * but carries the raw type as item data, so a language change rewrites only the visible texts.
 */
#include "features/general_ledger/screens/create_account_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/screens/accounts_list_screen.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/text_input_field.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QLineEdit>
#include <QPainter>
#include <stdexcept>

namespace kesto {

namespace {
// The first entry has to agree with the initial value of m_selectedType, "asset": the combo box
// starts on its first item without reporting a choice.
const QStringList kAccountTypes{QStringLiteral("asset"), QStringLiteral("liability"), QStringLiteral("equity"),
                                QStringLiteral("income"), QStringLiteral("expense")};
}

CreateAccountScreen::CreateAccountScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("CreateAccountScreen"));
    m_code = addField(new TextInputField({}));
    m_code->lineEdit()->setObjectName(QStringLiteral("accountCodeField"));
    m_name = addField(new TextInputField({}));
    m_name->lineEdit()->setObjectName(QStringLiteral("accountNameField"));
    m_type = addField(new ComboField({}));
    m_type->comboBox()->setObjectName(QStringLiteral("accountTypeField"));
    // Items start with empty text; retranslate() fills in the labels from the item data at the end
    // of the constructor.
    for (const QString& type : kAccountTypes) m_type->addItem(QString(), type);
    // activated fires only when the user picks an item, so index changes made by code do not alter
    // m_selectedType.
    connect(m_type->comboBox(), &QComboBox::activated, this,
            [this](int index) { m_selectedType = m_type->comboBox()->itemData(index).toString(); });

    // Blanks count as text; nothing is trimmed. An empty code or name does nothing.
    saveButton()->setCheck([this] { return !m_code->lineEdit()->text().isEmpty() && !m_name->lineEdit()->text().isEmpty(); });
    saveButton()->setTask([this]() -> QCoro::Task<> {
        CellContainer* cells = &m_cells;
        // The fields are read before the first await, so typing while the save is running cannot
        // change what is stored.
        const QString code = m_code->lineEdit()->text(), name = m_name->lineEdit()->text(), type = m_selectedType;
        try {
            QFuture<Company> companyRead = currentCompanyFuture(*cells);
            const Company company = co_await companyRead;
            QFuture<void> created = cells->read(accountsRepositoryProvider)->create(code, company.id(), name, type);
            co_await created;
            created.waitForFinished();  // rethrows the repository's failure
            // Reached only after a successful create. It refreshes just this company's chart,
            // where the new account belongs.
            cells->invalidate(accountsWithBalancesProvider(company.id()));
        } catch (...) {
            // Turns whatever failed, the company read or the create, into a single translated
            // message for the button's error handling.
            throw std::runtime_error((tx("error") + QStringLiteral(": ") + failureText(std::current_exception())).toStdString());
        }
    });
    // Returns to the page below if there is one. When this page was opened directly there is
    // nothing to pop, so it goes to the account list instead.
    saveButton()->setDone(m_cells.read(routerProvider).get(), [this] {
        auto router = m_cells.read(routerProvider);
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/accounts"));
    });
    submitOnEnter(m_code->lineEdit());
    submitOnEnter(m_name->lineEdit());

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateAccountScreen::retranslate);
    // paintEvent() takes the background from the theme, so a theme change needs a repaint.
    cells.listen(themeModeProvider, this, [this](bool) { update(); });
    // The fields were created without labels; this first call gives them their texts and must come
    // after all three exist.
    retranslate();
}

QLineEdit* CreateAccountScreen::codeField() const { return m_code->lineEdit(); }
QLineEdit* CreateAccountScreen::nameField() const { return m_name->lineEdit(); }
QComboBox* CreateAccountScreen::typeField() const { return m_type->comboBox(); }

void CreateAccountScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

// Changes item texts but not item data or the current index, so the chosen type survives a
// language change.
void CreateAccountScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("create_account"));
    m_code->setLabel(tx("account_code"));
    m_name->setLabel(tx("account_name"));
    m_type->setLabel(tx("account_type"));
    QComboBox* box = m_type->comboBox();
    for (int i = 0; i < box->count(); ++i) box->setItemText(i, AccountsListScreen::typeLabel(box->itemData(i).toString()));
}

}  // namespace kesto
