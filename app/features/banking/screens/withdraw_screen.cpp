/*
 * Builds the form that withdraws from one bank account and ties it to its data. The bank account's
 * detail cell fills the two labels on top. The current company's cell sets the currency and starts
 * the listener whose accounts fill the combo box. A press passes check(), then runs a task that
 * reads the acting user and hands a Withdrawal to the repository. The done step leaves the screen
 * only if the task has set the flag both share.
 */
#include "features/banking/screens/withdraw_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/posting_rules.h"
#include "features/banking/data/banking_providers.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/async_combo_field.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPainter>

#include <memory>

namespace kesto {

WithdrawScreen::WithdrawScreen(CellContainer& cells, QString bankAccountId, QWidget* parent)
    : FormScreen(cells, parent), m_id(std::move(bankAccountId)) {
    setObjectName(QStringLiteral("WithdrawScreen"));
    setSaveKey(QStringLiteral("confirm_withdrawal"));
    saveButton()->setObjectName(QStringLiteral("confirmWithdrawal"));
    saveButton()->setColor(NeumorphicTheme::danger());

    // Which account the money leaves, and what it holds now.
    m_sourceName = new TextLabel({}, 16, QFont::Bold);
    m_sourceName->setObjectName(QStringLiteral("withdrawSource"));
    m_sourceName->setWordWrap(true);
    m_sourceName->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 0);
    addToCard(m_sourceName);
    m_sourceBalance = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary);
    m_sourceBalance->setObjectName(QStringLiteral("withdrawSourceBalance"));
    m_sourceBalance->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 10);
    addToCard(m_sourceBalance);

    // The fields are made without labels; retranslate() gives them their words at the end of the
    // constructor and again on each language change.
    m_amount = addField(new AmountField({}));
    m_amount->lineEdit()->setObjectName(QStringLiteral("withdrawAmount"));
    m_amount->setHint(QStringLiteral("0.00"));
    m_amount->lineEdit()->setMaxLength(20);
    m_description = addField(new TextInputField({}));
    m_description->lineEdit()->setObjectName(QStringLiteral("withdrawDescription"));
    m_accounts = addField(new AsyncComboField);
    m_accounts->comboBox()->setObjectName(QStringLiteral("withdrawAccount"));
    connect(m_accounts, &AsyncComboField::activated, this, [this](int row) {
        // The row indexes m_accountList, which onAccounts() replaces together with the rows shown.
        // The bounds test drops -1 and a row the list does not hold.
        if (row >= 0 && row < m_accountList.size()) m_selected = m_accountList.at(row);
    });

    saveButton()->setCheck([this] { return check(); });
    // Read before the press: the task must not touch the screen after its first wait.
    auto posted = std::make_shared<bool>(false);
    // The flag is on the heap because the task and the done step are separate lambdas. Each press
    // clears it first, so a run that ends early, for want of a user, leaves it false and the form
    // stays open.
    saveButton()->setTask([this, posted]() -> QCoro::Task<> {
        *posted = false;
        // Held as a local of the coroutine, so it is still there after the waits without going
        // through the screen.
        const auto repo = m_cells.read(bankingRepositoryProvider);
        const QString description = m_description->text().isEmpty() ? tx("withdrawal") : m_description->text();
        // The account and the amount are dereferenced untested, which relies on check() having
        // refused a press without them. createdBy stays empty until the user is known.
        Withdrawal withdrawal{.bankAccountId = m_id,
                              .description = description,
                              .targetAccountId = m_selected->id(),
                              .createdBy = {},
                              .amount = *m_amount->value()};
        std::optional<User> user;
        try {
            // A failed read is logged and then treated like having no user: the optional stays
            // empty and the task ends below.
            user = co_await repo->actingUser();
        } catch (...) {
            qDebug().noquote() << "[WithdrawScreen] acting user not read:" << exceptionText(std::current_exception());
        }
        // With no user nothing is written and the form stays.
        if (!user) co_return;
        withdrawal.createdBy = user->id();
        try {
            co_await repo->withdraw(std::move(withdrawal));
        } catch (...) {
            // Nothing was written (one transaction); the input stays for another try.
            throw std::runtime_error((tx("error") + QStringLiteral(": ") + failureText(std::current_exception())).toStdString());
        }
        *posted = true;
    });
    saveButton()->setDone(m_cells.read(routerProvider).get(), [this, posted] {
        if (*posted) leave();
    });
    // Enter in any field withdraws, as the button does.
    submitOnEnter(m_amount->lineEdit());
    submitOnEnter(m_description->lineEdit());
    submitOnEnter(m_accounts->comboBox());

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &WithdrawScreen::retranslate);
    // The signal reports changes only, so the first texts are set by hand.
    retranslate();
    // Busy comes before the listeners, so that a company state arriving while they are attached is
    // not covered by it.
    pageView()->showBusy();
    cells.listen(bankAccountDetailProvider(m_id), this, [this](const auto& source) { onSource(source); }, true);
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

