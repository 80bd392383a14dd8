#include "features/general_ledger/screens/create_account_screen.h"

#include "shared/widgets/screen_header.h"
#include "shared/widgets/loading_spinner.h"
#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/app_providers.h"
#include "core/state/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/screens/accounts_list_screen.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/snack_bar.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

namespace {
const QStringList kTypes{QStringLiteral("asset"), QStringLiteral("liability"), QStringLiteral("equity"),
                         QStringLiteral("income"), QStringLiteral("expense")};
}

CreateAccountScreen::CreateAccountScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("CreateAccountScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 18, 28, 0);
    layout->setSpacing(10);
    m_header = ScreenHeader::forPage(cells.read(routerProvider).get(), this);
    layout->addWidget(m_header);

    m_code = flatLineEdit(QStringLiteral("accountCodeField"));
    m_name = flatLineEdit(QStringLiteral("accountNameField"));
    m_type = flatComboBox(QStringLiteral("accountTypeField"));
    for (const QString& type : kTypes) m_type->addItem(QString(), type);
    connect(m_type, &QComboBox::activated, this, [this](int index) { m_selectedType = m_type->itemData(index).toString(); });
    m_codeField = new FormField(m_code);
    m_nameField = new FormField(m_name);
    m_typeField = new FormField(m_type);

    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(2);
    fieldColumn->addWidget(m_codeField);
    fieldColumn->addWidget(m_nameField);
    fieldColumn->addWidget(m_typeField);
    auto* card = new NeumorphicBox(fields);
    card->setObjectName(QStringLiteral("accountFormCard"));
    card->setInsets(QMargins(10, 16, 10, 12));

    m_save = new SurfaceButton(QString(), true);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setFixedWidth(260 + 2 * NeumorphicBox::shadowMargin);
    connect(m_save, &SurfaceButton::clicked, this, [this] { handleSave(); });
    for (QLineEdit* edit : {m_code, m_name})
        connect(edit, &QLineEdit::returnPressed, this, [this] { handleSave(); });

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 6, 0, 24);
    column->setSpacing(10);
    column->addWidget(card);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    layout->addWidget(DesktopShell::formBody(scrollingPage(form)), 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateAccountScreen::retranslate);
    cells.listen(themeModeProvider, this, [this](bool) { update(); });
    retranslate();
}

void CreateAccountScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void CreateAccountScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("create_account"));
    m_codeField->setCaption(tx("account_code"));
    m_nameField->setCaption(tx("account_name"));
    m_typeField->setCaption(tx("account_type"));
    for (int i = 0; i < m_type->count(); ++i) m_type->setItemText(i, AccountsListScreen::typeLabel(m_type->itemData(i).toString()));
    m_save->setText(tx("save"));
}

QCoro::Task<> CreateAccountScreen::handleSave() {
    // Blanks count as text; nothing is trimmed.
    if (m_code->text().isEmpty() || m_name->text().isEmpty() || m_saving) co_return;
    QPointer<CreateAccountScreen> self(this);
    CellContainer* cells = &m_cells;
    const QString code = m_code->text(), name = m_name->text(), type = m_selectedType;
    m_saving = true;
    m_save->setBusy(true);
    try {
        QFuture<Company> companyRead = currentCompanyFuture(*cells);
        const Company company = co_await companyRead;
        QFuture<void> created = cells->read(accountsRepositoryProvider)->create(code, company.id(), name, type);
        co_await created;
        created.waitForFinished();  // rethrows the repository's failure
        cells->invalidate(accountsWithBalancesProvider(company.id()));
        if (self) {
            auto router = cells->read(routerProvider);
            // Leave only while still shown: the user may have gone elsewhere during the save.
            if (router->isShowing(self)) {
                if (router->canPop())
                    router->pop();
                else
                    router->go(QStringLiteral("/accounts"));
            }
        }
    } catch (...) {
        if (self) SnackBar::show(self, tx("error") + QStringLiteral(": ") + failureText(std::current_exception()), SnackBar::Kind::Error);
    }
    if (!self) co_return;
    m_saving = false;
    m_save->setBusy(false);
}

}  // namespace kesto
