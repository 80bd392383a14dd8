#include "features/banking/screens/withdraw_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/app_providers.h"
#include "core/state/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/amount_parser.h"
#include "features/banking/data/banking_providers.h"
#include "features/banking/widgets/banking_parts.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/snack_bar.h"

#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {

WithdrawScreen::WithdrawScreen(CellContainer& cells, QString bankAccountId, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_id(std::move(bankAccountId)) {
    setObjectName(QStringLiteral("WithdrawScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new ScreenHeader(this);
    m_bar->setBackVisible(true);
    connect(m_bar, &ScreenHeader::backClicked, this, &WithdrawScreen::leave);
    column->addWidget(m_bar);

    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(12, 8, 12, 32);
    v->setSpacing(18);
    auto* fields = new QWidget;
    auto* f = new QVBoxLayout(fields);
    f->setContentsMargins(4, 4, 4, 4);
    f->setSpacing(8);
    m_amountLabel = fieldLabel(fields);
    f->addWidget(m_amountLabel);
    m_amount = new QLineEdit(fields);
    m_amount->setObjectName(QStringLiteral("withdrawAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setMaxLength(20);
    m_prefix = makeLabel({}, 14, true);
    setLabelColor(m_prefix, NeumorphicTheme::colors().textSecondary);
    setLineEditPrefix(m_amount, m_prefix);
    f->addWidget(m_amount);
    m_descriptionLabel = fieldLabel(fields);
    f->addWidget(m_descriptionLabel);
    m_description = new QLineEdit(fields);
    m_description->setObjectName(QStringLiteral("withdrawDescription"));
    f->addWidget(m_description);
    m_accountLabel = fieldLabel(fields);
    f->addWidget(m_accountLabel);
    m_accountsLoading = thinProgressBar(fields);
    f->addWidget(m_accountsLoading);
    m_accountsError = makeLabel({}, 13, false, fields);
    m_accountsError->setProperty("fieldText", true);
    m_accountsError->setWordWrap(true);
    setLabelColor(m_accountsError, NeumorphicTheme::errorText());
    f->addWidget(m_accountsError);
    m_accounts = new QComboBox(fields);
    m_accounts->setObjectName(QStringLiteral("withdrawAccount"));
    m_accounts->setMinimumHeight(38);
    decorateCombo(m_accounts);
    f->addWidget(m_accounts);
    connect(m_accounts, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_accountList.size()) m_selected = m_accountList.at(index);
    });
    auto* box = new NeumorphicBox(fields);
    box->setInsets({22, 18, 22, 22});
    v->addWidget(box);

    const QColor red = NeumorphicTheme::danger();
    m_confirm = formButton(red, form);
    m_confirm->setObjectName(QStringLiteral("confirmWithdrawal"));
    connect(m_confirm, &QPushButton::clicked, this, [this] { handleWithdraw(); });
    connect(m_amount, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
    v->addWidget(m_confirm, 0, Qt::AlignHCenter);
    v->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    m_body = new StateStack(DesktopShell::formBody(scroll), std::nullopt, this);
    column->addWidget(m_body, 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &WithdrawScreen::retranslate);
    retranslate();
    m_body->showBusy();
    m_accountsLoading->show();
    m_accountsError->hide();
    m_accounts->hide();
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

QString WithdrawScreen::messageShown() const { return m_body->message(); }

void WithdrawScreen::retranslate() {
    setLayoutDirection(textDirection());
    alignFieldLabels(this);
    m_bar->setTitle(tx("withdraw_funds"));
    m_amountLabel->setText(tx("withdraw_amount"));
    m_descriptionLabel->setText(tx("description"));
    m_description->setPlaceholderText(tx("withdrawal_description_hint"));
    m_accountLabel->setText(tx("gl_account"));
    m_confirm->setText(tx("confirm_withdrawal"));
}

void WithdrawScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    if (company.hasError()) {
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        return;
    }
    if (!company.hasValue()) {
        m_body->showBusy();
        return;
    }
    m_company = company.value();
    if (!m_company) {
        m_body->showMessage(tx("no_business_found"));
        return;
    }
    m_prefix->setText(m_company->baseCurrency() + QLatin1Char(' '));
    placeLineEditPrefix(m_amount, m_prefix);
    m_body->showContent();
    if (m_accountsCompanyId == m_company->id()) return;
    m_accountsCompanyId = m_company->id();
    m_cells.listen(withdrawAccountsProvider(m_accountsCompanyId), this, [this](const auto& a) { onAccounts(a); }, true);
}

void WithdrawScreen::onAccounts(const AsyncValue<QList<Account>>& accounts) {
    m_accountsLoading->setVisible(accounts.isLoading() && !accounts.hasError());
    if (accounts.hasError()) {
        m_accountsError->setText(tx("error_loading_accounts") + QStringLiteral(": ") + failureText(accounts.error()));
        m_accountsError->show();
        m_accounts->hide();
        return;
    }
    m_accountsError->hide();
    if (!accounts.hasValue()) {
        m_accounts->hide();
        return;
    }
    m_accountList = accounts.value();
    m_accounts->clear();
    for (const Account& a : m_accountList) m_accounts->addItem(a.code() + QStringLiteral(" - ") + a.name(), a.id());
    // The first account is the target until another is chosen.
    int index = 0;
    if (m_selected)
        for (int i = 0; i < m_accountList.size(); ++i)
            if (m_accountList.at(i).id() == m_selected->id()) index = i;
    m_selected = m_accountList.isEmpty() ? std::nullopt : std::optional<Account>(m_accountList.at(index));
    m_accounts->setCurrentIndex(m_accountList.isEmpty() ? -1 : index);
    m_accounts->show();
}

void WithdrawScreen::setBusy(bool busy) {
    m_busy = busy;
    m_confirm->setEnabled(!busy);
}

QCoro::Task<> WithdrawScreen::handleWithdraw() {
    // A second press while the first runs would post the withdrawal twice.
    if (m_busy) co_return;
    const QString text = m_amount->text();
    // A press that cannot withdraw says why instead of doing nothing.
    const double amount = parseAmount(text).value_or(0.0);
    if (!(amount > 0)) {
        SnackBar::show(this, tx("enter_amount_above_zero"), SnackBar::Kind::Warning);
        co_return;
    }
    if (!m_selected) {
        SnackBar::show(this, tx("choose_account_to_pay_into"), SnackBar::Kind::Warning);
        co_return;
    }
    QPointer<WithdrawScreen> self(this);
    setBusy(true);
    const auto repo = m_cells.read(bankingRepositoryProvider);
    std::optional<User> user;
    try {
        user = co_await repo->actingUser();
    } catch (...) {
        qDebug().noquote() << "[WithdrawScreen] acting user not read:" << exceptionText(std::current_exception());
    }
    if (!self) co_return;
    if (!user) {
        setBusy(false);
        co_return;
    }
    const QString description = m_description->text().isEmpty() ? tx("withdrawal") : m_description->text();
    Withdrawal withdrawal{.bankAccountId = m_id,
                          .description = description,
                          .targetAccountId = m_selected->id(),
                          .createdBy = user->id(),
                          .amount = amount};
    std::exception_ptr failure;
    try {
        co_await repo->withdraw(std::move(withdrawal));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    setBusy(false);
    if (failure) {
        // Nothing was written (one transaction); the input stays for another try.
        SnackBar::show(this, tx("error") + QStringLiteral(": ") + failureText(failure), SnackBar::Kind::Error);
        co_return;
    }
    leave();
}

void WithdrawScreen::leave() {
    const auto router = m_cells.read(routerProvider);
    // A save that ends after the user went elsewhere must not take the new page away.
    if (!router->isShowing(this)) return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/banking/detail/") + m_id);
}

void WithdrawScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