QLineEdit* WithdrawScreen::amountField() const { return m_amount->lineEdit(); }
QLineEdit* WithdrawScreen::descriptionField() const { return m_description->lineEdit(); }
QComboBox* WithdrawScreen::accountBox() const { return m_accounts->comboBox(); }
bool WithdrawScreen::isBusy() const { return saveButton()->isBusy(); }
QString WithdrawScreen::messageShown() const { return pageView()->message(); }
QString WithdrawScreen::sourceText() const { return m_sourceName->fullText() + QLatin1Char('\n') + m_sourceBalance->fullText(); }

void WithdrawScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("withdraw_funds"));
    m_amount->setLabel(tx("withdraw_amount"));
    m_amount->setHint(QStringLiteral("0.00"));
    m_description->setLabel(tx("description"));
    m_description->lineEdit()->setPlaceholderText(tx("withdrawal_description_hint"));
    m_accounts->setLabel(tx("gl_account"));
    m_accounts->setErrorWord(tx("error_loading_accounts"));
    // The balance line contains a translated word, so the last known source is run through
    // onSource() again to rebuild it.
    if (m_source) onSource(AsyncValue<BankAccountWithBalance>::data(*m_source));
}

void WithdrawScreen::onSource(const AsyncValue<BankAccountWithBalance>& source) {
    // An update without a value leaves the last name and balance in place.
    if (!source.hasValue()) return;
    m_source = source.value();
    const BankAccount& a = m_source->account;
    m_sourceName->setText(a.accountName() + QStringLiteral(" · ") + a.bankName());
    m_sourceBalance->setText(tx("current_balance") + QStringLiteral(": ") + CurrencyUtils::format(a.currency(), m_source->balance));
}

void WithdrawScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    // Loading or failing keeps the company the form had; a settled "none" clears it.
    const auto shown = showCompanyState(pageView(), company);
    if (company.hasValue() && !company.hasError()) m_company = shown;
    if (!shown) return;
    m_amount->setCurrency(m_company->baseCurrency());
    // Further updates of the same company stop here, after refreshing the currency. Without this
    // each of them would add another listener for the same accounts.
    if (m_accountsCompanyId == m_company->id()) return;
    m_accountsCompanyId = m_company->id();
    m_cells.listen(withdrawAccountsProvider(m_accountsCompanyId), this, [this](const auto& a) { onAccounts(a); }, true);
}

void WithdrawScreen::onAccounts(const AsyncValue<QList<Account>>& accounts) {
    // The choice is carried over by id, not by row, because a refreshed list can move it: an
    // account at row 2 may come back at row 3.
    const QString chosen = m_selected ? m_selected->id() : QString();
    if (!m_accounts->showRows(accounts, [](const Account& a) { return a.code() + QStringLiteral(" - ") + a.name(); }, chosen))
        return;
    m_accountList = accounts.value();
    // The first account is the target until another is chosen.
    if (m_accounts->selectedRow() < 0 && !m_accountList.isEmpty()) m_accounts->comboBox()->setCurrentIndex(0);
    // QComboBox emits activated only for a user's choice, so a row set by code has to be copied
    // into m_selected here. An empty list leaves no target, and check() then refuses the press.
    const int row = m_accounts->selectedRow();
    m_selected = row < 0 ? std::nullopt : std::optional<Account>(m_accountList.at(row));
}

// Tests run in order and stop at the first failure, so one press shows one message at most.
bool WithdrawScreen::check() {
    // A press that cannot withdraw says why instead of doing nothing.
    const std::optional<double> amount = m_amount->value();
    // Written as "not above zero" so that NaN is refused along with 0 and -5; a test for "<= 0"
    // would let NaN through.
    if (!amount || !(*amount > 0)) {
        SnackBar::show(this, tx("enter_amount_above_zero"), SnackBar::Kind::Warning);
        return false;
    }
    if (!PostingRules::withinBooks(*amount)) {
        SnackBar::show(this, tx("field_beyond_books"), SnackBar::Kind::Warning);
        return false;
    }
    if (!m_selected) {
        SnackBar::show(this, tx("choose_account_to_pay_into"), SnackBar::Kind::Warning);
        return false;
    }
    return true;
}

void WithdrawScreen::leave() {
    const auto router = m_cells.read(routerProvider);
    // The user may have gone to another page while the task ran; navigating then would take them
    // away from it.
    if (!router->isShowing(this)) return;
    // With no page to go back to, the account's own page is opened instead: id "7" leads to
    // "/banking/detail/7".
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/banking/detail/") + m_id);
}

void WithdrawScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is read at each paint, so a repaint after a theme change picks up the new one.
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
